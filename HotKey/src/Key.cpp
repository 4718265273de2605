/*
 * Keeps one table row per Key with its virtual key code, display text and the texts the parser
 * accepts, and answers every lookup from that table. Compile-time checks keep the rows in the
 * enum's declaration order, so a Key's value indexes its row directly, while the reverse lookups
 * scan the rows in order. Parsing uses a lower-cased word list built from the table on first use.
 */
#include "HotKey/src/Key.h"

#include <QStringList>

namespace hotkey {

namespace {

// One row of the key table. Every pointer refers to a string literal, so the rows can live in a
// constexpr array.
struct KeyInfo
{
    // Must equal the row's index, which tableInDeclarationOrder() enforces.
    Key key;
    // The code handed to the backend and stored in KeyCombo::carbonKeyCode.
    std::uint32_t code;
    // What keyDescription() returns. Several keys share one; keypad0 and zero both show "0".
    const char16_t *description;
    // Texts the parser accepts besides the description, lower case, '|'-separated.
    const char16_t *names;
};

// The parser also accepts the description of every key that lists it in `names`; keys whose
// description is shared (keypad, right-hand modifiers) or not accepted list only their names.
constexpr KeyInfo kKeys[] = {
    {Key::a, 0x00, u"A", u"a"},
    {Key::b, 0x0B, u"B", u"b"},
    {Key::c, 0x08, u"C", u"c"},
    {Key::d, 0x02, u"D", u"d"},
    {Key::e, 0x0E, u"E", u"e"},
    {Key::f, 0x03, u"F", u"f"},
    {Key::g, 0x05, u"G", u"g"},
    {Key::h, 0x04, u"H", u"h"},
    {Key::i, 0x22, u"I", u"i"},
    {Key::j, 0x26, u"J", u"j"},
    {Key::k, 0x28, u"K", u"k"},
    {Key::l, 0x25, u"L", u"l"},
    {Key::m, 0x2E, u"M", u"m"},
    {Key::n, 0x2D, u"N", u"n"},
    {Key::o, 0x1F, u"O", u"o"},
    {Key::p, 0x23, u"P", u"p"},
    {Key::q, 0x0C, u"Q", u"q"},
    {Key::r, 0x0F, u"R", u"r"},
    {Key::s, 0x01, u"S", u"s"},
    {Key::t, 0x11, u"T", u"t"},
    {Key::u, 0x20, u"U", u"u"},
    {Key::v, 0x09, u"V", u"v"},
    {Key::w, 0x0D, u"W", u"w"},
    {Key::x, 0x07, u"X", u"x"},
    {Key::y, 0x10, u"Y", u"y"},
    {Key::z, 0x06, u"Z", u"z"},
    {Key::zero, 0x1D, u"0", u"zero|0"},
    {Key::one, 0x12, u"1", u"one|1"},
    {Key::two, 0x13, u"2", u"two|2"},
    {Key::three, 0x14, u"3", u"three|3"},
    {Key::four, 0x15, u"4", u"four|4"},
    {Key::five, 0x17, u"5", u"five|5"},
    {Key::six, 0x16, u"6", u"six|6"},
    {Key::seven, 0x1A, u"7", u"seven|7"},
    {Key::eight, 0x1C, u"8", u"eight|8"},
    {Key::nine, 0x19, u"9", u"nine|9"},
    {Key::period, 0x2F, u".", u"period|."},
    {Key::quote, 0x27, u"\"", u"quote|\""},
    {Key::rightBracket, 0x1E, u"]", u"rightbracket|]"},
    {Key::semicolon, 0x29, u";", u"semicolon|;"},
    {Key::slash, 0x2C, u"/", u"slash|/"},
    {Key::backslash, 0x2A, u"\\", u"backslash|\\"},
    {Key::comma, 0x2B, u",", u"comma|,"},
    {Key::equal, 0x18, u"=", u"equal|="},
    {Key::grave, 0x32, u"`", u"grave|`|\u02CB|\uFF40"},
    {Key::leftBracket, 0x21, u"[", u"leftbracket|["},
    {Key::minus, 0x1B, u"-", u"minus|-"},
    {Key::space, 0x31, u"\u2423", u"space| |\u2423"},
    {Key::tab, 0x30, u"\u21E5", u"tab|\t|\u21E5"},
    {Key::return_, 0x24, u"\u21A9\uFE0E", u"return|\r|\u21A9\uFE0E|\u23CE|\u2B90"},
    {Key::command, 0x37, u"\u2318", u"command|\u2318|\uF8FF"},
    {Key::rightCommand, 0x36, u"\u2318", u"rightcommand"},
    {Key::option, 0x3A, u"\u2325", u"option|\u2325"},
    {Key::rightOption, 0x3D, u"\u2325", u"rightoption"},
    {Key::control, 0x3B, u"\u2303", u"control|\u2303"},
    {Key::rightControl, 0x3E, u"\u2303", u"rightcontrol"},
    {Key::shift, 0x38, u"\u21E7", u"shift|\u21E7"},
    {Key::rightShift, 0x3C, u"\u21E7", u"rightshift"},
    {Key::function, 0x3F, u"fn", u"function|fn"},
    {Key::capsLock, 0x39, u"\u21EA", u"capslock|\u21EA"},
    {Key::pageUp, 0x74, u"\u21DE", u"pageup|\u21DE"},
    {Key::pageDown, 0x79, u"\u21DF", u"pagedown|\u21DF"},
    {Key::home, 0x73, u"\u2196", u"home|\u2196"},
    {Key::end, 0x77, u"\u2198", u"end|\u2198"},
    {Key::upArrow, 0x7E, u"\u2191", u"uparrow|\u2191"},
    {Key::rightArrow, 0x7C, u"\u2192", u"rightarrow|\u2192"},
    {Key::downArrow, 0x7D, u"\u2193", u"downarrow|\u2193"},
    {Key::leftArrow, 0x7B, u"\u2190", u"leftarrow|\u2190"},
    {Key::f1, 0x7A, u"\uF860F1", u"f1|\uF860f1"},
    {Key::f2, 0x78, u"\uF860F2", u"f2|\uF860f2"},
    {Key::f3, 0x63, u"\uF860F3", u"f3|\uF860f3"},
    {Key::f4, 0x76, u"\uF860F4", u"f4|\uF860f4"},
    {Key::f5, 0x60, u"\uF860F5", u"f5|\uF860f5"},
    {Key::f6, 0x61, u"\uF860F6", u"f6|\uF860f6"},
    {Key::f7, 0x62, u"\uF860F7", u"f7|\uF860f7"},
    {Key::f8, 0x64, u"\uF860F8", u"f8|\uF860f8"},
    {Key::f9, 0x65, u"\uF860F9", u"f9|\uF860f9"},
    {Key::f10, 0x6D, u"\uF861F10", u"f10|\uF861f10"},
    {Key::f11, 0x67, u"\uF861F11", u"f11|\uF861f11"},
    {Key::f12, 0x6F, u"\uF861F12", u"f12|\uF861f12"},
    {Key::f13, 0x69, u"\uF861F13", u"f13|\uF861f13"},
    {Key::f14, 0x6B, u"\uF861F14", u"f14|\uF861f14"},
    {Key::f15, 0x71, u"\uF861F15", u"f15|\uF861f15"},
    {Key::f16, 0x6A, u"\uF861F16", u"f16|\uF861f16"},
    {Key::f17, 0x40, u"\uF861F17", u"f17|\uF861f17"},
    {Key::f18, 0x4F, u"\uF861F18", u"f18|\uF861f18"},
    {Key::f19, 0x50, u"\uF861F19", u"f19|\uF861f19"},
    {Key::f20, 0x5A, u"\uF861F20", u"f20|\uF861f20"},
    {Key::keypad0, 0x52, u"0", u"keypad0"},
    {Key::keypad1, 0x53, u"1", u"keypad1"},
    {Key::keypad2, 0x54, u"2", u"keypad2"},
    {Key::keypad3, 0x55, u"3", u"keypad3"},
    {Key::keypad4, 0x56, u"4", u"keypad4"},
    {Key::keypad5, 0x57, u"5", u"keypad5"},
    {Key::keypad6, 0x58, u"6", u"keypad6"},
    {Key::keypad7, 0x59, u"7", u"keypad7"},
    {Key::keypad8, 0x5B, u"8", u"keypad8"},
    {Key::keypad9, 0x5C, u"9", u"keypad9"},
    {Key::keypadClear, 0x47, u"\u2327", u"keypadclear|\u2327"},
    {Key::keypadDecimal, 0x41, u".", u"keypaddecimal"},
    {Key::keypadDivide, 0x4B, u"/", u"keypaddivide"},
    {Key::keypadEnter, 0x4C, u"\u21A9\uFE0E", u"keypadenter"},
    {Key::keypadEquals, 0x51, u"=", u"keypadequals"},
    {Key::keypadMinus, 0x4E, u"-", u"keypadminus"},
    {Key::keypadMultiply, 0x43, u"\U0001D5D1", u"keypadmultiply"},
    {Key::keypadPlus, 0x45, u"+", u"keypadplus"},
    {Key::escape, 0x35, u"\u238B", u"escape|\u238B"},
    {Key::delete_, 0x33, u"\u232B", u"delete|\u232B"},
    {Key::forwardDelete, 0x75, u"\u2326", u"forwarddelete|\u2326"},
    {Key::help, 0x72, u"?\u20DD", u"help|?\u20DD"},
    {Key::volumeUp, 0x48, u"\U0001F50A", u"volumeup|\U0001F50A"},
    {Key::volumeDown, 0x49, u"\U0001F509", u"volumedown|\U0001F509"},
    {Key::mute, 0x4A, u"\U0001F507", u"mute|\U0001F507"},
};
// The row count must match kKeyCount, so adding a key means changing the enum, the constant and
// this table together.
static_assert(std::size(kKeys) == kKeyCount);

// Evaluated at compile time: row i must hold the key whose value is i, which lets info() index
// without searching.
constexpr bool tableInDeclarationOrder()
{
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
        if (std::size_t(kKeys[i].key) != i)
            return false;
    return true;
}
static_assert(tableInDeclarationOrder());

// Indexes the table by the enum's value, which the two checks above make valid for every declared
// Key.
const KeyInfo &info(Key key)
{
    return kKeys[std::size_t(key)];
}

// Lower-cased accepted texts per key, in table order, built once.
const std::vector<std::pair<Key, QStringList>> &vocabulary()
{
    // Built on the first call through a function-local static, which C++ initialises once even
    // with concurrent callers.
    static const std::vector<std::pair<Key, QStringList>> table = [] {
        std::vector<std::pair<Key, QStringList>> result;
        result.reserve(std::size(kKeys));
        for (const KeyInfo &k : kKeys) {
            QStringList names;
            // Each entry is lower-cased again, so it compares equal to the lowered input that
            // keyFromString() searches with.
            for (const QString &name : QString::fromUtf16(k.names).split(QLatin1Char('|')))
                names.append(name.toLower());
            // A lone "|" in the table would split into two empty entries; none uses it.
            result.emplace_back(k.key, names);
        }
        return result;
    }();
    return table;
}

} // namespace

// Copies the key column of the table. Because the table is in declaration order, the result is in
// the enum's order too.
const std::array<Key, kKeyCount> &allKeys()
{
    static const std::array<Key, kKeyCount> keys = [] {
        std::array<Key, kKeyCount> result {};
        for (std::size_t i = 0; i < kKeyCount; ++i)
            result[i] = kKeys[i].key;
        return result;
    }();
    return keys;
}

std::uint32_t carbonKeyCode(Key key)
{
    return info(key).code;
}

// Linear scan over the rows; the first row holding the code wins.
std::optional<Key> keyFromCarbonKeyCode(std::uint32_t code)
{
    for (const KeyInfo &k : kKeys)
        if (k.code == code)
            return k.key;
    return std::nullopt;
}

std::optional<Key> keyFromString(const QString &text)
{
    // Empty text is rejected up front, since no key lists an empty name.
    if (text.isEmpty())
        return std::nullopt;
    const QString lowered = text.toLower();
    // When several keys accept the same text, table order decides and the first match is returned.
    // Example: "Zero" lowers to "zero", found in the zero row, giving Key::zero; "0" also gives
    // Key::zero, because keypad0 accepts only "keypad0".
    for (const auto &[key, names] : vocabulary())
        if (names.contains(lowered))
            return key;
    return std::nullopt;
}

// A description does not always parse back to its own key: rightCommand shows the same glyph as
// command but accepts only "rightcommand", so parsing keyDescription(Key::rightCommand) gives
// Key::command.
QString keyDescription(Key key)
{
    return QString::fromUtf16(info(key).description);
}

} // namespace hotkey
