/*
 * Tests turning key codes into typed text. Keymaps are compiled through libxkbcommon from rule
 * names, and xkbKeyText is checked for case, layout, dead keys and groups. KeyboardLayout is
 * checked without an X server, and X11KeyboardLayout reads an Xvfb server's keymap and follows a
 * live change made with setxkbmap.
 */
#include "platform/desktop/KeyboardLayout.h"
#include "platform/KeyCodeTable.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/XkbKeyText.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QProcess>
#include <QSignalSpy>

namespace {

// Owns one xkb context and the keymap compiled from it. The destructor releases both, keymap
// first.
struct Keymap
{
    explicit Keymap(const char *layout, const char *variant = "")
    {
        // XKB_CONTEXT_NO_ENVIRONMENT_NAMES stops XKB_DEFAULT_* variables from changing the names
        // given below.
        context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        const xkb_rule_names names {"evdev", "pc105", layout, variant, ""};
        // This stays null when the rules or layout cannot be compiled, so the tests assert it
        // before use.
        keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~Keymap()
    {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
    // Maps the virtual code through the key-code table first. A code outside the table gives
    // nullopt without calling xkbKeyText.
    std::optional<QString> text(std::uint16_t virtualKeyCode, std::uint32_t group = 0) const
    {
        const auto x = platform::keycodes::xKeyCode(virtualKeyCode);
        return x ? platform::xkbKeyText(keymap, group, *x) : std::nullopt;
    }
    xkb_context *context = nullptr;
    xkb_keymap *keymap = nullptr;
};

constexpr std::uint16_t kA = 0x00, kZ = 0x06, kY = 0x10, kGrave = 0x32, kEqual = 0x18,
                        kLeftShift = 0x38, kSemicolon = 0x29, kOne = 0x12;

} // namespace

TEST(XkbKeyText, TypesWhatTheLayoutSaysInLowerCase)
{
    Keymap us("us");
    Keymap de("de");
    ASSERT_TRUE(us.keymap && de.keymap) << "xkb-data missing";
    // Each case compares a key's text on the "us" or "de" layout. On "de", the grave key is a dead
    // circumflex, whose text is its spacing "^".
    struct Case
    {
        const Keymap &map;
        std::uint16_t key;
        std::optional<QString> text;
    } cases[] = {
        {us, kA, QStringLiteral("a")}, // Caps Lock is on, yet lower case
        {us, kZ, QStringLiteral("z")}, {de, kZ, QStringLiteral("y")}, // German swaps Y and Z
        {de, kY, QStringLiteral("z")}, {de, kSemicolon, QStringLiteral("ö")},
        {us, kOne, QStringLiteral("1")},
        {us, platform::keycodes::kVirtualReturn, QStringLiteral("\r")},
        {us, kLeftShift, std::nullopt}, // a modifier types nothing
        {us, kGrave, QStringLiteral("`")}, {de, kGrave, QStringLiteral("^")}, // dead circumflex
        {de, kEqual, QStringLiteral("\u00B4")}, // dead acute
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.map.text(c.key), c.text) << "key " << c.key;
}

// X key codes 0 and 256 and a null keymap give nothing. So do virtual codes 0x80 and 0xFFFF, which
// the table does not map.
TEST(XkbKeyText, OutOfRangeKeysAndMissingKeymapsGiveNothing)
{
    Keymap us("us");
    EXPECT_FALSE(platform::xkbKeyText(us.keymap, 0, 0));
    EXPECT_FALSE(platform::xkbKeyText(us.keymap, 0, 255 + 1));
    EXPECT_FALSE(platform::xkbKeyText(nullptr, 0, 38));
    EXPECT_FALSE(us.text(0x80)) << "beyond the key-code table";
    EXPECT_FALSE(us.text(0xFFFF));
    // A group the keymap lacks falls back to the first.
    EXPECT_EQ(us.text(kA, 7), QStringLiteral("a"));
}

TEST(XkbKeyText, SecondGroupOfATwoLayoutKeymap)
{
    // "us,de" compiles two groups: group 0 is US and group 1 is German. So the same Z key types
    // "z" in group 0 and "y" in group 1.
    Keymap both("us,de");
    ASSERT_TRUE(both.keymap);
    EXPECT_EQ(both.text(kZ, 0), QStringLiteral("z"));
    EXPECT_EQ(both.text(kZ, 1), QStringLiteral("y"));
}

TEST(XkbKeyText, DeadKeysHaveSpacingCharacters)
{
    EXPECT_EQ(platform::spacingCharacterForDeadKey(XKB_KEY_dead_tilde), U'~');
    EXPECT_EQ(platform::spacingCharacterForDeadKey(XKB_KEY_dead_diaeresis), U'\u00A8');
    // A keysym that is not a dead key gives 0.
    EXPECT_EQ(platform::spacingCharacterForDeadKey(XKB_KEY_a), 0u);
}

TEST(KeyboardLayout, WithoutXNothingIsTyped)
{
    // The layout from KeyboardLayout::create is expected to report itself unavailable and to give
    // no text, even for X code 38.
    auto layout = platform::KeyboardLayout::create();
    EXPECT_FALSE(layout->isAvailable());
    EXPECT_FALSE(layout->textForKeyCode(38));
}

TEST(X11KeyboardLayout, ReadsTheServersKeymap)
{
    auto layout = platform::X11KeyboardLayout::create();
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->isAvailable());
    // Xvfb starts with a US keymap.
    EXPECT_EQ(layout->textForKeyCode(*platform::keycodes::xKeyCode(kA)), QStringLiteral("a"));
    EXPECT_FALSE(layout->textForKeyCode(*platform::keycodes::xKeyCode(kLeftShift)));
}

TEST(X11KeyboardLayout, FollowsAKeymapChange)
{
    QString display;
    // A private Xvfb is started so that switching its keymap to German touches no other test's
    // server.
    auto xvfb = testsupport::startXvfb({}, &display);
    ASSERT_TRUE(xvfb);
    auto layout = platform::X11KeyboardLayout::create(display.toLatin1());
    ASSERT_TRUE(layout);
    const std::uint8_t zKey = *platform::keycodes::xKeyCode(kZ);
    EXPECT_EQ(layout->textForKeyCode(zKey), QStringLiteral("z"));
    // The spy is attached before setxkbmap runs, so a layoutChanged sent during the change is
    // counted.
    QSignalSpy changed(layout.get(), &platform::KeyboardLayout::layoutChanged);
    QProcess setxkbmap;
    setxkbmap.start(
        QStringLiteral("setxkbmap"), {QStringLiteral("-display"), display, QStringLiteral("de")});
    ASSERT_TRUE(setxkbmap.waitForFinished(5000) && setxkbmap.exitCode() == 0)
        << "setxkbmap missing?";
    // The keymap update arrives asynchronously, so the test polls until the Z key types "y".
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return layout->textForKeyCode(zKey) == QStringLiteral("y"); }));
    EXPECT_GE(changed.count(), 1);
}
