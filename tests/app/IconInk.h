#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

namespace lumaro::testing {

// The colour of the most opaque pixel of a symbol icon: its ink.
inline QColor inkOf(const QIcon &icon)
{
    const QImage image
        = icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return QColor(qRed(best), qGreen(best), qBlue(best));
}

} // namespace lumaro::testing
