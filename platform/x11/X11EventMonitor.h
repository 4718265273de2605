#pragma once

#include "platform/desktop/EventMonitor.h"
#include "platform/x11/X11ModifierMasks.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace platform {

// Pointer buttons and modifiers of the whole session, read on the main thread from a connection
// of its own: XInput2 raw motion and button events on the root window, the modifier state from
// XKB state notifications. Motion that arrives together is handled as one move with one pointer
// query. Only modifier state is ever looked at; no other key is read, kept or passed on.
class X11EventMonitor final : public QObject, public EventMonitorBase
{
    Q_OBJECT
public:
    // Empty when no X server or no XInput 2.2 is reachable. `display` defaults to $DISPLAY.
    static std::unique_ptr<X11EventMonitor> create(
        std::function<QPointF(QPoint)> toGlobal = {}, const char *display = nullptr);
    ~X11EventMonitor() override;

    QPointF mouseLocation() const override;
    bool isAvailable() const override { return true; }

    struct Counters
    {
        std::uint64_t pointerQueries = 0;
        std::uint64_t rawMotionEvents = 0;
        std::uint64_t motionDispatches = 0;
        std::uint64_t wakeups = 0;
    };
    const Counters &counters() const { return m_counters; }

    // Pointer moves are handled at most once per display frame: after a move, raw motion is
    // switched off and the pointer is queried once per frame until it rests.
    static constexpr double kFrameInterval = 1.0 / 60.0;

    // Reads and dispatches whatever the server has sent (the socket notifier calls it).
    void processPendingEvents();

    // Pointer motion over the program's own windows. While following is wanted, the pointer is
    // read at frame rate whether or not global motion is, and each frame's place goes to the
    // follower before any monitor. A place the follower takes is a move in one of our windows:
    // the toolkit's own move reaches local monitors, so global ones do not see it again.
    struct FollowedMove
    {
        QPoint rootPixel;
        std::uint16_t state = 0; // buttons and modifiers, as the server reports them
        std::uint32_t serverTime = 0;
    };
    using Follower = std::function<bool(const FollowedMove &)>;
    void setFollower(Follower follower);
    void setFollowingWanted(bool wanted);
    bool isFollowingWanted() const { return m_followingWanted; }

protected:
    void selectionChanged() override;

private:
    X11EventMonitor(
        xcb_connection_t *connection, std::uint32_t root, std::function<QPointF(QPoint)> toGlobal);
    bool initialise();
    void selectRawEvents();
    void refreshModifierKeycodes();
    void refreshModifierMap();
    QPointF queryPointer(std::uint16_t *state, QPoint *rootPixel = nullptr) const;
    bool isMotionWanted() const;
    void flushMotion();
    void frameTick();
    void dispatchMove(QPointF location, QPoint rootPixel, std::uint16_t state);
    void handleButton(bool press, std::uint32_t detail, std::uint32_t serverTime);
    void handleModifierState(std::uint8_t mods, std::uint8_t lockedMods, std::uint32_t serverTime);
    void dispatch(const InputEvent &event, bool toLocal);

    xcb_connection_t *m_connection;
    std::uint32_t m_root;
    std::function<QPointF(QPoint)> m_toGlobal;
    QSocketNotifier *m_notifier = nullptr;
    std::uint8_t m_xiOpcode = 0;
    std::uint8_t m_xkbEventBase = 0;
    bool m_xkb = false;
    std::uint32_t m_selectedXiMask = 0;

    // Key codes of the modifier keys by side: 0 Shift_L, 1 Shift_R, 2 Control_L, 3 Control_R,
    // 4 Alt_L, 5 Alt_R, 6 Super_L, 7 Super_R (0 = absent on this keymap).
    std::array<std::array<std::uint8_t, 4>, 8> m_modifierKeycodes {};
    // Which of Mod1…Mod5 are Alt and Super here, as the hot-key grabs read them.
    x11::ModifierMasks m_modifierMasks;

    Follower m_follower;
    bool m_followingWanted = false;
    bool m_pendingMotion = false;
    bool m_motionPaused = false;
    QPointF m_lastMoveLocation;
    QTimer *m_frameTimer = nullptr;
    std::uint32_t m_pendingMotionTime = 0;
    std::uint64_t m_lastFlags = modifierflags::kAlwaysSet;
    mutable QPointF m_lastLocation;
    bool m_dispatching = false;
    mutable bool m_drainQueued = false;
    mutable Counters m_counters;
};

} // namespace platform
