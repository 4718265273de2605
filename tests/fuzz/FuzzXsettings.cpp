// XSETTINGS blobs: what parses holds only integers, texts and colours, and a blob written from
// those settings (in either byte order) parses to the same settings.
#include "tests/fuzz/FuzzTarget.h"

#include "platform/x11/XSettings.h"

#include <QColor>
#include <QRgba64>

namespace {

// Appends bytes in the chosen byte order: u16 and u32 are built from smaller writes, high half
// first when big-endian.
class Writer
{
public:
    explicit Writer(bool bigEndian) : m_big(bigEndian) { }
    void u8(quint8 v) { m_out += char(v); }
    void u16(quint16 v)
    {
        m_big ? (u8(v >> 8), u8(v)) : (u8(v), u8(v >> 8));
    }
    void u32(quint32 v)
    {
        m_big ? (u16(v >> 16), u16(v)) : (u16(v), u16(v >> 16));
    }
    void padded(const QByteArray &bytes)
    {
        m_out += bytes;
        // Zero-pads to a multiple of four: 5 bytes get 3, 8 bytes get none.
        m_out += QByteArray((4 - bytes.size() % 4) % 4, '\0');
    }
    QByteArray bytes() const { return m_out; }

private:
    bool m_big;
    QByteArray m_out;
};

QByteArray written(const QHash<QString, QVariant> &settings, bool bigEndian)
{
    Writer w(bigEndian);
    // The first byte marks the byte order, 1 for big-endian and 0 for little-endian.
    w.u8(bigEndian ? 1 : 0);
    w.u8(0);
    w.u16(0);
    w.u32(7); // serial
    w.u32(quint32(settings.size()));
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // Type code from the variant: 0 for LongLong, 1 for QString, 2 for anything else, which is
        // written as a colour.
        const int type = it.value().typeId() == QMetaType::LongLong ? 0
            : it.value().typeId() == QMetaType::QString             ? 1
                                                                    : 2;
        w.u8(quint8(type));
        w.u8(0);
        w.u16(quint16(name.size()));
        w.padded(name);
        w.u32(0); // last-change serial
        if (type == 0) {
            // The value goes out as 32 bits, which is why parsed integers are checked against the
            // int32 range.
            w.u32(quint32(it.value().toLongLong()));
        } else if (type == 1) {
            const QByteArray text = it.value().toString().toUtf8();
            w.u32(quint32(text.size()));
            w.padded(text);
        } else {
            const QRgba64 c = it.value().value<QColor>().rgba64();
            w.u16(c.red());
            w.u16(c.blue());
            w.u16(c.green());
            w.u16(c.alpha());
        }
    }
    return w.bytes();
}

} // namespace

LUMARO_FUZZ_TARGET(xsettings)
{
    const auto settings = platform::x11::XSettings::parse(input);
    // Inputs that do not parse are not checked further.
    if (!settings)
        return;
    for (auto it = settings->begin(); it != settings->end(); ++it) {
        const int type = it.value().typeId();
        FUZZ_CHECK(type == QMetaType::LongLong || type == QMetaType::QString
            || type == QMetaType::QColor);
        if (type == QMetaType::LongLong)
            FUZZ_CHECK(it.value().toLongLong() >= INT32_MIN && it.value().toLongLong() <= INT32_MAX);
        // Names are written with a 16-bit length, so a longer name could not be written back.
        FUZZ_CHECK(it.key().toUtf8().size() <= 0xFFFF);
    }
    for (bool bigEndian : {false, true}) {
        const auto again = platform::x11::XSettings::parse(written(*settings, bigEndian));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(*again == *settings);
    }
}
