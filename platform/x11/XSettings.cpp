/*
 * Reads XSETTINGS values from the settings manager and notices when they change. readCurrent finds
 * the owner of the screen-0 settings selection, fetches its settings property and hands the bytes
 * to parse. parse decodes them with Reader into a map from setting name to integer, string or
 * colour. XSettingsWatcher sets its own property and structure event mask on the owner's window.
 * It emits changed through the event queue when that property changes or the owner is destroyed.
 */
#include "platform/x11/XSettings.h"

#include <QColor>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

// Reads byte-order-aware values from a blob while advancing a cursor. Every read first checks the
// remaining size; when too few bytes remain it returns nullopt and leaves the cursor where it was.
// It holds a reference, so the blob must outlive it.
class Reader
{
public:
    Reader(const QByteArray &data, bool bigEndian) : m_data(data), m_big(bigEndian) { }

    // Negative counts fail, so a bad length can never move the cursor backwards.
    bool has(qsizetype n) const { return n >= 0 && m_pos + n <= m_data.size(); }
    bool skip(qsizetype n)
    {
        if (!has(n))
            return false;
        m_pos += n;
        return true;
    }
    std::optional<quint32> u32()
    {
        if (!has(4))
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(m_data.constData() + m_pos);
        m_pos += 4;
        return m_big ? (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3])
                     : (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]);
    }
    std::optional<quint16> u16()
    {
        if (!has(2))
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(m_data.constData() + m_pos);
        m_pos += 2;
        return m_big ? quint16(p[0] << 8 | p[1]) : quint16(p[1] << 8 | p[0]);
    }
    std::optional<quint8> u8()
    {
        if (!has(1))
            return std::nullopt;
        return quint8(m_data.at(m_pos++));
    }
    std::optional<QByteArray> bytes(qsizetype n)
    {
        if (!has(n))
            return std::nullopt;
        QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    // Padding up to the next multiple of four: 5 gives 3, and 8 gives 0.
    static qsizetype pad4(qsizetype n) { return (4 - (n % 4)) % 4; }

private:
    const QByteArray &m_data;
    bool m_big;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<QHash<QString, QVariant>> XSettings::parse(const QByteArray &blob)
{
    // The header holds the byte order, three unused bytes, a serial and the setting count, 12
    // bytes in all.
    if (blob.size() < 12)
        return std::nullopt;
    const char order = blob.at(0);
    if (order != 0 && order != 1)
        return std::nullopt;
    Reader r(blob, order == 1); // MSBFirst = 1
    // This cannot fail after the size check above; it passes over the byte-order byte and the
    // three unused ones.
    r.skip(4);
    r.u32(); // serial
    const auto count = r.u32();
    if (!count)
        return std::nullopt;
    QHash<QString, QVariant> out;
    // Any truncated or unknown entry rejects the whole blob instead of returning what was read so
    // far. A repeated name keeps the later value.
    for (quint32 i = 0; i < *count; ++i) {
        const auto type = r.u8();
        if (!type || !r.skip(1))
            return std::nullopt;
        const auto nameLength = r.u16();
        if (!nameLength)
            return std::nullopt;
        const auto name = r.bytes(*nameLength);
        if (!name || !r.skip(Reader::pad4(*nameLength)) || !r.u32()) // last-change serial
            return std::nullopt;
        const QString key = QString::fromUtf8(*name);
        switch (*type) {
        case 0: { // integer
            const auto v = r.u32();
            if (!v)
                return std::nullopt;
            // Read as unsigned, then reinterpreted as signed 32-bit, so 0xFFFFFFFF becomes −1.
            out.insert(key, qint64(qint32(*v)));
            break;
        }
        case 1: { // string
            const auto length = r.u32();
            // A length beyond the whole blob is rejected before the conversion to qsizetype.
            if (!length || *length > quint32(blob.size()))
                return std::nullopt;
            const auto text = r.bytes(qsizetype(*length));
            if (!text || !r.skip(Reader::pad4(qsizetype(*length))))
                return std::nullopt;
            out.insert(key, QString::fromUtf8(*text));
            break;
        }
        case 2: { // colour: red, blue, green, alpha as 16-bit values
            const auto red = r.u16(), blue = r.u16(), green = r.u16(), alpha = r.u16();
            if (!red || !blue || !green || !alpha)
                return std::nullopt;
            // Read in the wire order above, then put back together as red, green, blue, alpha.
            out.insert(key, QColor::fromRgba64(*red, *green, *blue, *alpha));
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::optional<QHash<QString, QVariant>> XSettings::readCurrent()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *c = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int screen = 0;
    const QByteArray selectionName = "_XSETTINGS_S" + QByteArray::number(screen);
    auto intern = [c](const QByteArray &name) -> xcb_atom_t {
        auto *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    };
    Q_UNUSED(setup);
    const xcb_atom_t selection = intern(selectionName);
    // The settings property has this same atom as its type, and the property request below asks
    // for that type.
    const xcb_atom_t settingsAtom = intern("_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE || settingsAtom == XCB_ATOM_NONE)
        return std::nullopt;
    auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const xcb_window_t window = owner ? owner->owner : XCB_WINDOW_NONE;
    std::free(owner);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    // Settings blobs are small; 64 KiB words is far more than any manager writes.
    auto *prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, settingsAtom, settingsAtom, 0, 65536), nullptr);
    // A missing property still gives a reply with no data, which parse rejects as too short.
    if (!prop)
        return std::nullopt;
    // QByteArray copies the value here, so the reply can be freed before parsing.
    const QByteArray blob(static_cast<const char *>(xcb_get_property_value(prop)),
        xcb_get_property_value_length(prop));
    std::free(prop);
    return parse(blob);
}

XSettingsWatcher::XSettingsWatcher(QObject *parent) : QObject(parent)
{
    watchOwner();
    // The filter is installed only when a manager was found at construction.
    if (qGuiApp && m_owner)
        qGuiApp->installNativeEventFilter(this);
}

XSettingsWatcher::~XSettingsWatcher()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void XSettingsWatcher::watchOwner()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    auto intern = [c](const char *name) -> xcb_atom_t {
        auto *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    };
    const xcb_atom_t selection = intern("_XSETTINGS_S0");
    m_settingsAtom = intern("_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE)
        return;
    auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    m_owner = owner ? owner->owner : XCB_WINDOW_NONE;
    std::free(owner);
    if (m_owner == XCB_WINDOW_NONE)
        return;
    // Our own event mask on the manager's window; other clients' masks are unaffected.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Set from Qt's connection, so the events come through Qt's native event dispatch and reach
    // this filter.
    xcb_change_window_attributes(c, m_owner, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

bool XSettingsWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_owner)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (e->window == m_owner && e->atom == m_settingsAtom)
            QMetaObject::invokeMethod(this, &XSettingsWatcher::changed, Qt::QueuedConnection);
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (e->window == m_owner) {
            // The manager went away (or restarts): look for its successor a moment later.
            m_owner = 0;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    watchOwner();
                    emit changed();
                },
                Qt::QueuedConnection);
        }
    }
    // Always false, so the event still reaches Qt.
    return false;
}

} // namespace platform::x11
