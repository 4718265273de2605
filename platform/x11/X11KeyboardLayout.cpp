/*
 * Keeps a compiled xkbcommon keymap and the effective layout group of the X core keyboard, on an
 * XCB connection separate from the toolkit's, so that X key codes can be turned into the text they
 * type. create() connects, sets up XKB and finds the core keyboard device. The constructor
 * compiles the keymap, asks the server for new-keyboard, map and group-state events, and reads
 * them through a socket notifier on the main thread. processPendingEvents() recompiles the keymap
 * or takes the new group, then emits layoutChanged at most once per batch.
 */
#include "platform/x11/X11KeyboardLayout.h"

#include "platform/x11/XkbKeyText.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
// xkb.h names a field "explicit"; rename it for C++ while the header is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace platform {

std::unique_ptr<X11KeyboardLayout> X11KeyboardLayout::create(
    const QByteArray &displayName, QObject *parent)
{
    // An empty name passes null, so xcb falls back to $DISPLAY.
    xcb_connection_t *c
        = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    // xcb_connect hands back a connection in an error state rather than null on most failures, and
    // that connection still has to be disconnected.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    // Receives the base event code of XKB; processPendingEvents compares incoming event types
    // against it.
    std::uint8_t firstEvent = 0;
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION,
            XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
            &firstEvent, nullptr)) {
        xcb_disconnect(c);
        return nullptr;
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (device < 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    // The constructor leaves m_keymap null when the context or keymap fails, so isAvailable() is
    // false; returning null then destroys the layout, and its destructor closes c.
    std::unique_ptr<X11KeyboardLayout> layout(new X11KeyboardLayout(c, device, firstEvent, parent));
    if (!layout->isAvailable())
        return nullptr;
    return layout;
}

X11KeyboardLayout::X11KeyboardLayout(
    xcb_connection_t *connection, std::int32_t deviceId, int xkbFirstEvent, QObject *parent)
    : KeyboardLayout(parent), m_connection(connection), m_deviceId(deviceId),
      m_xkbFirstEvent(xkbFirstEvent)
{
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // An early return leaves no event selection and no notifier; create() discards such an object.
    if (!m_context || !loadKeymap())
        return;

    const std::uint16_t which = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY
        | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS
        | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS
        | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // Keyboard replacements are reported only when they change key codes, and state events only
    // for the group, so key presses never wake this connection.
    xcb_xkb_select_events_details_t details {};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // Group changes only: no key or modifier state is asked for.
    details.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
    // mapParts is passed both as the parts that may change and the parts to report, so a change to
    // any of them sends a map notify.
    xcb_xkb_select_events_aux(
        m_connection, std::uint16_t(m_deviceId), which, 0, 0, mapParts, mapParts, &details);
    xcb_flush(m_connection);

    m_notifier
        = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(
        m_notifier, &QSocketNotifier::activated, this, &X11KeyboardLayout::processPendingEvents);
}

X11KeyboardLayout::~X11KeyboardLayout()
{
    delete m_notifier;
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
    xcb_disconnect(m_connection);
}

bool X11KeyboardLayout::loadKeymap()
{
    // On failure the old keymap and group stay in place.
    xkb_keymap *keymap = xkb_x11_keymap_new_from_device(
        m_context, m_connection, m_deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return false;
    xkb_state *state = xkb_x11_state_new_from_device(keymap, m_connection, m_deviceId);
    // When no state can be read, m_group keeps its previous value.
    if (state) {
        m_group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(state);
    }
    // The old keymap is released only once the new one compiled.
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    return true;
}

void X11KeyboardLayout::processPendingEvents()
{
    bool changed = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // Bit 0x80 marks events delivered by SendEvent; masking it lets those match as well.
        if ((event->response_type & 0x7F) == m_xkbFirstEvent) {
            // Every XKB event starts with the same header; pad0 holds the XKB event type.
            const std::uint8_t xkbType = event->pad0;
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
                // loadKeymap() is written first so that it runs even when changed is already true.
                changed = loadKeymap() || changed;
            } else if (xkbType == XCB_XKB_STATE_NOTIFY) {
                const auto *s = reinterpret_cast<xcb_xkb_state_notify_event_t *>(event);
                // A state event that repeats the current group emits nothing.
                if (s->group != m_group) {
                    m_group = s->group;
                    changed = true;
                }
            }
        }
        std::free(event);
    }
    // Several events in one batch produce a single signal.
    if (changed)
        emit layoutChanged();
}

std::optional<QString> X11KeyboardLayout::textForKeyCode(std::uint8_t xKeyCode) const
{
    return xkbKeyText(m_keymap, m_group, xKeyCode);
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::create(QObject *parent)
{
    // Only the xcb platform gets this class; every other platform, or a failed connection, gets
    // NullKeyboardLayout.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = X11KeyboardLayout::create({}, parent))
            return x11;
    }
    return std::make_unique<NullKeyboardLayout>(parent);
}

} // namespace platform
