#pragma once

#include "platform/desktop/ScreenCapture.h"

#include <QList>

#include <functional>

namespace platform::testing {

// A capture that records what was asked and answers with a generated picture: by default an
// opaque image of the requested size whose every pixel encodes its root position
// (red = x & 0xff, green = y & 0xff, blue = 0x80), so a test can tell where a pixel came from.
class FakeScreenCapture final : public ScreenCapture
{
public:
    struct Request
    {
        WId window;
        QRect rootPixels;
    };

    bool preflightAccess() override
    {
        ++preflightCount;
        return accessGranted;
    }
    void requestAccess() override { ++requestCount; }
    QImage captureBelow(WId window, const QRect &rootPixels) override;

    // Test controls.
    bool accessGranted = true;
    bool failCaptures = false;
    // Replaces the generated picture when set.
    std::function<QImage(const QRect &rootPixels)> picture;

    // What happened.
    int preflightCount = 0;
    int requestCount = 0;
    QList<Request> requests;

    static QImage positionPattern(const QRect &rootPixels);
};

} // namespace platform::testing
