#include "platform/x11/X11PointerMotionThrottle.h"

#include "platform/x11/X11EventMonitor.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

constexpr std::uint16_t kButtonMasks = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3
    | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

} // namespace

X11PointerMotionThrottle::X11PointerMotionThrottle(X11EventMonitor *monitor, QObject *parent)
    : QObject(parent)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    const xcb_query_extension_reply_t *xinput
        = xcb_get_extension_data(x11->connection(), &xcb_input_id);
    if (!xinput || !xinput->present)
        return;
    m_connection = x11->connection();
    m_xiOpcode = xinput->major_opcode;
    m_monitor = monitor;
    if (m_monitor) {
        m_monitor->setFollower([this](const X11EventMonitor::FollowedMove &move) {
            return follow(move.rootPixel, move.state, move.serverTime);
        });
    }
    m_modifierMasks = readModifierMasks(m_connection);

    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    m_frameTimer->setInterval(kFrameIntervalMs);
    connect(m_frameTimer, &QTimer::timeout, this, &X11PointerMotionThrottle::frameTick);

    qGuiApp->installNativeEventFilter(this);
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() && window->isVisible())
            throttle(std::uint32_t(window->winId()));
    }
}

X11PointerMotionThrottle::~X11PointerMotionThrottle()
{
    if (m_question)
        xcb_discard_reply(m_connection, m_question);
    if (m_monitor)
        m_monitor->setFollower({});
    if (m_connection && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

QWindow *X11PointerMotionThrottle::ourWindow(std::uint32_t window)
{
    const auto windows = QGuiApplication::allWindows();
    const auto it = std::find_if(windows.begin(), windows.end(),
        [window](QWindow *w) { return w->handle() && std::uint32_t(w->winId()) == window; });
    return it == windows.end() ? nullptr : *it;
}

void X11PointerMotionThrottle::setInside(bool inside)
{
    m_inside = inside;
    if (m_monitor)
        m_monitor->setFollowingWanted(inside);
}

void X11PointerMotionThrottle::throttle(std::uint32_t window)
{
    if (!m_connection || !window)
        return;
    // Without XInput2 motion and buttons the server delivers core ones instead, and only core
    // events take motion hints. Qt reads crossings only from XInput2: those stay.
    struct
    {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } masks[2] {{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                    XCB_INPUT_XI_EVENT_MASK_ENTER | XCB_INPUT_XI_EVENT_MASK_LEAVE},
        {{XCB_INPUT_DEVICE_ALL, 1}, 0}};
    xcb_input_xi_select_events(m_connection, window, 2, &masks[0].head);
    // The highlight passes over our windows every frame it follows the pointer there. Kept on
    // the server, their picture comes back by itself: no expose, no flush of ours. Only framed
    // windows: the overlay itself moves every frame, and menus and tips are brief.
    const QWindow *ours = ourWindow(window);
    if (ours && (ours->type() == Qt::Window || ours->type() == Qt::Dialog)
        && !(ours->flags() & Qt::X11BypassWindowManagerHint)) {
        const std::uint32_t backingStore = XCB_BACKING_STORE_WHEN_MAPPED;
        xcb_change_window_attributes(m_connection, window, XCB_CW_BACKING_STORE, &backingStore);
    }

    auto *attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    if (!attributes)
        return;
    std::uint32_t mask = attributes->your_event_mask;
    std::free(attributes);
    if (mask & (XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION)) {
        // The monitor brings hover: only drags need motion of the window's own.
        if (m_monitor && (mask & XCB_EVENT_MASK_POINTER_MOTION))
            mask = (mask & ~std::uint32_t(XCB_EVENT_MASK_POINTER_MOTION))
                | XCB_EVENT_MASK_BUTTON_MOTION;
        mask |= XCB_EVENT_MASK_POINTER_MOTION_HINT;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(m_connection);
}

bool X11PointerMotionThrottle::nativeEventFilter(
    const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY) {
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (map->event == map->window && ourWindow(map->window))
            throttle(map->window);
    } else if (type == XCB_GE_GENERIC) {
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (generic->extension != m_xiOpcode
            || (generic->event_type != XCB_INPUT_ENTER && generic->event_type != XCB_INPUT_LEAVE))
            return false;
        const auto *crossing = reinterpret_cast<const xcb_input_enter_event_t *>(event);
        if (generic->event_type == XCB_INPUT_ENTER) {
            m_window = crossing->event;
            // Qt takes the crossing's place as its first position in the window.
            m_lastRoot = QPoint(crossing->root_x >> 16, crossing->root_y >> 16);
            setInside(true);
        } else if (crossing->event == m_window
            && crossing->detail != XCB_INPUT_NOTIFY_DETAIL_INFERIOR) {
            setInside(false);
        }
    } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto *button = reinterpret_cast<const xcb_button_press_event_t *>(event);
        if (button->detail >= 4 && button->detail <= 7)
            return type == XCB_BUTTON_PRESS ? wheel(button) : true;
    } else if (type == XCB_MAPPING_NOTIFY) {
        m_modifierMasks = readModifierMasks(m_connection);
    } else if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
        // Both events keep the window in the same place.
        const auto *unmap = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        if (unmap->window == m_window) {
            m_window = 0;
            setInside(false);
        }
    } else if (type == XCB_MOTION_NOTIFY) {
        const auto *motion = reinterpret_cast<const xcb_motion_notify_event_t *>(event);
        m_window = motion->event;
        m_lastRoot = QPoint(motion->root_x, motion->root_y);
        if (motion->time != XCB_CURRENT_TIME)
            m_lastTime = motion->time;
        if (motion->detail == XCB_MOTION_HINT) {
            ++m_counters.hints;
            m_hintSinceQuestion = true;
            if (!m_frameTimer->isActive())
                m_frameTimer->start();
        }
    }
    return false;
}

Qt::KeyboardModifiers X11PointerMotionThrottle::modifiers(std::uint16_t state) const
{
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (state & m_modifierMasks.alt)
        modifiers |= Qt::AltModifier;
    if (state & m_modifierMasks.super)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

bool X11PointerMotionThrottle::follow(
    QPoint rootPixel, std::uint16_t state, std::uint32_t serverTime)
{
    // A held button means a drag, which the window's grab brings as core motion.
    if (!m_inside || (state & kButtonMasks))
        return false;
    QWindow *window = ourWindow(m_window);
    // A native child's place is its parent's business: the top level finds the widget under it.
    while (window && window->parent())
        window = window->parent();
    if (!window || !window->handle())
        return false;
    // Positions go in as the server's pixels, as the toolkit's own X11 code hands them over.
    const QRect native = window->handle()->geometry();
    if (!native.contains(rootPixel))
        return false; // the leave is on its way
    if (rootPixel != m_lastRoot) {
        m_lastRoot = rootPixel;
        ++m_counters.follows;
        // Crossings Qt has read but not yet handled go first, so the move lands after them.
        if (QWindowSystemInterface::windowSystemEventsQueued())
            QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, ulong(serverTime), QPointF(rootPixel - native.topLeft()), QPointF(rootPixel),
            Qt::NoButton, Qt::NoButton, QEvent::MouseMove, modifiers(state));
    }
    return true;
}

bool X11PointerMotionThrottle::wheel(const void *buttonEvent)
{
    const auto *button = static_cast<const xcb_button_press_event_t *>(buttonEvent);
    QWindow *target = ourWindow(button->event);
    if (!target)
        return false;
    const Qt::KeyboardModifiers modifiers = this->modifiers(button->state);
    Qt::MouseButtons buttons;
    if (button->state & XCB_BUTTON_MASK_1)
        buttons |= Qt::LeftButton;
    if (button->state & XCB_BUTTON_MASK_2)
        buttons |= Qt::MiddleButton;
    if (button->state & XCB_BUTTON_MASK_3)
        buttons |= Qt::RightButton;
    // One click is 15 degrees; 4 and 5 turn up and down, 6 and 7 left and right. Alt turns a
    // vertical wheel sideways, as the toolkit does for wheels without XInput2.
    const int step = button->detail == 4 || button->detail == 6 ? 120 : -120;
    QPoint angle = button->detail <= 5 ? QPoint(0, step) : QPoint(step, 0);
    if (modifiers & Qt::AltModifier)
        angle = angle.transposed();
    const qreal ratio = target->devicePixelRatio();
    const QPointF local(button->event_x / ratio, button->event_y / ratio);
    const QPointF global = target->mapToGlobal(local);
    QWidget *top = QWidget::find(WId(button->event));
    if (!top) {
        QWheelEvent event(
            local, global, QPoint(), angle, buttons, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
        return true;
    }
    // A sent wheel event stops at the widget it is sent to; the toolkit's own ones travel up to
    // the first that takes them (a label in a scroll area scrolls the area), and so do these.
    QWidget *widget = top->childAt(local.toPoint());
    if (!widget)
        widget = top;
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (!widget->isEnabled())
            continue;
        QWheelEvent event(widget->mapFromGlobal(global), global, QPoint(), angle, buttons,
            modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
        if (event.isAccepted() || widget->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
    return true;
}

void X11PointerMotionThrottle::frameTick()
{
    if (m_question) {
        // Asked a frame ago: the answer is in by now.
        auto *pointer = xcb_query_pointer_reply(
            m_connection, xcb_query_pointer_cookie_t {m_question}, nullptr);
        m_question = 0;
        // A hint since the question means the pointer is still moving, and that hint brought Qt
        // up to date. Without one the pointer rests where the answer puts it; Qt may still have
        // an older place. Without a button held, a pointer that left is another window's
        // business; with one held, the window keeps the pointer until the release.
        if (pointer && !m_hintSinceQuestion && m_questionWindow == m_window && pointer->same_screen
            && QPoint(pointer->root_x, pointer->root_y) != m_lastRoot
            && (m_inside || (pointer->mask & kButtonMasks)))
            sendCatchUp(pointer->root, pointer->child, QPoint(pointer->root_x, pointer->root_y),
                QPoint(pointer->win_x, pointer->win_y), pointer->mask);
        std::free(pointer);
    }
    if (m_hintSinceQuestion && m_window) {
        // Asking re-arms the hint: the next move sends the next event. The answer is read a
        // frame later, so the main thread never waits on the server.
        m_hintSinceQuestion = false;
        ++m_counters.queries;
        m_question = xcb_query_pointer(m_connection, m_window).sequence;
        m_questionWindow = m_window;
        xcb_flush(m_connection);
        m_frameTimer->start();
    }
}

void X11PointerMotionThrottle::sendCatchUp(std::uint32_t root, std::uint32_t child,
    QPoint rootPosition, QPoint windowPosition, std::uint16_t state)
{
    ++m_counters.catchUps;
    xcb_motion_notify_event_t motion;
    std::memset(&motion, 0, sizeof motion);
    motion.response_type = XCB_MOTION_NOTIFY;
    motion.detail = XCB_MOTION_NORMAL;
    motion.time = m_lastTime;
    motion.root = root;
    motion.event = m_window;
    motion.child = child;
    motion.root_x = std::int16_t(rootPosition.x());
    motion.root_y = std::int16_t(rootPosition.y());
    motion.event_x = std::int16_t(windowPosition.x());
    motion.event_y = std::int16_t(windowPosition.y());
    motion.state = state;
    motion.same_screen = 1;
    // With no event mask the event goes to the window's creator: Qt's own connection.
    xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char *>(&motion));
    // Ask again after it, so that no hint the server sent meanwhile goes unanswered.
    xcb_discard_reply(m_connection, xcb_query_pointer(m_connection, m_window).sequence);
    xcb_flush(m_connection);
}

} // namespace platform::x11
