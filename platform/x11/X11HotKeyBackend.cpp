/*
 * Registers global hot keys as passive key grabs on the X root window and turns the grabbed
 * presses and releases into GlobalHotKeyEvents for the installed handler. Private owns the xcb
 * connection, the xkbcommon keymap and state, the registrations keyed by handle, and the grabs
 * keyed by keycode and modifier mask. Several registrations can share one grab, and a press goes
 * to the newest holder. A socket notifier, or a queued call after any round trip, runs
 * `processEvents`, which delivers key events. It also reloads the keymap and regrabs everything
 * when the mapping or the effective layout group changes.
 */
#include "platform/x11/X11HotKeyBackend.h"

#include "platform/KeyCodeTable.h"
#include "platform/Logger.h"
#include "platform/x11/X11HotKeyBackendKeysyms.h"
#include "platform/x11/X11ModifierMasks.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
// xkb.h names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace platform::x11 {

namespace {

using GrabKey = std::pair<std::uint8_t, std::uint16_t>;

// Every XKB event starts with the same header, so `any` is read for `xkbType` and `deviceID`
// before the matching member is chosen.
union XkbEvent {
    struct
    {
        std::uint8_t response_type;
        std::uint8_t xkbType;
        std::uint16_t sequence;
        xcb_timestamp_t time;
        std::uint8_t deviceID;
    } any;
    xcb_xkb_new_keyboard_notify_event_t newKeyboard;
    xcb_xkb_map_notify_event_t map;
    xcb_xkb_state_notify_event_t state;
};

} // namespace

struct X11HotKeyBackend::Private
{
    // What the caller asked for is kept separately from the grab it resolved to, so `regrabAll`
    // can resolve it again against a new keymap.
    struct Registration
    {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        std::uint32_t signature = 0;
        std::uint32_t id = 0;
        // Empty when no key or grab could be had after a regrab. The registration itself stays and
        // is tried again on the next change.
        std::optional<Grab> grab;
    };

    xcb_connection_t *conn = nullptr;
    xcb_window_t root = 0;
    xkb_context *context = nullptr;
    xkb_keymap *keymap = nullptr;
    xkb_state *state = nullptr;
    std::int32_t deviceId = -1;
    std::uint8_t xkbEventBase = 0;
    bool detectableAutoRepeat = false;

    // Defaults until `loadKeymap` reads the server's modifier map.
    ModifierMasks masks {XCB_MOD_MASK_1, XCB_MOD_MASK_4, XCB_MOD_MASK_2, 0};
    xkb_layout_index_t group = 0;

    std::map<GlobalHotKeyRegistration, Registration> registrations;
    // Handles start at 1 and only grow, because 0 is the failure value of registerHotKey.
    // Ascending map order is therefore registration order.
    GlobalHotKeyRegistration nextHandle = 1;
    struct HeldGrab
    {
        // In registration order; a press goes to the last one.
        std::vector<GlobalHotKeyRegistration> holders;
        // The exact masks grabbed. The lock modifiers may move before the grab is released, and
        // a grab released with other masks than it was made with stays held.
        std::vector<std::uint16_t> exactMasks;
    };
    // Each (keycode, modifier mask) pair is grabbed once, however many registrations share it.
    std::map<GrabKey, HeldGrab> grabs;
    // Keys held down since their (first) press, and who got that press.
    std::map<std::uint8_t, GlobalHotKeyRegistration> down;

    // Each fallback and each refusal is logged once per key code or grab key, so repeated regrabs
    // do not flood the log.
    std::set<std::uint32_t> loggedFallbacks;
    std::set<GrabKey> loggedRefusals;
    bool loggedConnectionError = false;

    EventHandler handler;
    QSocketNotifier *notifier = nullptr;
    // `processing` guards against re-entering the event loop from a handler. `processingScheduled`
    // keeps at most one queued call pending.
    bool processing = false;
    bool processingScheduled = false;
    // An event read ahead to check for auto-repeat. The next loop iteration takes it before
    // reading the socket again.
    xcb_generic_event_t *peeked = nullptr;

    Logger log {QStringLiteral("X11HotKeyBackend")};

    // The state and keymap are released before the context, and the connection is closed last.
    ~Private()
    {
        std::free(peeked);
        if (state)
            xkb_state_unref(state);
        if (keymap)
            xkb_keymap_unref(keymap);
        if (context)
            xkb_context_unref(context);
        if (conn)
            xcb_disconnect(conn);
    }

    // Every combination of the lock modifiers the keymap has. With Lock, NumLock on Mod2 and no
    // ScrollLock, the result is {0, Lock, Mod2, Lock|Mod2}. Each lock that exists doubles the
    // count.
    std::vector<std::uint16_t> lockVariants() const
    {
        std::vector<std::uint16_t> locks {0};
        for (const std::uint16_t lock :
            {std::uint16_t(XCB_MOD_MASK_LOCK), masks.numLock, masks.scrollLock}) {
            if (lock == 0)
                continue;
            const std::size_t n = locks.size();
            for (std::size_t i = 0; i < n; ++i)
                if (!(locks[i] & lock))
                    locks.push_back(locks[i] | lock);
        }
        return locks;
    }

    // Press states are masked with this before matching, so Caps Lock, Num Lock and Scroll Lock do
    // not change which grab a press belongs to.
    std::uint16_t relevantModifiers() const
    {
        return std::uint16_t(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
                   | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5)
            & ~(masks.numLock | masks.scrollLock);
    }

    // The new keymap and state replace the old ones only when both were built. On failure the
    // previous ones stay in use and false is returned.
    bool loadKeymap()
    {
        xkb_keymap *newKeymap
            = xkb_x11_keymap_new_from_device(context, conn, deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!newKeymap)
            return false;
        xkb_state *newState = xkb_x11_state_new_from_device(newKeymap, conn, deviceId);
        if (!newState) {
            xkb_keymap_unref(newKeymap);
            return false;
        }
        if (state)
            xkb_state_unref(state);
        if (keymap)
            xkb_keymap_unref(keymap);
        keymap = newKeymap;
        state = newState;
        // Records the effective group so that later state notifications can tell when it changes.
        group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        masks = readModifierMasks(conn);
        return true;
    }

    // The key that types `keysym` at the first level: in the active group first, then in any.
    std::optional<std::uint8_t> keycodeTyping(std::uint32_t keysym) const
    {
        const xkb_keycode_t min = xkb_keymap_min_keycode(keymap);
        // Core X keycodes fit in 8 bits, so larger xkb keycodes cannot be grabbed and are not
        // searched.
        const xkb_keycode_t max = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
        for (int pass = 0; pass < 2; ++pass) {
            for (xkb_keycode_t code = min; code <= max; ++code) {
                const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, code);
                if (layouts == 0)
                    continue;
                for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
                    // The first pass accepts only the layout this key currently uses. The second
                    // pass accepts any layout.
                    if (pass == 0 && layout != xkb_state_key_get_layout(state, code))
                        continue;
                    const xkb_keysym_t *syms = nullptr;
                    const int n = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms);
                    // Only a first level with exactly one keysym counts, so a key whose base level
                    // types several symbols is passed over.
                    if (n == 1 && syms[0] == keysym)
                        return std::uint8_t(code);
                }
            }
        }
        return std::nullopt;
    }

    // Maps a hot key to an X keycode and a core modifier mask, using the keysym the key should
    // type. If no key types it, the key at the same physical position is used. Returns nothing
    // when neither path gives a keycode.
    std::optional<Grab> resolve(std::uint32_t keyCode, std::uint32_t modifiers)
    {
        std::optional<std::uint8_t> keycode;
        if (const auto keysym = hotKeyKeysym(keyCode))
            keycode = keycodeTyping(*keysym);
        if (!keycode) {
            keycode = keycodes::xKeyCode(std::uint16_t(keyCode));
            if (!keycode)
                return std::nullopt;
            // `insert(...).second` is true only the first time, so each key code is logged once.
            if (loggedFallbacks.insert(keyCode).second)
                log.info("No key types the hot key's character on the current keyboard layout; "
                         "using the key at its position (key code %u).",
                    keyCode);
        }
        std::uint16_t mask = 0;
        if (modifiers & kShiftMask)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & kControlMask)
            mask |= XCB_MOD_MASK_CONTROL;
        // Option and Command map to whichever Mod bits carry Alt and Super on this server.
        if (modifiers & kOptionMask)
            mask |= masks.alt;
        if (modifiers & kCommandMask)
            mask |= masks.super;
        return Grab {*keycode, mask};
    }

    void ungrab(std::uint8_t keycode, const std::vector<std::uint16_t> &exactMasks)
    {
        std::vector<xcb_void_cookie_t> cookies;
        for (const std::uint16_t mask : exactMasks)
            cookies.push_back(xcb_ungrab_key_checked(conn, keycode, root, mask));
        // Waiting for the server makes the combination free for other clients once this
        // returns; a flush alone left a window in which their grab was still refused.
        for (const xcb_void_cookie_t cookie : cookies)
            std::free(xcb_request_check(conn, cookie));
    }

    // Takes (or shares) the grab for a registration. False when another client holds it.
    bool acquire(const Grab &grab, GlobalHotKeyRegistration handle)
    {
        const GrabKey key {grab.keycode, grab.modifiers};
        // A grab this client already holds is shared and not requested again. The new holder goes
        // to the back, so it receives the presses.
        if (const auto it = grabs.find(key); it != grabs.end()) {
            it->second.holders.push_back(handle);
            return true;
        }
        std::vector<std::uint16_t> exactMasks;
        // The grab is made once for each lock combination. A key pressed with Caps Lock or Num
        // Lock on still reaches this grab.
        for (const std::uint16_t lock : lockVariants())
            exactMasks.push_back(std::uint16_t(grab.modifiers | lock));
        std::vector<xcb_void_cookie_t> cookies;
        for (const std::uint16_t mask : exactMasks)
            cookies.push_back(xcb_grab_key_checked(
                conn, 1, root, mask, grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // Every request is checked, not only up to the first error, so that all replies are
        // consumed.
        bool refused = false;
        for (const xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t *error = xcb_request_check(conn, cookie)) {
                refused = true;
                std::free(error);
            }
        }
        // A grab that fails for any lock variant is dropped for all of them. Half of a combination
        // is never kept, and ungrabbing variants that were never held is harmless.
        if (refused) {
            ungrab(grab.keycode, exactMasks);
            if (loggedRefusals.insert(key).second)
                log.error("Unable to register the hot key (X key code %u, modifiers 0x%x): "
                          "another application holds it.",
                    unsigned(grab.keycode), unsigned(grab.modifiers));
            return false;
        }
        // The masks are stored as they were grabbed, because the lock masks may change before
        // release.
        grabs[key] = HeldGrab {{handle}, std::move(exactMasks)};
        return true;
    }

    void release(const Grab &grab, GlobalHotKeyRegistration handle)
    {
        const GrabKey key {grab.keycode, grab.modifiers};
        const auto it = grabs.find(key);
        if (it == grabs.end())
            return;
        // Removes only this handle. The server grab is released only when no registration shares
        // it any more.
        std::erase(it->second.holders, handle);
        if (it->second.holders.empty()) {
            ungrab(key.first, it->second.exactMasks);
            grabs.erase(it);
        }
    }

    // The keymap, the group or the modifier map changed: every registration follows.
    void regrabAll()
    {
        // Everything is released before anything is grabbed again, so a new keycode cannot collide
        // with a stale grab of this client.
        for (const auto &[key, held] : grabs)
            ungrab(key.first, held.exactMasks);
        grabs.clear();
        // Registrations are taken in handle order, so shared grabs get their holders back in
        // registration order and presses still go to the newest one.
        for (auto &[handle, registration] : registrations) {
            registration.grab = resolve(registration.keyCode, registration.modifiers);
            if (registration.grab && !acquire(*registration.grab, handle))
                registration.grab.reset();
        }
    }
};

std::unique_ptr<X11HotKeyBackend> X11HotKeyBackend::create(const char *display)
{
    auto d = std::make_unique<Private>();
    int screenNumber = 0;
    d->conn = xcb_connect(display, &screenNumber);
    // From here every early return destroys `d`, which closes the connection and frees whatever
    // was already set up.
    if (!d->conn || xcb_connection_has_error(d->conn))
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(d->conn));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    d->root = screens.data->root;

    // Also reports the first XKB event code, stored in `xkbEventBase` for recognising XKB events.
    if (!xkb_x11_setup_xkb_extension(d->conn, XKB_X11_MIN_MAJOR_XKB_VERSION,
            XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
            &d->xkbEventBase, nullptr))
        return nullptr;
    // Key events and XKB events are matched against this core keyboard id.
    d->deviceId = xkb_x11_get_core_keyboard_device_id(d->conn);
    if (d->deviceId < 0)
        return nullptr;
    d->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!d->context || !d->loadKeymap())
        return nullptr;

    // Map changes may move keysyms, actions or the modifier map. Group-state changes alter which
    // layout `keycodeTyping` prefers. Either one leads to a regrab.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY
        | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS
        | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS
        | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details {};
    // Only keycode-range changes of a new keyboard are reported.
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_BASE
        | XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    details.stateDetails = details.affectState;
    xcb_xkb_select_events_aux(
        d->conn, std::uint16_t(d->deviceId), events, 0, 0, mapParts, mapParts, &details);

    // With detectable auto-repeat a held key sends presses only, no release in between.
    const std::uint32_t repeatFlag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The flag is requested here, but the reply decides. If the server does not grant it, repeats
    // are detected by matching time stamps in processEvents.
    if (xcb_xkb_per_client_flags_reply_t *reply = xcb_xkb_per_client_flags_reply(d->conn,
            xcb_xkb_per_client_flags(
                d->conn, XCB_XKB_ID_USE_CORE_KBD, repeatFlag, repeatFlag, 0, 0, 0),
            nullptr)) {
        d->detectableAutoRepeat = (reply->value & repeatFlag) != 0;
        std::free(reply);
    }
    xcb_flush(d->conn);
    return std::unique_ptr<X11HotKeyBackend>(new X11HotKeyBackend(std::move(d)));
}

X11HotKeyBackend::X11HotKeyBackend(std::unique_ptr<Private> priv) : d(std::move(priv))
{
    // A child of this object. The destructor deletes it explicitly, before `d` and its connection
    // go away.
    d->notifier
        = new QSocketNotifier(xcb_get_file_descriptor(d->conn), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] { processEvents(); });
    // Replies read while setting up may have queued events already.
    scheduleProcessing();
}

X11HotKeyBackend::~X11HotKeyBackend()
{
    // Grabs are released, with their stored masks, while the connection is still open.
    for (const auto &[key, held] : d->grabs)
        d->ungrab(key.first, held.exactMasks);
    delete d->notifier;
    d->notifier = nullptr;
}

GlobalHotKeyRegistration X11HotKeyBackend::registerHotKey(
    std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature, std::uint32_t id)
{
    // Returns 0, the failure handle, when the connection is broken or no key can be resolved.
    if (xcb_connection_has_error(d->conn))
        return 0;
    const std::optional<Grab> grab = d->resolve(keyCode, modifiers);
    if (!grab)
        return 0;
    // A handle is used up even when the grab is refused, so handles are never reused.
    const GlobalHotKeyRegistration handle = d->nextHandle++;
    const bool accepted = d->acquire(*grab, handle);
    // Round trips above may have read key events into the connection's queue.
    scheduleProcessing();
    // A refused grab leaves no registration behind, and the caller gets 0.
    if (!accepted)
        return 0;
    Private::Registration &registration = d->registrations[handle];
    registration.keyCode = keyCode;
    registration.modifiers = modifiers;
    registration.signature = signature;
    registration.id = id;
    registration.grab = grab;
    return handle;
}

void X11HotKeyBackend::unregisterHotKey(GlobalHotKeyRegistration handle)
{
    // Unknown and already removed handles are ignored.
    const auto it = d->registrations.find(handle);
    if (it == d->registrations.end())
        return;
    if (it->second.grab)
        d->release(*it->second.grab, handle);
    d->registrations.erase(it);
    // Waiting for the ungrab may have queued events that the socket will not announce again.
    scheduleProcessing();
}

bool X11HotKeyBackend::installEventHandler(EventHandler handler)
{
    d->handler = std::move(handler);
    return true;
}

std::optional<X11HotKeyBackend::Grab> X11HotKeyBackend::currentGrab(
    GlobalHotKeyRegistration registration) const
{
    const auto it = d->registrations.find(registration);
    if (it == d->registrations.end())
        return std::nullopt;
    return it->second.grab;
}

std::vector<std::uint16_t> X11HotKeyBackend::grabbedModifierMasks(
    GlobalHotKeyRegistration registration) const
{
    const auto grab = currentGrab(registration);
    if (!grab)
        return {};
    const auto it = d->grabs.find({grab->keycode, grab->modifiers});
    return it != d->grabs.end() ? it->second.exactMasks : std::vector<std::uint16_t> {};
}

// At most one queued call is pending at a time. The flag is cleared before the run, so a run may
// schedule the next one.
void X11HotKeyBackend::scheduleProcessing()
{
    if (d->processingScheduled)
        return;
    d->processingScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d->processingScheduled = false;
            processEvents();
        },
        Qt::QueuedConnection);
}

void X11HotKeyBackend::processEvents()
{
    // A handler that reaches this loop again gets a queued run instead, so events are never
    // processed in a nested loop.
    if (d->processing) {
        scheduleProcessing();
        return;
    }
    // A broken connection is logged once. The notifier is disabled so that a readable, dead socket
    // cannot keep waking the loop.
    if (xcb_connection_has_error(d->conn)) {
        if (!d->loggedConnectionError) {
            d->loggedConnectionError = true;
            d->log.error("The connection to the X server for global hot keys was lost.");
        }
        if (d->notifier)
            d->notifier->setEnabled(false);
        return;
    }
    d->processing = true;

    // Looks the handle up again for each delivery, so a registration removed by an earlier handler
    // receives nothing.
    const auto deliver = [this](GlobalHotKeyRegistration handle, std::uint32_t kind) {
        const auto it = d->registrations.find(handle);
        if (it == d->registrations.end() || !d->handler)
            return;
        GlobalHotKeyEvent event;
        event.signature = it->second.signature;
        event.id = it->second.id;
        event.kind = kind;
        // Copies: the handler may unregister hot keys or replace itself while it runs.
        const EventHandler handler = d->handler;
        handler(&event);
    };

    for (;;) {
        // Takes the read-ahead event first, so events stay in server order.
        xcb_generic_event_t *event = d->peeked ? d->peeked : xcb_poll_for_event(d->conn);
        d->peeked = nullptr;
        if (!event)
            break;
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
            // Example: Ctrl+key pressed with Caps Lock on arrives with Control|Lock. Masking
            // leaves Control, which matches the grab key (keycode, Control).
            const GrabKey key {press->detail, std::uint16_t(press->state & d->relevantModifiers())};
            const auto grab = d->grabs.find(key);
            // A key already down is auto-repeat: one key-down per physical press.
            if (grab != d->grabs.end() && !grab->second.holders.empty()
                && !d->down.count(press->detail)) {
                // Remembers who got the press, so the release goes to the same registration even
                // if grabs change meanwhile.
                const GlobalHotKeyRegistration handle = grab->second.holders.back();
                d->down[press->detail] = handle;
                deliver(handle, GlobalHotKeyEvent::kPressed);
            }
        } else if (type == XCB_KEY_RELEASE) {
            const auto *releaseEvent = reinterpret_cast<xcb_key_release_event_t *>(event);
            bool repeat = false;
            if (!d->detectableAutoRepeat) {
                // Without detectable auto-repeat a repeat is a release and a press with the
                // same time stamp.
                d->peeked = xcb_poll_for_queued_event(d->conn);
                if (d->peeked && (d->peeked->response_type & 0x7f) == XCB_KEY_PRESS) {
                    const auto *next = reinterpret_cast<xcb_key_press_event_t *>(d->peeked);
                    if (next->detail == releaseEvent->detail && next->time == releaseEvent->time) {
                        repeat = true;
                        std::free(d->peeked);
                        d->peeked = nullptr;
                    }
                }
            }
            // A release without a recorded press, such as the key of a grab made while the key was
            // held, is not delivered.
            const auto down = d->down.find(releaseEvent->detail);
            if (!repeat && down != d->down.end()) {
                const GlobalHotKeyRegistration handle = down->second;
                d->down.erase(down);
                deliver(handle, GlobalHotKeyEvent::kReleased);
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            // A core mapping change can move keycodes or the modifier map. If the keymap cannot be
            // reloaded, the existing grabs are kept.
            if (d->loadKeymap())
                d->regrabAll();
        } else if (d->xkbEventBase != 0 && type == d->xkbEventBase) {
            const auto *xkb = reinterpret_cast<const XkbEvent *>(event);
            // Events of other keyboards are ignored, because the keymap and state describe only
            // the core keyboard.
            if (xkb->any.deviceID == d->deviceId) {
                if (xkb->any.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY
                    || xkb->any.xkbType == XCB_XKB_MAP_NOTIFY) {
                    if (d->loadKeymap())
                        d->regrabAll();
                } else if (xkb->any.xkbType == XCB_XKB_STATE_NOTIFY) {
                    const auto &s = xkb->state;
                    // Feeds the server's modifier and group state into the local state, so that
                    // the effective layout can be read from it.
                    xkb_state_update_mask(d->state, s.baseMods, s.latchedMods, s.lockedMods,
                        xkb_layout_index_t(s.baseGroup), xkb_layout_index_t(s.latchedGroup),
                        xkb_layout_index_t(s.lockedGroup));
                    const xkb_layout_index_t group
                        = xkb_state_serialize_layout(d->state, XKB_STATE_LAYOUT_EFFECTIVE);
                    // A new layout group can mean a different key types each hot key's character,
                    // so every grab is made again.
                    if (group != d->group) {
                        d->group = group;
                        d->regrabAll();
                    }
                }
            }
        }
        // Errors of unchecked requests (ungrabbing a key never held) need no handling.
        std::free(event);
    }
    d->processing = false;
    xcb_flush(d->conn);
}

} // namespace platform::x11
