#pragma once

#include "platform/x11/X11ModifierMasks.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <cstdint>

class QTimer;
class QWindow;
struct xcb_connection_t;

namespace platform {
class X11EventMonitor;
}

namespace platform::x11 {

// Pointer motion over our own windows at most once per display frame.
//
// Qt selects every XInput2 motion event on its windows, and each one wakes its event reader and
// then the main thread: moving a mouse over a window of ours cost about three times what moving it
// elsewhere does. Here each of Qt's windows is switched to core pointer events.
//
// With the event monitor, which already wakes once a frame while the pointer moves, our windows
// select no motion of their own: while the pointer is in one, the monitor's frame position is
// handed to Qt in process, so hovering costs no wakeup of its own. Drags (and every move when
// there is no monitor) take core motion hints: the server sends one motion event and no more
// until we ask where the pointer is, which we do once a frame. When the pointer comes to rest
// somewhere Qt has not seen, Qt is sent one more motion event with that place, so hover and drags
// end where the pointer stopped.
// Presses, releases and crossings arrive as before. Qt takes wheel turns only from XInput2, so
// they are handed to the window here, a click at a time (a touchpad's smooth scrolling arrives
// in clicks too).
class X11PointerMotionThrottle final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Does nothing without Qt's X11 connection. The monitor, when given, must outlive it.
    explicit X11PointerMotionThrottle(
        X11EventMonitor *monitor = nullptr, QObject *parent = nullptr);
    ~X11PointerMotionThrottle() override;

    bool isActive() const { return m_connection != nullptr; }

    // Switches a window Qt made (already mapped ones are found at construction, later ones when
    // they map), and has the server keep its picture while other windows pass over it.
    void throttle(std::uint32_t window);

    struct Counters
    {
        std::uint64_t hints = 0;
        std::uint64_t queries = 0;
        std::uint64_t catchUps = 0;
        std::uint64_t follows = 0; // frame positions handed to Qt
    };
    const Counters &counters() const { return m_counters; }

    static constexpr int kFrameIntervalMs = 16;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void frameTick();
    void setInside(bool inside);
    bool follow(QPoint rootPixel, std::uint16_t state, std::uint32_t serverTime);
    Qt::KeyboardModifiers modifiers(std::uint16_t state) const;
    bool wheel(const void *buttonEvent);
    void sendCatchUp(std::uint32_t root, std::uint32_t child, QPoint rootPosition,
        QPoint windowPosition, std::uint16_t state);
    static QWindow *ourWindow(std::uint32_t window);

    X11EventMonitor *m_monitor = nullptr;
    xcb_connection_t *m_connection = nullptr;
    QTimer *m_frameTimer = nullptr;
    std::uint32_t m_window = 0; // the window of the last motion or crossing event
    bool m_inside = false; // the pointer is in it
    std::uint8_t m_xiOpcode = 0;
    ModifierMasks m_modifierMasks;
    std::uint32_t m_lastTime = 0;
    QPoint m_lastRoot; // where that event put the pointer, root coordinates
    bool m_hintSinceQuestion = false;
    unsigned int m_question = 0; // the pointer question in flight, by sequence number
    std::uint32_t m_questionWindow = 0;
    Counters m_counters;
};

} // namespace platform::x11
