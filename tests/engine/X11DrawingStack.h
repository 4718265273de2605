#pragma once

// The program's overlay on $DISPLAY with the real drawing, for tests that look at what reaches the
// screen: screens, the X11 event monitor, the pointer throttle, the overlay window, the screen
// capture, the overlay view and the capture controller. Time is the rig's, and virtual; the view's
// main queue and tweens may run on a queue of the test's own.

#include "engine/src/CursorWindowView.h"
#include "engine/src/MagnifierCaptureController.h"
#include "engine/testing/CursorTestRig.h"

#include "platform/Animation.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/PointerMotionThrottle.h"
#include "platform/desktop/ScreenCapture.h"
#include "platform/desktop/Screens.h"
#include "platform/x11/X11EventMonitor.h"
#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QImage>

#include <xcb/xcb.h>

#include <cstdlib>

namespace lumaro::testing {

struct X11DrawingStack
{
    CursorTestRig &rig;
    testsupport::XTestInput &input;
    platform::Animator animator;
    std::unique_ptr<platform::Screens> screens = platform::Screens::create();
    std::unique_ptr<platform::X11EventMonitor> monitor;
    std::unique_ptr<QObject> throttle;
    std::unique_ptr<platform::OverlayWindow> overlay;
    std::unique_ptr<platform::ScreenCapture> capture;
    std::unique_ptr<CursorWindowView> content;
    std::unique_ptr<MagnifierCaptureController> captureController;

    X11DrawingStack(CursorTestRig &testRig, testsupport::XTestInput &testInput,
        platform::Scheduler *viewQueue = nullptr)
        : rig(testRig), input(testInput), animator(viewQueue ? viewQueue : &rig.time)
    {
        platform::Screens *s = screens.get();
        monitor = platform::X11EventMonitor::create([s](QPoint p) { return s->pointFromPixel(p); });
        // As in the program: our windows' pointer handling is tuned before the overlay exists.
        if (monitor)
            throttle = platform::makePointerMotionThrottle(monitor.get());
        overlay = platform::createOverlayWindow(screens.get(), &rig.time);
        capture = platform::ScreenCapture::create();
        CursorViewEnvironment viewEnv;
        viewEnv.scheduler = animator.scheduler();
        viewEnv.animator = &animator;
        viewEnv.notifications = &rig.notifications;
        viewEnv.capture = capture.get();
        content = std::make_unique<CursorWindowView>(viewEnv);
        captureController = std::make_unique<MagnifierCaptureController>(*capture, *screens);
        // A fixed colour, so pixels can be compared with it, and a highlight that never hides.
        rig.defaults.set(QStringLiteral("primaryCursorColorUsesAccent"), false);
        rig.defaults.set(QStringLiteral("hideBehavior"), qint64(2));
    }

    ~X11DrawingStack()
    {
        rig.model.reset();
        content.reset();
        overlay.reset();
        throttle.reset();
    }

    X11DrawingStack(const X11DrawingStack &) = delete;
    X11DrawingStack &operator=(const X11DrawingStack &) = delete;

    bool ready() const { return input.connection() && monitor && overlay && capture; }

    // The pointer to a root pixel, a moment after the last move.
    void moveTo(QPoint pixel)
    {
        rig.time.advance(0.05);
        input.moveTo(pixel);
        input.sync();
    }

    // The model started with the pointer at `pointer`, its overlay shown and its ring in `ring`.
    CursorModel &start(QPoint pointer, const QColor &ring)
    {
        moveTo(pointer);
        CursorModelEnvironment env = rig.environment();
        env.events = monitor.get();
        env.screens = screens.get();
        env.overlay = overlay.get();
        env.windowContent = content.get();
        env.magnifierCapture = captureController.get();
        rig.model = std::make_unique<CursorModel>(env);
        rig.time.advance(CursorModel::kShowWindowDelay);
        rig.model->setPrimaryCursorColor(kestrin::DynamicColor::fixed(ring));
        return *rig.model;
    }

    // Lets the model and the drawing catch up: virtual time for tweens, the event loop for the
    // window system.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            rig.time.advance(0.1);
            testsupport::waitUntil([] { return false; }, 30);
        }
    }

    // What the screen shows, in root pixels.
    QImage grab(const QRect &rect) const
    {
        xcb_connection_t *x = input.connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        auto *reply = xcb_get_image_reply(x,
            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(rect.x()),
                std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()),
                ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(),
            rect.width() * 4, QImage::Format_RGB32)
                           .copy();
        std::free(reply);
        return image;
    }
};

} // namespace lumaro::testing
