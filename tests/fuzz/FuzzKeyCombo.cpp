// Hot-key combinations from stored dictionaries, key names and key codes. A dictionary that
// reads gives a combination whose own dictionary reads the same; every decoded key or code maps
// back to where it came from.
#include "tests/fuzz/FuzzTarget.h"

#include "HotKey/src/Key.h"
#include "HotKey/src/KeyCombo.h"
#include "platform/KeyCodeTable.h"

#include <QtEndian>

#include <cstring>

namespace {

// A dictionary entry of the kind the first byte picks, from the next eight bytes.
QVariant entry(const QByteArray &input, qsizetype at)
{
    if (input.size() < at + 9)
        return {};
    quint64 raw = 0;
    std::memcpy(&raw, input.constData() + at + 1, 8);
    raw = qFromLittleEndian(raw);
    switch (quint8(input.at(at)) % 8) {
    case 0:
        return {};
    case 1:
        return QVariant::fromValue(qint32(raw));
    case 2:
        return QVariant::fromValue(quint32(raw));
    case 3:
        return QVariant::fromValue(qint64(raw));
    case 4:
        return QVariant::fromValue(quint64(raw));
    case 5:
        return QVariant::fromValue(qint16(raw));
    case 6:
        return QVariant::fromValue(double(qint64(raw)));
    default:
        return QVariant::fromValue(QString::number(raw));
    }
}

std::optional<quint64> wholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return v.toLongLong() < 0 ? std::nullopt : std::optional<quint64>(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toULongLong();
    default:
        return std::nullopt;
    }
}

} // namespace

LUMARO_FUZZ_TARGET(key_combo)
{
    using namespace hotkey;

    // KeyCombo::fromDictionary
    QVariantMap dictionary;
    const QVariant code = entry(input, 0);
    const QVariant modifiers = entry(input, 9);
    if (code.isValid())
        dictionary.insert(QStringLiteral("keyCode"), code);
    if (modifiers.isValid())
        dictionary.insert(QStringLiteral("modifiers"), modifiers);
    const auto combo = KeyCombo::fromDictionary(dictionary);
    const auto codeNumber = wholeNumber(code);
    const auto modifierNumber = wholeNumber(modifiers);
    const bool fits = codeNumber && *codeNumber <= 0xFFFFFFFFu && modifierNumber
        && *modifierNumber <= 0xFFFFFFFFu;
    FUZZ_CHECK(combo.has_value() == fits);
    if (combo) {
        FUZZ_CHECK(combo->carbonKeyCode == *codeNumber);
        FUZZ_CHECK(combo->carbonModifiers == *modifierNumber);
        FUZZ_CHECK(KeyCombo::fromDictionary(combo->dictionary()) == combo);
        // The description is modifier glyphs, then the key's text when the code names one.
        if (const auto key = combo->key())
            FUZZ_CHECK(combo->description().endsWith(keyDescription(*key)));
    }

    // Key codes, both tables.
    if (input.size() >= 4) {
        const quint32 raw = qFromLittleEndian<quint32>(input.constData());
        if (const auto key = keyFromCarbonKeyCode(raw))
            FUZZ_CHECK(carbonKeyCode(*key) == raw);
        if (const auto x = platform::keycodes::xKeyCode(quint16(raw)))
            FUZZ_CHECK(platform::keycodes::virtualKeyCode(*x) == quint16(raw));
        if (const auto v = platform::keycodes::virtualKeyCode(quint8(raw)))
            FUZZ_CHECK(platform::keycodes::xKeyCode(*v) == quint8(raw));
    }

    // Key names: the rest of the input as text.
    const QString text = QString::fromUtf8(input.mid(18));
    if (const auto key = keyFromString(text)) {
        FUZZ_CHECK(!text.isEmpty());
        FUZZ_CHECK(keyFromCarbonKeyCode(carbonKeyCode(*key)) == key);
        FUZZ_CHECK(!keyDescription(*key).isEmpty());
        FUZZ_CHECK_MSG(keyFromString(text.toUpper()) == key, text);
    }
}
