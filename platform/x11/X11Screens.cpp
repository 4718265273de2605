/*
 * Reports the X server's monitors as Screen records over its own XCB connection and re-reads them
 * when the server signals a change. read() gathers RandR 1.2+ outputs and Xinerama heads, keeps
 * whichever list is longer, and falls back to the root window as one screen. It then clips each
 * screen to the current desktop's work area, takes scale factors from Qt's screens, and moves the
 * primary screen to the front. A socket notifier drives processPendingEvents(), and refresh()
 * emits screensChanged only when the new list differs from the stored one.
 */
#include "platform/x11/X11Screens.h"

#include "platform/desktop/NullScreens.h"
#include "platform/desktop/ScreenIdentity.h"
#include "platform/x11/Edid.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// XCB allocates replies and events with malloc, so they must be released with free(); Reply owns
// one such block.
template<typename T>
struct FreeDeleter
{
    void operator()(T *p) const { std::free(p); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// Returns 0 when the reply fails, and callers treat 0 as "atom unavailable". only_if_exists is 0,
// so the server creates the atom if it does not exist yet.
std::uint32_t internAtom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : 0;
}

// The two Xinerama requests we need, sent directly: the protocol is tiny and this keeps the
// build free of one more client library.
xcb_extension_t g_xinerama = {"XINERAMA", 0};
constexpr std::uint8_t kXineramaQueryScreens = 5;

struct XineramaHead
{
    std::int16_t x, y;
    std::uint16_t width, height;
};

// Returns an empty list when the extension is absent or the request fails. The request is four
// bytes: a major opcode, the minor opcode, and a length of 1 in 4-byte units.
std::vector<XineramaHead> queryXineramaHeads(xcb_connection_t *c)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &g_xinerama);
    if (!ext || !ext->present)
        return {};
    struct
    {
        std::uint8_t major;
        std::uint8_t minor;
        std::uint16_t length;
    } request {0, kXineramaQueryScreens, 1};
    // The fields are the iovec count (the request plus one empty part), the extension, the opcode,
    // and isvoid 0, meaning a reply is expected.
    static const xcb_protocol_request_t protocol = {2, &g_xinerama, kXineramaQueryScreens, 0};
    // xcb_send_request needs two spare iovecs in front of the vector it is given, so the request
    // starts at parts[2].
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    // Because the request is checked, a protocol error arrives through the error out-parameter
    // instead of as an event. The error is discarded, and a null reply counts as failure.
    const unsigned int sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    xcb_generic_error_t *error = nullptr;
    Reply<std::uint8_t> reply(static_cast<std::uint8_t *>(xcb_wait_for_reply(c, sequence, &error)));
    std::free(error);
    if (!reply)
        return {};
    std::uint32_t length = 0;
    std::uint32_t number = 0;
    // The reply header carries the payload length in 4-byte words at offset 4 and the head count
    // at offset 8. Heads are 8 bytes each, starting at offset 32.
    std::memcpy(&length, reply.get() + 4, 4);
    std::memcpy(&number, reply.get() + 8, 4);
    // Rejects counts the payload cannot hold; for example, 2 heads need 16 bytes, so length must
    // be at least 4. The 64-bit products cannot overflow.
    if (std::uint64_t(number) * 8 > std::uint64_t(length) * 4)
        return {};
    std::vector<XineramaHead> heads(number);
    for (std::uint32_t i = 0; i < number; ++i)
        std::memcpy(&heads[i], reply.get() + 32 + 8 * i, 8);
    return heads;
}

// The rate in Hz is dot_clock / (htotal × vtotal). Double scan doubles vtotal and interlace halves
// it. For example, 148500000 / (2200 × 1125) = 60. Returns nullopt when any factor is zero.
std::optional<double> refreshRate(const xcb_randr_mode_info_t &mode)
{
    double vtotal = mode.vtotal;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN)
        vtotal *= 2;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE)
        vtotal /= 2;
    if (mode.dot_clock == 0 || mode.htotal == 0 || vtotal <= 0)
        return std::nullopt;
    return double(mode.dot_clock) / (double(mode.htotal) * vtotal);
}

// Matches the connector prefixes case-insensitively, so "eDP-1" and "lvds1" match while "HDMI-1"
// does not.
bool isBuiltInName(const QString &name)
{
    for (const char *prefix : {"eDP", "LVDS", "DSI"}) {
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// An empty display name passes nullptr, letting XCB use its default display. The screen number
// parsed from the name selects the root. If that root does not exist, the connection is closed and
// null is returned; otherwise X11Screens takes ownership of the connection.
std::unique_ptr<X11Screens> X11Screens::create(const QByteArray &displayName, QObject *parent)
{
    int screenNumber = 0;
    xcb_connection_t *c
        = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11Screens>(new X11Screens(
        c, it.data->root, QSize(it.data->width_in_pixels, it.data->height_in_pixels), parent));
}

// Atoms that fail to intern stay 0, which disables work-area reading.
X11Screens::X11Screens(
    xcb_connection_t *connection, std::uint32_t root, QSize rootSize, QObject *parent)
    : Screens(parent), m_connection(connection), m_root(root), m_rootSize(rootSize)
{
    m_workAreaAtom = internAtom(m_connection, "_NET_WORKAREA");
    m_currentDesktopAtom = internAtom(m_connection, "_NET_CURRENT_DESKTOP");

    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    if (randr && randr->present) {
        Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
            m_connection, xcb_randr_query_version(m_connection, 1, 5), nullptr));
        // m_randrFirstEvent is set only for RandR 1.2 or later. readRandr() and
        // processPendingEvents() both test it for a negative value.
        if (version && (version->major_version > 1 || version->minor_version >= 2)) {
            m_randrFirstEvent = randr->first_event;
            xcb_randr_select_input(m_connection, m_root,
                XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE
                    | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
        }
    }
    // Work-area changes (panels appearing) move visible frames. Selecting on the root adds to
    // other clients' selections; it takes nothing from them.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // The flush sends the event selections before the notifier begins watching the socket.
    xcb_flush(m_connection);

    // The notifier is a child of this object but is deleted explicitly in the destructor.
    m_notifier
        = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Screens::processPendingEvents);

    // Scale factors come from the toolkit, which may change them on its own.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &X11Screens::refresh);
        connect(app, &QGuiApplication::screenRemoved, this, &X11Screens::refresh);
    }
    // The first list is read here, so the object holds valid screens before any event arrives.
    m_screens = read();
}

X11Screens::~X11Screens()
{
    // The notifier goes first so it never watches the descriptor of a closed connection.
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void X11Screens::processPendingEvents()
{
    bool changed = false;
    // Drains every queued event, so a burst of changes produces one refresh. The 0x80 bit marks
    // events sent with SendEvent and is masked off before the type is compared.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        const int type = event->response_type & 0x7F;
        // Both the screen-change event and RandR's general notify event, which covers output and
        // CRTC changes, count as a change.
        if (m_randrFirstEvent >= 0
            && (type == m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY
                || type == m_randrFirstEvent + XCB_RANDR_NOTIFY)) {
            changed = true;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *p = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (p->atom == m_workAreaAtom || p->atom == m_currentDesktopAtom)
                changed = true;
        }
        std::free(event);
    }
    if (changed)
        refresh();
}

void X11Screens::refresh()
{
    std::vector<Screen> next = read();
    // Comparing with the stored list keeps screensChanged from firing when Qt's screen signals or
    // unrelated property changes alter nothing.
    if (next == m_screens)
        return;
    m_screens = std::move(next);
    emit screensChanged();
}

// Converts the pointer's root-pixel position using the stored screen list. Returns nullopt when
// the query fails.
std::optional<QPointF> X11Screens::pointerLocation() const
{
    Reply<xcb_query_pointer_reply_t> r(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!r)
        return std::nullopt;
    return screencoords::pointFromPixel(m_screens, QPointF(r->root_x, r->root_y));
}

// Matches Qt's screens by name. Without a match it uses the primary screen's ratio, and 1.0 when
// there is no primary or Qt is not on xcb.
qreal X11Screens::scaleFor(const QString &outputName) const
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 1.0;
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->name() == outputName)
            return s->devicePixelRatio();
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->devicePixelRatio() : 1.0;
}

// _NET_WORKAREA holds four CARDINALs (x, y, width, height) per desktop. The offset is counted in
// 32-bit units, so desktop 2 reads values 8 to 11. The current desktop defaults to 0 when
// unreadable. An invalid QRect means no work area.
QRect X11Screens::workArea() const
{
    if (!m_workAreaAtom)
        return {};
    std::uint32_t desktop = 0;
    if (m_currentDesktopAtom) {
        Reply<xcb_get_property_reply_t> d(xcb_get_property_reply(m_connection,
            xcb_get_property(
                m_connection, 0, m_root, m_currentDesktopAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (d && d->format == 32 && xcb_get_property_value_length(d.get()) >= 4)
            desktop = *static_cast<const std::uint32_t *>(xcb_get_property_value(d.get()));
    }
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(m_connection,
        xcb_get_property(
            m_connection, 0, m_root, m_workAreaAtom, XCB_ATOM_CARDINAL, desktop * 4, 4),
        nullptr));
    // Fewer than 16 bytes means fewer than four values.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 16)
        return {};
    const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(r.get()));
    return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

std::vector<Screen> X11Screens::read() const
{
    std::vector<Screen> screens = readRandr();
    std::vector<Screen> heads = readXinerama();
    // The longer list wins, and ties keep RandR. For example, one RandR output against two
    // Xinerama heads yields the two heads.
    if (heads.size() > screens.size())
        screens = std::move(heads);
    if (screens.empty()) {
        // A server with neither RandR 1.2 nor Xinerama: the root window is the one screen.
        Screen s;
        s.displayId = 1;
        s.outputName = QStringLiteral("default");
        s.uuid = screenUuidFromName(s.outputName);
        s.pixelGeometry = QRect(QPoint(0, 0), m_rootSize);
        s.isPrimary = true;
        screens.push_back(std::move(s));
    }

    // A single work-area rectangle is intersected with each screen. A screen the work area misses
    // entirely keeps its full geometry as visible geometry.
    const QRect work = workArea();
    for (Screen &s : screens) {
        s.visiblePixelGeometry = s.pixelGeometry;
        if (work.isValid()) {
            const QRect visible = s.pixelGeometry.intersected(work);
            if (visible.isValid())
                s.visiblePixelGeometry = visible;
        }
        s.backingScaleFactor = scaleFor(s.outputName);
    }
    // stable_partition moves the primary screen to the front while keeping the order of the rest.
    // If no screen is marked primary, the first one becomes primary.
    std::stable_partition(
        screens.begin(), screens.end(), [](const Screen &s) { return s.isPrimary; });
    if (!screens.empty() && !screens.front().isPrimary)
        screens.front().isPrimary = true;
    screencoords::arrange(screens);
    return screens;
}

// Every output and CRTC request carries the resources' config_timestamp. Disconnected outputs,
// outputs without a CRTC, and CRTCs with no mode or zero size are skipped. displayId is the
// output's XID.
std::vector<Screen> X11Screens::readRandr() const
{
    std::vector<Screen> result;
    if (m_randrFirstEvent < 0)
        return result;
    Reply<xcb_randr_get_screen_resources_current_reply_t> res(
        xcb_randr_get_screen_resources_current_reply(
            m_connection, xcb_randr_get_screen_resources_current(m_connection, m_root), nullptr));
    if (!res)
        return result;
    Reply<xcb_randr_get_output_primary_reply_t> primary(xcb_randr_get_output_primary_reply(
        m_connection, xcb_randr_get_output_primary(m_connection, m_root), nullptr));
    const std::uint32_t edidAtom = internAtom(m_connection, "EDID");
    const std::uint32_t vrrAtom = internAtom(m_connection, "vrr_capable");

    const xcb_randr_output_t *outputs = xcb_randr_get_screen_resources_current_outputs(res.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(res.get());
    const xcb_randr_mode_info_t *modes = xcb_randr_get_screen_resources_current_modes(res.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(res.get());

    for (int i = 0; i < outputCount; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(m_connection,
            xcb_randr_get_output_info(m_connection, outputs[i], res->config_timestamp), nullptr));
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE)
            continue;
        Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(m_connection,
            xcb_randr_get_crtc_info(m_connection, info->crtc, res->config_timestamp), nullptr));
        if (!crtc || crtc->mode == XCB_NONE || crtc->width == 0 || crtc->height == 0)
            continue;

        Screen s;
        s.displayId = outputs[i];
        s.outputName = QString::fromUtf8(
            reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get())),
            xcb_randr_get_output_info_name_length(info.get()));
        s.pixelGeometry = QRect(crtc->x, crtc->y, crtc->width, crtc->height);
        s.isPrimary = primary && primary->output == outputs[i];
        s.isBuiltIn = isBuiltInName(s.outputName);
        // The refresh rate is taken from the mode whose id matches the CRTC's current mode.
        for (int m = 0; m < modeCount; ++m) {
            if (modes[m].id == crtc->mode)
                s.refreshRate = refreshRate(modes[m]);
        }

        QByteArray edid;
        if (edidAtom) {
            // The long length of 256 is counted in 4-byte units, so up to 1024 bytes of EDID are
            // read. Only 8-bit data is accepted.
            Reply<xcb_randr_get_output_property_reply_t> p(
                xcb_randr_get_output_property_reply(m_connection,
                    xcb_randr_get_output_property(
                        m_connection, outputs[i], edidAtom, XCB_ATOM_ANY, 0, 256, 0, 0),
                    nullptr));
            if (p && p->format == 8)
                edid = QByteArray(
                    reinterpret_cast<const char *>(xcb_randr_get_output_property_data(p.get())),
                    xcb_randr_get_output_property_data_length(p.get()));
        }
        // Parsed EDID supplies identity fields and the UUID. Otherwise the UUID comes from the
        // output name.
        if (const auto parsed = Edid::parse(edid)) {
            s.vendorNumber = parsed->vendorNumber;
            s.modelNumber = parsed->modelNumber;
            s.serialNumber = parsed->serialNumber;
            s.productName = parsed->productName;
            s.uuid = screenUuidFromEdid(edid);
        } else {
            s.uuid = screenUuidFromName(s.outputName);
        }
        // vrr_capable is read as one 32-bit value, and any nonzero value means capable. If it is
        // absent, the field keeps its default.
        if (vrrAtom) {
            Reply<xcb_randr_get_output_property_reply_t> p(
                xcb_randr_get_output_property_reply(m_connection,
                    xcb_randr_get_output_property(
                        m_connection, outputs[i], vrrAtom, XCB_ATOM_ANY, 0, 1, 0, 0),
                    nullptr));
            if (p && p->format == 32 && xcb_randr_get_output_property_data_length(p.get()) >= 4) {
                std::uint32_t value = 0;
                std::memcpy(&value, xcb_randr_get_output_property_data(p.get()), 4);
                s.hasVariableRefreshRate = value != 0;
            }
        }
        result.push_back(std::move(s));
    }
    return result;
}

// Heads get ids 1 to n and names XINERAMA0 onward, and the first head is primary.
std::vector<Screen> X11Screens::readXinerama() const
{
    std::vector<Screen> result;
    const auto heads = queryXineramaHeads(m_connection);
    for (std::size_t i = 0; i < heads.size(); ++i) {
        Screen s;
        s.displayId = std::uint32_t(i + 1);
        s.outputName = QStringLiteral("XINERAMA%1").arg(i);
        s.uuid = screenUuidFromName(s.outputName);
        s.pixelGeometry = QRect(heads[i].x, heads[i].y, heads[i].width, heads[i].height);
        s.isPrimary = i == 0;
        result.push_back(std::move(s));
    }
    return result;
}

// Falls back to NullScreens when Qt is not on xcb or the X connection fails.
std::unique_ptr<Screens> Screens::create(QObject *parent)
{
    // Widgets live on the toolkit's screens: talk X only when the toolkit does.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = X11Screens::create({}, parent))
            return x11;
    }
    return std::make_unique<NullScreens>(parent);
}

} // namespace platform
