#pragma once

#include "engine/src/CursorParts.h"

#include "platform/Logger.h"

#include <QRectF>

namespace platform {
class ScreenCapture;
class Screens;
} // namespace platform

namespace lumaro {

// The capture under the lens: while the magnifier key is held, the screen below the overlay
// inside the overlay's own square, at the screen's pixel density; nothing otherwise.
class MagnifierCaptureController final : public MagnifierCapture
{
public:
    MagnifierCaptureController(platform::ScreenCapture &capture, const platform::Screens &screens);

    void capture(CursorModel &model) override;

    // The capture square in the window server's coordinates (origin at the top left of the
    // primary screen, y down, points) for an overlay frame in global coordinates (origin at the
    // bottom left of the primary screen, y up).
    static QRectF captureSquare(const QRectF &windowFrame, const QRectF &currentScreenFrame,
        const QRectF &primaryScreenFrame, bool currentIsPrimary, double edge);

private:
    platform::ScreenCapture &m_capture;
    const platform::Screens &m_screens;
    platform::Logger m_log {QStringLiteral("CursorModel")};
};

} // namespace lumaro
