/*
 * Fills the model's magnifier image from the screen beneath the overlay window. With the key up,
 * or without screen access (access is then requested), the image is cleared. Otherwise it finds
 * the primary screen and the screen holding the window's centre, updates the model's backing
 * scale, and converts the window's square from global points to root pixels before capturing below
 * the overlay's native window. A missing screen or window, or a null capture, returns early and
 * leaves the previous image in place.
 */
#include "engine/src/MagnifierCaptureController.h"

#include "engine/src/Model.h"

#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/ScreenCapture.h"
#include "platform/desktop/Screens.h"

#include <cmath>

namespace lumaro {

MagnifierCaptureController::MagnifierCaptureController(
    platform::ScreenCapture &capture, const platform::Screens &screens)
    : m_capture(capture), m_screens(screens)
{
}

QRectF MagnifierCaptureController::captureSquare(const QRectF &windowFrame,
    const QRectF &currentScreenFrame, const QRectF &primaryScreenFrame, bool currentIsPrimary,
    double edge)
{
    // Flips y within the current screen, using the window's width as the square's side: a screen
    // 1000 high, window y 100 and width 200 give 700.
    double y = currentScreenFrame.height() - windowFrame.y() - windowFrame.width();
    // On another screen the primary's extra height is added: a primary 1200 high and a current
    // screen 1000 high add 200.
    if (!currentIsPrimary)
        y += primaryScreenFrame.height() - currentScreenFrame.height();
    return QRectF(windowFrame.x(), y, edge, edge);
}

void MagnifierCaptureController::capture(CursorModel &model)
{
    if (!model.magnifierKeyDown()) {
        model.setCapturedMagnifierImage(QImage());
        return;
    }
    if (!m_capture.preflightAccess()) {
        model.setCapturedMagnifierImage(QImage());
        m_capture.requestAccess();
        return;
    }
    const auto primary = m_screens.primaryScreen();
    if (!primary) {
        m_log.fault("Unable to detect 'primaryScreen'.");
        return;
    }
    platform::OverlayWindow &window = model.cursorWindow();
    const QRectF frame = window.frame();
    const auto current = m_screens.screenContaining(frame.center());
    if (!current) {
        m_log.fault("Unable to detect 'currentScreen' from window '%s'.", window.objectName());
        return;
    }
    if (current->backingScaleFactor != model.currentBackingScaleFactor())
        model.setCurrentBackingScaleFactor(current->backingScaleFactor);

    const double edge = roundedCapturedEdge(model.magnifierLength());
    const QRectF square = captureSquare(
        frame, current->frame, primary->frame, current->displayId == primary->displayId, edge);
    // Back to global coordinates (y up), then to root pixels at the screen's own density.
    const QRectF global(square.x(), primary->frame.height() - square.y() - edge, edge, edge);
    const QRectF exact = m_screens.pixelsFromRect(global);
    // Each field is rounded on its own, so width and height do not depend on how the corners
    // round.
    const QRect pixels(int(std::lround(exact.x())), int(std::lround(exact.y())),
        int(std::lround(exact.width())), int(std::lround(exact.height())));
    // Without the overlay's own window the capture could not leave the highlight out.
    const WId below = window.nativeWindow();
    if (below == 0)
        return;
    const QImage image = m_capture.captureBelow(below, pixels);
    if (image.isNull())
        return;
    model.setCapturedMagnifierImage(image);
}

} // namespace lumaro
