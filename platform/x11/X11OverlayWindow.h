#pragma once

#include "platform/Logger.h"
#include "platform/Scheduler.h"
#include "platform/qt/QtOverlayWindow.h"

#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <unordered_map>

struct xcb_connection_t;

namespace platform {

// The overlay on X11: an override-redirect window (unmanaged, so on every workspace and in no
// taskbar or switcher) with an empty input region that is checked after mapping. It blends
// (ARGB) while a compositing manager owns _NET_WM_CM_S<n> and is cut to a shape mask
// otherwise, following the compositor as it starts and stops. It watches the root window's
// children and puts itself back on top when something maps or rises above it, at most once per
// display frame and never above a full-screen override-redirect window (a screen locker).
class X11OverlayWindow final : public QtOverlayWindow
{
    Q_OBJECT
public:
    X11OverlayWindow(const Screens *screens, Scheduler *scheduler, QObject *parent = nullptr);
    ~X11OverlayWindow() override;

    void raise() override;

    // Whether the X side is usable (Qt runs on xcb and the Shape and XFixes extensions exist).
    bool isAvailable() const { return m_connection != nullptr; }
    // How often the window was actually restacked (for tests and diagnostics).
    int restackCount() const { return m_restacks; }

    static constexpr double kRaiseInterval = 1.0 / 60.0;

protected:
    bool afterMap() override;
    void nativeWindowCreated() override;
    void moveNative(QPoint rootPixel) override;
    void applyMask(const QRegion &mask, const QRegion &pixels) override;
    void clearMask() override;
    void raiseNow() override;

private:
    void markUnmanaged();
    bool emptyInputRegion();
    void readWatchEvents();
    void compositorMayHaveChanged();
    void restack();
    bool compositorRunning() const;
    std::uint32_t window() const;

    Logger m_log {QStringLiteral("OverlayWindow")};
    xcb_connection_t *m_connection = nullptr; // Qt's; requests on our window go here
    xcb_connection_t *m_watch = nullptr; // our own; root events and selection changes
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::uint32_t m_root = 0;
    std::uint32_t m_cmSelection = 0;
    std::uint8_t m_xfixesEvent = 0;
    bool m_hasArgb = true;
    bool m_compositor = false;
    TaskId m_raiseTask = 0;
    double m_lastRaise = -1;
    int m_restacks = 0;
    // The window each root child was last reported above: a report with the same sibling is a
    // move or resize, not a restack.
    std::unordered_map<std::uint32_t, std::uint32_t> m_aboveSibling;
};

} // namespace platform
