#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace lumaro {

// The pictures of the capture tutorial, kept in the program itself: what the magnifier needs on
// an X11 desktop.
struct TutorialPictures
{
    static constexpr const char *kSession = "tutorial-screen-recording-info-1";
    static constexpr const char *kExtensions = "tutorial-screen-recording-info-2";
    static constexpr const char *kStatus = "tutorial-screen-recording-info-3";

    // The picture's SVG text; empty for an unknown name.
    static QByteArray svg(const QString &name);
    // The picture's size in points; empty for an unknown name.
    static QSizeF naturalSize(const QString &name);
    // Rendered to fit `size` (aspect kept) at `devicePixelRatio`; null for an unknown name.
    static QImage render(const QString &name, const QSizeF &size, qreal devicePixelRatio = 1.0);
};

} // namespace lumaro
