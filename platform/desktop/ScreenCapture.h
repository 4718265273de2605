#pragma once

#include <QImage>
#include <QRect>
#include <QWindow>

#include <memory>

namespace platform {

// Captures what lies on screen beneath one window: the windows stacked below it (and the desktop
// background), composed as they would appear, never the window itself or anything above it. The
// overlay's lens reads the screen under the overlay this way without seeing its own drawing.
class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;

    // Whether captures can be made at all. On X11 no permission exists; the answer is whether
    // the server offers what capturing needs.
    virtual bool preflightAccess() = 0;
    // Asks the desktop for capture access; the answer arrives through preflightAccess().
    virtual void requestAccess() = 0;

    // The windows below `window` inside `rootPixels` (root-window pixels, y down), at the screen's
    // pixel density. A null image when nothing could be captured. The result does not share
    // memory with later captures.
    virtual QImage captureBelow(WId window, const QRect &rootPixels) = 0;

    // The X11 capture when Qt runs on xcb, otherwise a capture that can do nothing.
    static std::unique_ptr<ScreenCapture> create();
};

// No capture: access is never given and every capture is empty.
class NullScreenCapture final : public ScreenCapture
{
public:
    bool preflightAccess() override { return false; }
    void requestAccess() override { }
    QImage captureBelow(WId, const QRect &) override { return {}; }
};

} // namespace platform
