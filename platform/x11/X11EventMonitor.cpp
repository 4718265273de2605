/*
 * Watches the whole X session's pointer buttons, pointer motion and modifier state on a separate
 * xcb connection, and turns them into InputEvents for the monitors kept by EventMonitorBase.
 * `create` connects and `initialise` selects the XInput2 raw events and the XKB notifications,
 * then hooks a socket notifier to `processPendingEvents`. Raw motion only marks a move as pending,
 * and `flushMotion` answers it with one pointer query. After a move, raw motion is deselected and
 * `frameTick` polls the pointer on a single-shot timer until the pointer rests, then selects raw
 * motion again. Button and modifier events flush any pending move first, so events keep their
 * order.
 */
#include "platform/x11/X11EventMonitor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// xkb.h names a field "explicit"; rename it for C++ while the header is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

// Core button bits from the pointer state word, used to choose the drag type. X button 2 is the
// middle button and button 3 the right one.
constexpr std::uint16_t kButton1Mask = XCB_KEY_BUT_MASK_BUTTON_1;
constexpr std::uint16_t kButton2Mask = XCB_KEY_BUT_MASK_BUTTON_2;
constexpr std::uint16_t kButton3Mask = XCB_KEY_BUT_MASK_BUTTON_3;

constexpr std::uint8_t kModShift = XCB_MOD_MASK_SHIFT;
constexpr std::uint8_t kModLock = XCB_MOD_MASK_LOCK;
constexpr std::uint8_t kModControl = XCB_MOD_MASK_CONTROL;

// Keysyms of the modifier keys, in the order of m_modifierKeycodes.
constexpr std::array<xcb_keysym_t, 8> kModifierKeysyms = {
    0xffe1, // Shift_L
    0xffe2, // Shift_R
    0xffe3, // Control_L
    0xffe4, // Control_R
    0xffe9, // Alt_L
    0xffea, // Alt_R
    0xffeb, // Super_L
    0xffec, // Super_R
};

// Fallback when no screens service converts: the primary Qt screen, y flipped at its bottom.
QPointF primaryScreenToGlobal(QPoint rootPixel)
{
    // Example: ratio 2 and geometry (0,0 1920x1080) turn root pixel (200,100) into (100, 1080 − 50
    // = 1030), measured upward from the screen's bottom edge.
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Without a primary screen the only change is to negate y, so that upward stays positive.
    if (!primary)
        return QPointF(rootPixel.x(), -rootPixel.y());
    const QRect g = primary->geometry();
    const double ratio = primary->devicePixelRatio() > 0 ? primary->devicePixelRatio() : 1.0;
    return QPointF(rootPixel.x() / ratio - g.x(), g.y() + g.height() - rootPixel.y() / ratio);
}

// Takes the internal button numbering that `handleButton` produces: 0 is left, 1 is right, and
// every other number counts as an "other" button.
EventType buttonType(int buttonNumber, bool press)
{
    switch (buttonNumber) {
    case 0:
        return press ? EventType::LeftMouseDown : EventType::LeftMouseUp;
    case 1:
        return press ? EventType::RightMouseDown : EventType::RightMouseUp;
    default:
        return press ? EventType::OtherMouseDown : EventType::OtherMouseUp;
    }
}

} // namespace

// Returns null if the connection fails, if the screen number from the display name has no root, or
// if `initialise` fails. In the last case the new monitor's destructor closes the connection.
std::unique_ptr<X11EventMonitor> X11EventMonitor::create(
    std::function<QPointF(QPoint)> toGlobal, const char *display)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps the root iterator forward to the screen that xcb_connect chose. If the setup lists
    // fewer screens, `rem` reaches 0.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11EventMonitor> monitor(
        new X11EventMonitor(connection, it.data->root, std::move(toGlobal)));
    if (!monitor->initialise())
        return nullptr;
    return monitor;
}

X11EventMonitor::X11EventMonitor(
    xcb_connection_t *connection, std::uint32_t root, std::function<QPointF(QPoint)> toGlobal)
    : m_connection(connection), m_root(root), m_toGlobal(std::move(toGlobal))
{
    // With no converter given, root pixels are mapped onto the primary Qt screen.
    if (!m_toGlobal)
        m_toGlobal = primaryScreenToGlobal;
}

X11EventMonitor::~X11EventMonitor()
{
    // The notifier watches the connection's file descriptor, so it is deleted before that
    // descriptor is closed. The frame timer is a child of this object and is freed by QObject.
    delete m_notifier;
    xcb_disconnect(m_connection);
}

bool X11EventMonitor::initialise()
{
    // XInput is required. Its major opcode is the value that GenericEvents carry in their
    // `extension` field, so it is stored for matching in `processPendingEvents`.
    const xcb_query_extension_reply_t *xi = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!xi || !xi->present)
        return false;
    m_xiOpcode = xi->major_opcode;
    xcb_input_xi_query_version_reply_t *version = xcb_input_xi_query_version_reply(
        m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr);
    // The reply reports the version the server supports. Anything below 2.2 counts as unavailable,
    // the same as a failed reply.
    const bool recent = version
        && (version->major_version > 2
            || (version->major_version == 2 && version->minor_version >= 2));
    std::free(version);
    if (!recent)
        return false;

    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(m_connection, &xcb_xkb_id);
    // XKB is optional. Without it no FlagsChanged events are produced, but core MappingNotify
    // still refreshes the modifier map.
    if (xkb && xkb->present) {
        xcb_xkb_use_extension_reply_t *use = xcb_xkb_use_extension_reply(
            m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr);
        if (use && use->supported) {
            m_xkb = true;
            m_xkbEventBase = xkb->first_event;
            // Modifier state changes only: a plain key press changes none of these, so no
            // stream of other keys ever reaches us.
            xcb_xkb_select_events_details_t details {};
            const std::uint16_t modifierParts = XCB_XKB_STATE_PART_MODIFIER_STATE
                | XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH
                | XCB_XKB_STATE_PART_MODIFIER_LOCK;
            details.affectState = modifierParts;
            details.stateDetails = modifierParts;
            const std::uint16_t which = XCB_XKB_EVENT_TYPE_STATE_NOTIFY
                | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY;
            // State notifications are filtered to the modifier parts in `details`. Map and
            // new-keyboard notifications are selected in full, because any of them may move the
            // modifier keys.
            xcb_xkb_select_events_aux(m_connection, XCB_XKB_ID_USE_CORE_KBD, which, 0,
                XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY, 0xff, 0xff,
                &details);
        }
        std::free(use);
    }
    // The keycodes and masks must be known before the first state event is handled. The raw-event
    // selection follows from the masks the monitors currently want.
    refreshModifierMap();
    selectRawEvents();
    xcb_flush(m_connection);

    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    // 1/60 s rounds to 17 ms. The timer is single-shot, so each frame must restart it.
    m_frameTimer->setInterval(int(std::lround(kFrameInterval * 1000)));
    QObject::connect(m_frameTimer, &QTimer::timeout, this, [this] { frameTick(); });
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        ++m_counters.wakeups;
        processPendingEvents();
    });
    // Requests above are not checked one by one, so a connection broken on the way is caught here.
    return !xcb_connection_has_error(m_connection);
}

void X11EventMonitor::selectionChanged()
{
    selectRawEvents();
    xcb_flush(m_connection);
}

void X11EventMonitor::selectRawEvents()
{
    const EventMask global = globalMask();
    constexpr EventMask motionMask = eventmask::kMouseMoved | eventmask::kLeftMouseDragged
        | eventmask::kRightMouseDragged | eventmask::kOtherMouseDragged;
    constexpr EventMask buttonMask = eventmask::kLeftMouseDown | eventmask::kLeftMouseUp
        | eventmask::kRightMouseDown | eventmask::kRightMouseUp | eventmask::kOtherMouseDown
        | eventmask::kOtherMouseUp | eventmask::kScrollWheel;
    std::uint32_t mask = 0;
    // Motion is selected when a global monitor wants a motion type and isGlobalMotionWanted
    // agrees, or when following is on. Either way it is suppressed while frame polling has paused
    // it.
    const bool motion = ((global & motionMask) && isGlobalMotionWanted()) || m_followingWanted;
    if (motion && !m_motionPaused)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    if (global & buttonMask)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
            | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    // Skips the request when nothing changed, which keeps repeated pause and resume calls cheap.
    if (mask == m_selectedXiMask)
        return;
    m_selectedXiMask = mask;
    // XI select-events wire layout: a header naming the device and a mask length in 4-byte units
    // (1 here), followed directly by that single mask word.
    struct
    {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } selection {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_input_xi_select_events(m_connection, m_root, 1, &selection.head);
}

void X11EventMonitor::refreshModifierMap()
{
    refreshModifierKeycodes();
    m_modifierMasks = x11::readModifierMasks(m_connection);
}

// Collects up to four keycodes for each modifier keysym, from a list that ends at XCB_NO_SYMBOL.
// Unused slots stay 0, and 0 is skipped by the held-key test. If the symbol table cannot be
// allocated, the previous codes are kept.
void X11EventMonitor::refreshModifierKeycodes()
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    if (!symbols)
        return;
    for (std::size_t i = 0; i < kModifierKeysyms.size(); ++i) {
        m_modifierKeycodes[i].fill(0);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, kModifierKeysyms[i]);
        if (!codes)
            continue;
        for (std::size_t j = 0; j < m_modifierKeycodes[i].size() && codes[j] != XCB_NO_SYMBOL; ++j)
            m_modifierKeycodes[i][j] = codes[j];
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
}

void X11EventMonitor::setFollower(Follower follower)
{
    m_follower = std::move(follower);
    if (!m_follower)
        setFollowingWanted(false);
}

void X11EventMonitor::setFollowingWanted(bool wanted)
{
    // Following can only be wanted while a follower is set. Re-selection happens only when the
    // effective value changes.
    wanted = wanted && m_follower;
    if (wanted == m_followingWanted)
        return;
    m_followingWanted = wanted;
    selectRawEvents();
    xcb_flush(m_connection);
}

bool X11EventMonitor::isMotionWanted() const
{
    return isGlobalMotionWanted() || m_followingWanted;
}

QPointF X11EventMonitor::queryPointer(std::uint16_t *state, QPoint *rootPixel) const
{
    ++m_counters.pointerQueries;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    // When the query fails, the last known location is returned and `state` and `rootPixel` are
    // left untouched, so callers must initialise them.
    if (!reply)
        return m_lastLocation;
    if (state)
        *state = reply->mask;
    if (rootPixel)
        *rootPixel = QPoint(reply->root_x, reply->root_y);
    m_lastLocation = m_toGlobal(QPoint(reply->root_x, reply->root_y));
    std::free(reply);
    return m_lastLocation;
}

QPointF X11EventMonitor::mouseLocation() const
{
    // During a dispatch, handlers get the place being dispatched without a round trip, and no
    // drain is queued from inside the event loop.
    if (m_dispatching)
        return m_lastLocation;
    const QPointF location = queryPointer(nullptr);
    // Waiting for the reply may have read events off the socket, which then wakes nobody.
    if (!m_drainQueued) {
        m_drainQueued = true;
        QMetaObject::invokeMethod(
            const_cast<X11EventMonitor *>(this),
            [this] {
                m_drainQueued = false;
                const_cast<X11EventMonitor *>(this)->processPendingEvents();
            },
            Qt::QueuedConnection);
    }
    return location;
}

void X11EventMonitor::processPendingEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // Clears the high bit, which X sets on events generated by SendEvent.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            auto *ge = reinterpret_cast<xcb_ge_generic_event_t *>(event);
            if (ge->extension == m_xiOpcode) {
                if (ge->event_type == XCB_INPUT_RAW_MOTION) {
                    ++m_counters.rawMotionEvents;
                    // Moves are coalesced: only the flag and the latest time are kept. Motion
                    // already queued when raw motion was deselected is ignored.
                    m_pendingMotion = (m_selectedXiMask & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) != 0;
                    m_pendingMotionTime
                        = reinterpret_cast<xcb_input_raw_motion_event_t *>(event)->time;
                } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS
                    || ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
                    auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(event);
                    // Order matters: a move before a press is handled before it.
                    flushMotion();
                    handleButton(
                        ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS, raw->detail, raw->time);
                }
            }
        } else if (m_xkb && type == m_xkbEventBase) {
            auto *any = reinterpret_cast<xcb_xkb_state_notify_event_t *>(event);
            if (any->xkbType == XCB_XKB_STATE_NOTIFY) {
                flushMotion();
                handleModifierState(any->mods, any->lockedMods, any->time);
            } else if (any->xkbType == XCB_XKB_MAP_NOTIFY
                || any->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
                refreshModifierMap();
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            refreshModifierMap();
        }
        std::free(event);
    }
    // Whatever motion arrived in this batch becomes one move, dispatched after every button and
    // modifier event that came before it.
    flushMotion();
}

void X11EventMonitor::flushMotion()
{
    if (!m_pendingMotion)
        return;
    m_pendingMotion = false;
    std::uint16_t state = 0;
    QPoint rootPixel;
    const QPointF location = queryPointer(&state, &rootPixel);
    dispatchMove(location, rootPixel, state);
    // While the pointer keeps moving, raw motion is switched off and the pointer is polled once
    // per display frame: one wakeup per frame instead of one per event.
    if (!m_motionPaused) {
        m_motionPaused = true;
        selectRawEvents();
        xcb_flush(m_connection);
    }
    // Restarting moves the next poll to one frame after the latest move.
    m_frameTimer->start();
}

void X11EventMonitor::frameTick()
{
    ++m_counters.wakeups;
    // If draining the socket already dispatched a move, `flushMotion` restarted the timer and this
    // tick is finished. If motion is no longer paused, raw motion has taken over.
    const std::uint64_t handled = m_counters.motionDispatches;
    processPendingEvents();
    if (m_counters.motionDispatches != handled || !m_motionPaused)
        return;
    if (isMotionWanted()) {
        std::uint16_t state = 0;
        QPoint rootPixel;
        const QPointF location = queryPointer(&state, &rootPixel);
        // Events read off the socket while waiting for the reply would wake nobody.
        processPendingEvents();
        // Polling continues only while the converted place changes. An unchanged place ends the
        // pause below, so an idle pointer costs no further wakeups.
        if (location != m_lastMoveLocation) {
            dispatchMove(location, rootPixel, state);
            m_frameTimer->start();
            return;
        }
    }
    // The pointer rests: let its next move wake us again.
    m_motionPaused = false;
    selectRawEvents();
    xcb_flush(m_connection);
}

void X11EventMonitor::dispatchMove(QPointF location, QPoint rootPixel, std::uint16_t state)
{
    m_lastMoveLocation = location;
    ++m_counters.motionDispatches;
    if (m_followingWanted) {
        // What the follower's handlers ask of mouseLocation() is this place, without a query.
        m_dispatching = true;
        // The follower receives raw root pixels and the server state word. If it takes the move,
        // global monitors do not see it. When no global monitor wants motion, nothing further is
        // built.
        const bool taken = m_follower({rootPixel, state, m_pendingMotionTime});
        m_dispatching = false;
        if (taken || !isGlobalMotionWanted())
            return;
    }
    const std::uint16_t buttons = state;
    InputEvent event;
    event.location = location;
    // The first held button in the order left, right, middle decides the drag type. For example,
    // left and right held together give LeftMouseDragged.
    event.type = (buttons & kButton1Mask) ? EventType::LeftMouseDragged
        : (buttons & kButton3Mask)        ? EventType::RightMouseDragged
        : (buttons & kButton2Mask)        ? EventType::OtherMouseDragged
                                          : EventType::MouseMoved;
    event.modifierFlags = m_lastFlags;
    // Server time is in milliseconds. For example, 123456 becomes 123.456 s.
    event.timestamp = m_pendingMotionTime / 1000.0;
    dispatch(event, false);
}

void X11EventMonitor::handleButton(bool press, std::uint32_t detail, std::uint32_t serverTime)
{
    InputEvent event;
    event.location = m_lastLocation;
    event.modifierFlags = m_lastFlags;
    event.timestamp = serverTime / 1000.0;
    // The location is the last one queried or dispatched, not a fresh query, so a button costs no
    // round trip.
    if (detail >= 4 && detail <= 7) {
        // Wheel clicks arrive as buttons 4-7; one scroll event per notch, none for the release.
        if (!press)
            return;
        event.type = EventType::ScrollWheel;
        dispatch(event, false);
        return;
    }
    // X numbers left 1, middle 2, right 3, then 8, 9…; ours are left 0, right 1, middle 2, 3….
    switch (detail) {
    case 1:
        event.buttonNumber = 0;
        break;
    case 3:
        event.buttonNumber = 1;
        break;
    case 2:
        event.buttonNumber = 2;
        break;
    default:
        // Examples: X button 8 becomes 3 and button 9 becomes 4. Button 0 cannot come from the
        // server and stays 0.
        event.buttonNumber = detail >= 8 ? int(detail) - 5 : int(detail);
        break;
    }
    event.type = buttonType(event.buttonNumber, press);
    dispatch(event, false);
}

void X11EventMonitor::handleModifierState(
    std::uint8_t mods, std::uint8_t lockedMods, std::uint32_t serverTime)
{
    // One keymap query tells the left key from the right one; only the modifier keys' bits
    // are looked at and the reply is dropped at once.
    std::array<std::uint8_t, 32> keys {};
    // If the keymap query fails, `keys` stays all zero. Every active modifier then falls back to
    // its left side.
    if (xcb_query_keymap_reply_t *reply
        = xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr)) {
        std::copy(std::begin(reply->keys), std::end(reply->keys), keys.begin());
        std::free(reply);
    }
    // The keymap is a 256-bit set. Keycode 50, for example, is bit 2 of byte 6.
    auto held = [&](std::size_t index) {
        for (std::uint8_t code : m_modifierKeycodes[index])
            if (code && (keys[code / 8] & (1u << (code % 8))))
                return true;
        return false;
    };
    HeldModifiers m;
    if (mods & kModShift) {
        m.leftShift = held(0);
        m.rightShift = held(1);
        // Both sides are reported held when both keys are down. The left side is chosen only when
        // neither known key is down.
        if (!m.leftShift && !m.rightShift)
            m.leftShift = true; // latched or from a key we do not know: count it as the left one
    }
    if (mods & kModControl) {
        m.leftControl = held(2);
        m.rightControl = held(3);
        if (!m.leftControl && !m.rightControl)
            m.leftControl = true;
    }
    if (mods & m_modifierMasks.alt) {
        m.leftAlt = held(4);
        m.rightAlt = held(5);
        if (!m.leftAlt && !m.rightAlt)
            m.leftAlt = true;
    }
    // Super has no side, and Caps Lock comes only from the locked modifiers, not from a held key.
    m.super = (mods & m_modifierMasks.super) != 0;
    m.capsLock = (lockedMods & kModLock) != 0;
    keys.fill(0);

    const std::uint64_t word = modifierFlagsWord(m);
    // Modifier events whose derived flags match the last ones sent are dropped, for example a lock
    // on a modifier already reported.
    if (word == m_lastFlags)
        return;
    m_lastFlags = word;
    InputEvent event;
    event.type = EventType::FlagsChanged;
    event.location = m_lastLocation;
    event.modifierFlags = word;
    event.timestamp = serverTime / 1000.0;
    // While one of our windows has the keyboard, the change is ours: local monitors get it.
    dispatch(event, QGuiApplication::focusWindow() != nullptr);
}

void X11EventMonitor::dispatch(const InputEvent &event, bool toLocal)
{
    // While this flag is set, mouseLocation returns the cached place instead of querying the
    // server.
    m_dispatching = true;
    if (toLocal)
        dispatchLocal(event);
    else
        dispatchGlobal(event);
    m_dispatching = false;
}

} // namespace platform
