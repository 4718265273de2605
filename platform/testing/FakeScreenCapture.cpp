/*
 * Answers capture requests for tests: each request is logged first, then an empty image comes back
 * on a forced failure or an empty rectangle, otherwise the test's picture or a generated position
 * pattern.
 */
#include "platform/testing/FakeScreenCapture.h"

namespace platform::testing {

QImage FakeScreenCapture::captureBelow(WId window, const QRect &rootPixels)
{
    requests.append({window, rootPixels});
    if (failCaptures || rootPixels.isEmpty())
        return {};
    return picture ? picture(rootPixels) : positionPattern(rootPixels);
}

QImage FakeScreenCapture::positionPattern(const QRect &rootPixels)
{
    QImage image(rootPixels.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((rootPixels.x() + x) & 0xff, (rootPixels.y() + y) & 0xff, 0x80);
    }
    return image;
}

} // namespace platform::testing
