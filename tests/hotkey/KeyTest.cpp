/*
 * Tests the key table, modifier flags and KeyCombo: each Key maps to one carbon key code and back,
 * names and symbols parse to keys, keys and modifiers render as symbol descriptions, and combos
 * convert to and from dictionaries and Qt menu shortcuts. The expected tables pin exact codes,
 * strings and orders.
 */
#include "HotKey/src/Key.h"
#include "HotKey/src/KeyCombo.h"
#include "HotKey/src/ModifierFlags.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <set>

using namespace hotkey;

namespace {

// Builds a one-code-point string, needed for characters above U+FFFF that take two UTF-16 units.
QString fromUcs4(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

TEST(KeyTable, CodesAreUniqueAndBelow127)
{
    std::set<std::uint32_t> codes;
    for (const Key key : allKeys()) {
        EXPECT_LE(carbonKeyCode(key), 126u);
        codes.insert(carbonKeyCode(key));
    }
    // The set holds each code once, so its size equals kKeyCount only if no two keys share a code.
    EXPECT_EQ(codes.size(), kKeyCount);
}

TEST(KeyTable, KnownCodes)
{
    const std::pair<Key, std::uint32_t> cases[] = {
        {Key::a, 0x00},
        {Key::s, 0x01},
        {Key::q, 0x0C},
        {Key::m, 0x2E},
        {Key::one, 0x12},
        {Key::zero, 0x1D},
        {Key::delete_, 0x33},
        {Key::forwardDelete, 0x75},
        {Key::f1, 0x7A},
        {Key::f12, 0x6F},
        {Key::return_, 0x24},
        {Key::space, 0x31},
        {Key::leftArrow, 0x7B},
        {Key::upArrow, 0x7E},
        {Key::function, 0x3F},
        {Key::f17, 0x40},
        {Key::keypad0, 0x52},
        {Key::keypad9, 0x5C},
        {Key::mute, 0x4A},
        {Key::escape, 0x35},
    };
    for (const auto &[key, code] : cases)
        EXPECT_EQ(carbonKeyCode(key), code) << keyDescription(key).toStdString();
}

TEST(KeyTable, CodeLookupIsTheExactInverseOverTheWholeRange)
{
    // Codes in 0..126 that no key uses; every other code in that range must map to a key whose
    // code is the same, and 127 and above map to nothing.
    const std::set<std::uint32_t> unassigned
        = {10, 52, 66, 68, 70, 77, 93, 94, 95, 102, 104, 108, 110, 112};
    for (std::uint32_t code = 0; code < 128; ++code) {
        const auto key = keyFromCarbonKeyCode(code);
        if (code > 126 || unassigned.count(code)) {
            EXPECT_FALSE(key) << code;
        } else {
            ASSERT_TRUE(key) << code;
            EXPECT_EQ(carbonKeyCode(*key), code);
        }
    }
    EXPECT_FALSE(keyFromCarbonKeyCode(0xFFFFFFFFu));
    EXPECT_EQ(keyFromCarbonKeyCode(0x7A), Key::f1);
}

TEST(KeyTable, ParsesTexts)
{
    // Matching ignores case ("f11", "rightcommand") and takes a name or a character for the same
    // key ("7" and "seven"), but rejects other multi-character text, spaces around a name and "+".
    const std::pair<QString, std::optional<Key>> cases[] = {
        {"F12", Key::f12},
        {"f11", Key::f11},
        {"M", Key::m},
        {"RightBracket", Key::rightBracket},
        {"", std::nullopt},
        {"ab", std::nullopt},
        {" m", std::nullopt}, // no trimming
        {"7", Key::seven},
        {"seven", Key::seven},
        {"/", Key::slash},
        {".", Key::period},
        {"keypad7", Key::keypad7},
        {"+", std::nullopt},
        {fromUcs4(0x1D5D1), std::nullopt},
        {"\u02CB", Key::grave},
        {"\uFF40", Key::grave},
        {"`", Key::grave},
        {"\r", Key::return_},
        {"\u23CE", Key::return_},
        {"\u2B90", Key::return_},
        {"\t", Key::tab},
        {" ", Key::space},
        {"\u2318", Key::command},
        {"\uF8FF", Key::command},
        {"rightcommand", Key::rightCommand},
        {"fn", Key::function},
        {"Function", Key::function},
        {"?\u20DD", Key::help},
        {"\u2191", Key::upArrow},
        {"PageDown", Key::pageDown},
        {"\uF861F20", Key::f20},
        {"\uF860F3", Key::f3},
        {"keypadPlus", Key::keypadPlus},
        {"\u2327", Key::keypadClear},
        {fromUcs4(0x1F50A), Key::volumeUp},
        {"\\", Key::backslash},
        {"\"", Key::quote},
    };
    // Several different texts can name one key: three characters all give grave, and three give
    // return.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(keyFromString(text), expected) << text.toStdString();
}

TEST(KeyTable, DescriptionsRoundTripExceptKeypadAndRightModifiers)
{
    // These keys describe with the same text as another key, e.g. keypad5 as "5", which parses to
    // the main-row digit as "7" does, so their round trip must land on a different key.
    const std::set<Key> exceptions = {
        Key::keypad0,
        Key::keypad1,
        Key::keypad2,
        Key::keypad3,
        Key::keypad4,
        Key::keypad5,
        Key::keypad6,
        Key::keypad7,
        Key::keypad8,
        Key::keypad9,
        Key::keypadDecimal,
        Key::keypadDivide,
        Key::keypadEnter,
        Key::keypadEquals,
        Key::keypadMinus,
        Key::keypadMultiply,
        Key::keypadPlus,
        Key::rightCommand,
        Key::rightOption,
        Key::rightControl,
        Key::rightShift,
    };
    // Every other key must parse back from its own description.
    for (const Key key : allKeys()) {
        if (exceptions.count(key))
            EXPECT_NE(keyFromString(keyDescription(key)), key) << int(key);
        else
            EXPECT_EQ(keyFromString(keyDescription(key)), key) << keyDescription(key).toStdString();
    }
}

TEST(KeyTable, Descriptions)
{
    // Return and keypadEnter share one description, and function keys take a different leading
    // character for one-digit and two-digit numbers, as F9 and F10 show.
    const std::pair<Key, QString> cases[] = {
        {Key::a, "A"},
        {Key::keypad5, "5"},
        {Key::quote, "\""},
        {Key::space, "\u2423"},
        {Key::return_, "\u21A9\uFE0E"},
        {Key::keypadEnter, "\u21A9\uFE0E"},
        {Key::function, "fn"},
        {Key::keypadMultiply, fromUcs4(0x1D5D1)},
        {Key::help, "?\u20DD"},
        {Key::mute, fromUcs4(0x1F507)},
        {Key::f9, "\uF860F9"},
        {Key::f10, "\uF861F10"},
    };
    for (const auto &[key, text] : cases)
        EXPECT_EQ(keyDescription(key), text);
}

TEST(ModifierFlags, CarbonConversionKeepsOnlyTheFourModifiers)
{
    using namespace modifier;
    // Only command, shift, option and control reach the carbon flags: Command plus Shift gives
    // 0x300, all four give 0x1B00.
    EXPECT_EQ(carbonFlags(kCommand | kShift), 0x300u);
    EXPECT_EQ(carbonFlags(kCapsLock), 0u);
    EXPECT_EQ(carbonFlags(kCapsLock | kFunction | kNumericPad | kHelp | 0x1), 0u);
    EXPECT_EQ(carbonFlags(kCommand | kShift | kOption | kControl), 0x1B00u);
    EXPECT_EQ(
        modifierFlagsFromCarbon(0x1B00 | 0x1 | 0x400), kCommand | kShift | kOption | kControl);
    // Descriptions list modifiers in the order control, option, shift, command.
    EXPECT_EQ(modifierFlagsDescription(kCommand | kShift | kOption | kControl),
        "\u2303\u2325\u21E7\u2318");
    EXPECT_EQ(modifierFlagsDescription(0), "");
}

TEST(KeyCombo, FromKeyAndModifiers)
{
    const KeyCombo combo(Key::m, modifier::kCommand | modifier::kShift);
    EXPECT_EQ(combo.carbonKeyCode, 0x2Eu);
    EXPECT_EQ(combo.carbonModifiers, 0x300u);
    EXPECT_EQ(combo.description(), "\u21E7\u2318M");
    // Caps lock is dropped when a combo is built from modifier flags.
    EXPECT_EQ(KeyCombo(Key::m, modifier::kCapsLock).carbonModifiers, 0u);
    // Code 10 has no key, so only the modifier symbol shows and key() is empty.
    EXPECT_EQ(KeyCombo(10, carbon::kCmdKey).description(), "\u2318");
    EXPECT_FALSE(KeyCombo(10, 0).key());

    KeyCombo edited(Key::a, 0);
    edited.setKey(std::nullopt);
    EXPECT_EQ(edited.carbonKeyCode, 0u);
    edited.setKey(Key::f5);
    EXPECT_EQ(edited.key(), Key::f5);
    edited.carbonModifiers = 0x1 | carbon::kOptionKey; // other bits pass through when set directly
    // modifiers() reads back only the known bits, so the stray 0x1 is not reported.
    EXPECT_EQ(edited.modifiers(), modifier::kOption);
    edited.setModifiers(modifier::kControl | modifier::kCapsLock);
    EXPECT_EQ(edited.carbonModifiers, carbon::kControlKey);
}

TEST(KeyCombo, DictionaryRoundTripAndBadInput)
{
    const KeyCombo combo(Key::f12, modifier::kControl | modifier::kOption);
    const QVariantMap dictionary = combo.dictionary();
    // The dictionary holds exactly keyCode and modifiers, with the code stored as a 64-bit
    // integer.
    EXPECT_EQ(dictionary.size(), 2);
    EXPECT_EQ(dictionary.value("keyCode").typeId(), QMetaType::LongLong);
    EXPECT_EQ(KeyCombo::fromDictionary(dictionary), combo);

    // Rejected: either field missing, a code given as text, double or bool, a negative code, and a
    // code beyond 32 bits.
    const QVariantMap bad[] = {
        {},
        {{"keyCode", 1}},
        {{"modifiers", 1}},
        {{"keyCode", "1"}, {"modifiers", 0}},
        {{"keyCode", 1.0}, {"modifiers", 0}},
        {{"keyCode", true}, {"modifiers", 0}},
        {{"keyCode", qint64(-1)}, {"modifiers", 0}},
        {{"keyCode", qint64(1) << 40}, {"modifiers", 0}},
    };
    for (const QVariantMap &entry : bad)
        EXPECT_FALSE(KeyCombo::fromDictionary(entry));
    // Plain int values are accepted, and the modifiers are kept as the given carbon bits.
    EXPECT_EQ(KeyCombo::fromDictionary({{"keyCode", 3}, {"modifiers", 0x100}}), KeyCombo(3, 0x100));
}

TEST(KeyCombo, StandardCombinations)
{
    const auto combos = KeyCombo::standardKeyCombos();
    // The standard list has a fixed length and order; the joined descriptions below pin every
    // entry, from ⌘, first to ⇧⌘/ last.
    ASSERT_EQ(combos.size(), 46u);
    EXPECT_EQ(combos.front(), KeyCombo(Key::comma, modifier::kCommand));
    EXPECT_EQ(combos[2], KeyCombo(Key::h, modifier::kOption | modifier::kCommand));
    EXPECT_EQ(
        combos[17], KeyCombo(Key::v, modifier::kOption | modifier::kShift | modifier::kCommand));
    EXPECT_EQ(combos[39], KeyCombo(Key::c, modifier::kControl | modifier::kCommand));
    EXPECT_EQ(combos[44], KeyCombo(Key::m, modifier::kCommand));
    EXPECT_EQ(combos.back(), KeyCombo(Key::slash, modifier::kShift | modifier::kCommand));
    QStringList descriptions;
    for (const KeyCombo &combo : combos)
        descriptions << combo.description();
    EXPECT_EQ(descriptions.join(' '),
        QString::fromUtf8("⌘, ⌘H ⌥⌘H ⌘Q ⌘N ⌘O ⌘W ⌘S ⇧⌘S ⌘R ⇧⌘P ⌘P ⌘Z ⇧⌘Z ⌘X ⌘C ⌘V ⌥⇧⌘V ⌘A "
                          "⌘F ⌥⌘F ⌘G ⇧⌘G ⌘E ⌘J ⇧⌘; ⌘; ⌘T ⌘B ⌘I ⌘U ⇧⌘= ⌘- ⇧⌘C ⌥⌘C ⌥⌘V "
                          "⇧⌘[ ⇧⌘\\ ⇧⌘] ⌃⌘C ⌃⌘V ⌥⌘T ⌃⌘S ⌃⌘F ⌘M ⇧⌘/"));
}

TEST(KeyCombo, MenuShortcutsDepthFirst)
{
    // Built so the walk's order shows: a top action, one without shortcut, a submenu whose own
    // action has a shortcut, its child, and a shortcut with no matching key.
    QMenu top;
    QAction *quit = top.addAction("Quit");
    quit->setShortcut(QKeySequence(Qt::META | Qt::Key_Q));
    top.addAction("No shortcut");
    QMenu *sub = top.addMenu("Sub");
    sub->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F5));
    sub->addAction("Copy")->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_C));
    top.addAction("Plus")->setShortcut(QKeySequence(Qt::Key_Plus)); // no key for "+"

    const auto combos = KeyCombo::mainMenuKeyCombos(&top);
    // The submenu's own shortcut comes before its child, and actions without a shortcut or key are
    // skipped; META maps to kCommand, and CTRL plus ALT map to control plus option.
    ASSERT_EQ(combos.size(), 3u);
    EXPECT_EQ(combos[0], KeyCombo(Key::q, modifier::kCommand));
    EXPECT_EQ(combos[1], KeyCombo(Key::f5, modifier::kControl | modifier::kOption));
    EXPECT_EQ(combos[2], KeyCombo(Key::c, modifier::kShift));
    EXPECT_TRUE(KeyCombo::mainMenuKeyCombos(nullptr).empty());
    EXPECT_TRUE(KeyCombo::systemKeyCombos().empty());
}
