/*
 * Tests reading and writing the cursor's stored settings through a platform::UserDefaults store.
 * Each enum setting is read by loadSetting under its EnumTraits key. An empty store or a value of
 * the wrong kind gives the default silently; a value of the right kind that matches no case gives
 * the default and one Fault line, collected by LogCapture. Around that, the tests cover boolean
 * flags read by loadFlag, saved raw values read back, compile-time case lists and raw conversions,
 * magnifier capture edges, scale titles, and how flags words match each magnifier key.
 */
#include "engine/src/CursorSettings.h"

#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace lumaro;
using platform::testing::LogCapture;

namespace {

// The same category name is used below to filter captured messages, so faults only count if
// loadSetting logs them through this logger.
const platform::Logger kLog(QStringLiteral("CursorModel"));

// One row of a loader table: the value put in the store, the case loadSetting must return, and the
// fault text it must log.
template<typename E>
struct LoadCase
{
    QVariant stored;
    E expected;
    // Null requires that no Fault message is logged at all; otherwise exactly this one line must
    // be logged, byte for byte.
    const char *fault; // expected fault line, or null
};

// Each row gets its own store and its own LogCapture, so a fault logged for one row cannot be
// counted against the next. The last check expects the stored object still to equal
// normalized(c.stored), so a row also fails if loading rewrites or clears the key.
template<typename E>
void expectLoads(const std::vector<LoadCase<E>> &cases)
{
    for (const auto &c : cases) {
        platform::UserDefaults defaults;
        defaults.set(QString::fromLatin1(EnumTraits<E>::key), c.stored);
        LogCapture log;
        // The key and the stored value's text are streamed into the message so a failure names its
        // row.
        EXPECT_EQ(loadSetting<E>(defaults, kLog), c.expected)
            << EnumTraits<E>::key << " " << c.stored.toString().toStdString();
        // Only Fault-level messages of the CursorModel category are compared; messages at other
        // levels pass unchecked.
        const QStringList faults
            = log.messages(QStringLiteral("CursorModel"), platform::LogLevel::Fault);
        if (c.fault)
            EXPECT_EQ(faults, QStringList {QString::fromUtf8(c.fault)}) << EnumTraits<E>::key;
        else
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('|')).toStdString();
        // Reading never rewrites the stored value.
        EXPECT_EQ(defaults.object(QString::fromLatin1(EnumTraits<E>::key)),
            platform::UserDefaults::normalized(c.stored));
    }
}

// A missing key is not a fault: every loader returns its default and the capture stays empty, with
// no records at any level. loadFlag takes its default from the third argument.
TEST(CursorSettings, NothingStoredGivesTheDefaults)
{
    platform::UserDefaults defaults;
    LogCapture log;
    EXPECT_EQ(loadSetting<CircleShape>(defaults, kLog), CircleShape::circle);
    EXPECT_EQ(loadSetting<CircleLength>(defaults, kLog), CircleLength::regular);
    EXPECT_EQ(loadSetting<CircleGlow>(defaults, kLog), CircleGlow::none);
    EXPECT_EQ(loadSetting<CircleBorderWidth>(defaults, kLog), CircleBorderWidth::medium);
    EXPECT_EQ(loadSetting<CircleStyle>(defaults, kLog), CircleStyle::solid);
    EXPECT_EQ(loadSetting<ClickBehavior>(defaults, kLog), ClickBehavior::displayAnimated);
    EXPECT_EQ(loadSetting<HideBehavior>(defaults, kLog), HideBehavior::whenResting);
    EXPECT_EQ(loadSetting<PulseBehavior>(defaults, kLog), PulseBehavior::never);
    EXPECT_EQ(loadSetting<MagnifierLength>(defaults, kLog), MagnifierLength::regular);
    EXPECT_EQ(loadSetting<MagnifyingScale>(defaults, kLog), MagnifyingScale::double_);
    EXPECT_EQ(loadSetting<MagnifyingQuality>(defaults, kLog), MagnifyingQuality::crisp);
    EXPECT_EQ(loadSetting<ModifierKey>(defaults, kLog), ModifierKey::function);
    EXPECT_TRUE(loadFlag(defaults, keys::kClickUsesPerspective, true));
    EXPECT_FALSE(loadFlag(defaults, keys::kMagnifierDisabled, false));
    EXPECT_TRUE(log.records().empty());
}

// For each setting: raw values that match a case, one value of the right kind that matches none
// (fault plus default), and values of the wrong kind (text, bool, or a real where an integer is
// stored) that give the default with no fault. Faults print integers as they are and reals with
// six decimals, so 121.0 appears as '121.000000'.
TEST(CursorSettings, LoaderTable)
{
    // Text is of the wrong kind for every loader in this table, so each row that uses it expects a
    // silent default.
    const QString text = QStringLiteral("large");
    expectLoads<CircleShape>({
        {qint64(0), CircleShape::circle, nullptr}, {qint64(3), CircleShape::square, nullptr},
        {qint64(1), CircleShape::squircle, nullptr},
        {qint64(4), CircleShape::circle,
            "CircleShape: Unable to determine circle shape for stored value '4'."},
        {text, CircleShape::circle, nullptr},
        {3.0, CircleShape::circle, nullptr}, // a real is not an integer: silent default
    });
    // Lengths are stored as reals and must match exactly: 120.0 gives regular, while 121.0, one
    // point off, logs a fault and also gives regular.
    expectLoads<CircleLength>({
        {120.0, CircleLength::regular, nullptr},
        {50.0, CircleLength::tiny, nullptr},
        {210.0, CircleLength::extraLarge, nullptr},
        {121.0, CircleLength::regular,
            "CircleLength: Unable to determine circle length for stored value '121.000000'."},
        {text, CircleLength::regular, nullptr},
        {true, CircleLength::regular, nullptr},
    });
    expectLoads<CircleGlow>({
        {14.0, CircleGlow::cyberpunk, nullptr},
        {5.0, CircleGlow::none,
            "CircleGlow: Unable to determine circle glow for stored value '5.000000'."},
    });
    expectLoads<CircleBorderWidth>({
        {7.0, CircleBorderWidth::thin, nullptr},
        {11.0, CircleBorderWidth::medium,
            "CircleBorderWidth: Unable to determine border width for stored value '11.000000'."},
    });
    expectLoads<CircleStyle>({
        {qint64(1), CircleStyle::dashed, nullptr},
        {qint64(2), CircleStyle::solid,
            "CircleStyle: Unable to determine circle style for stored value '2'."},
    });
    expectLoads<ClickBehavior>({
        {qint64(2), ClickBehavior::none, nullptr},
        {qint64(-1), ClickBehavior::displayAnimated,
            "ClickBehavior: Unable to determine behavior for stored value '-1'."},
    });
    expectLoads<HideBehavior>({
        {qint64(1), HideBehavior::whenMoving, nullptr},
        {qint64(9), HideBehavior::whenResting,
            "HideBehavior: Unable to determine behavior for stored value '9'."},
    });
    expectLoads<PulseBehavior>({
        {qint64(0), PulseBehavior::whenResting, nullptr},
        {qint64(2), PulseBehavior::never,
            "PulseBehavior: Unable to determine behavior for stored value '2'."},
        {text, PulseBehavior::never, nullptr},
    });
    expectLoads<MagnifierLength>({
        {310.0, MagnifierLength::large, nullptr},
        {300.0, MagnifierLength::regular,
            "MagnifierLength: Unable to determine length for stored value '300.000000'."},
    });
    // Scales also match exactly with no tolerance: 0.33 is triple, but 0.333 logs a fault and
    // falls back to double_.
    expectLoads<MagnifyingScale>({
        {0.33, MagnifyingScale::triple, nullptr},
        {0.05, MagnifyingScale::higgsBoson, nullptr},
        {0.333, MagnifyingScale::double_,
            "MagnifyingScale: Unable to determine scale for stored value '0.333000'."},
    });
    expectLoads<MagnifyingQuality>({
        {qint64(1), MagnifyingQuality::smooth, nullptr},
        {qint64(5), MagnifyingQuality::crisp,
            "MagnifyingQuality: Unable to determine quality for stored value '5'."},
    });
    // Both unsigned and signed 64-bit values are accepted for the key. A negative value (-5) falls
    // back silently, while 0x800000 logs a fault and is printed in decimal as 8388608.
    expectLoads<ModifierKey>({
        {quint64(0x42100), ModifierKey::controlRight, nullptr},
        {quint64(0x100), ModifierKey::up, nullptr},
        {qint64(0x80120), ModifierKey::optionLeft, nullptr},
        {quint64(0x800000), ModifierKey::function,
            "MagnifierKey: Unable to determine key for stored value '8388608'."},
        {qint64(-5), ModifierKey::function, nullptr},
        {text, ModifierKey::function, nullptr},
    });
}

// Only a stored bool replaces the default. The strings "no" and "yes" are not parsed, so each flag
// keeps its default, until a real false overrides the default of true.
TEST(CursorSettings, FlagsReadOnlyBooleans)
{
    platform::UserDefaults defaults;
    defaults.set(QString::fromLatin1(keys::kClickUsesPerspective), QStringLiteral("no"));
    defaults.set(QString::fromLatin1(keys::kMagnifierDisabled), QStringLiteral("yes"));
    EXPECT_TRUE(loadFlag(defaults, keys::kClickUsesPerspective, true));
    EXPECT_FALSE(loadFlag(defaults, keys::kMagnifierDisabled, false));
    defaults.set(QString::fromLatin1(keys::kClickUsesPerspective), false);
    EXPECT_FALSE(loadFlag(defaults, keys::kClickUsesPerspective, true));
}

// saveSetting stores each setting's raw value under its key with its own type (qint64, double,
// quint64). Loading those values back gives the saved cases and logs nothing at all.
TEST(CursorSettings, SavedRawValuesReadBackUnchanged)
{
    platform::UserDefaults defaults;
    saveSetting(defaults, CircleShape::square);
    saveSetting(defaults, MagnifyingScale::triple);
    saveSetting(defaults, ModifierKey::optionRight);
    EXPECT_EQ(defaults.object(QStringLiteral("circleShape")), QVariant(qint64(3)));
    EXPECT_EQ(defaults.object(QStringLiteral("magnifierScale")), QVariant(0.33));
    EXPECT_EQ(defaults.object(QStringLiteral("magnifierKey")), QVariant(quint64(0x80140)));
    LogCapture log;
    EXPECT_EQ(loadSetting<CircleShape>(defaults, kLog), CircleShape::square);
    EXPECT_EQ(loadSetting<MagnifyingScale>(defaults, kLog), MagnifyingScale::triple);
    EXPECT_EQ(loadSetting<ModifierKey>(defaults, kLog), ModifierKey::optionRight);
    EXPECT_TRUE(log.records().empty());
}

// allCases follows declaration order, not raw values: square is first and circle is at index 3.
// The static_asserts require rawValue, fromRaw and allCases to work at compile time; for an
// unknown raw value such as 151.0, fromRaw yields something that tests false.
TEST(CursorSettings, CaseListsKeepDeclarationOrder)
{
    constexpr auto shapes = allCases<CircleShape>();
    static_assert(shapes[0] == CircleShape::square && shapes[3] == CircleShape::circle);
    static_assert(rawValue(CircleShape::square) == 3);
    static_assert(fromRaw<CircleLength>(150.0) == CircleLength::medium);
    static_assert(!fromRaw<CircleLength>(151.0));
    // The rounded edge is checked against capturedEdge itself: small's exact 311.1269837220809
    // comes out as 311.
    EXPECT_EQ(roundedCapturedEdge(MagnifierLength::small), 311);
    EXPECT_EQ(roundedCapturedEdge(MagnifierLength::regular), 354);
    EXPECT_EQ(roundedCapturedEdge(MagnifierLength::medium), 396);
    EXPECT_EQ(roundedCapturedEdge(MagnifierLength::large), 438);
    EXPECT_DOUBLE_EQ(capturedEdge(MagnifierLength::small), 311.1269837220809);
}

// The title must end with a space and parenthesis, the factor, a hair space (U+200A) and the
// multiplication sign (U+00D7). The factor is written as 1.5 or 20, with no trailing zeros.
TEST(CursorSettings, ScaleTitleEndsInTheFactorAndSign)
{
    const QString t = title(MagnifyingScale::oneAndAHalf);
    EXPECT_TRUE(t.endsWith(QStringLiteral(" (1.5") + QChar(0x200A) + QChar(0x00D7) + u')'))
        << t.toStdString();
    EXPECT_TRUE(title(MagnifyingScale::higgsBoson)
                    .endsWith(QStringLiteral("20") + QChar(0x200A) + QChar(0x00D7) + u')'));
}

// The flags word of each held combination against each magnifier key.
TEST(CursorSettings, FlagsWordTable)
{
    // One flags word with its label and the expected flagsMatch result for each of the five keys
    // checked below.
    struct Case
    {
        std::uint64_t flags;
        const char *what;
        bool function, controlLeft, controlRight, optionLeft, optionRight;
    };
    // As the expected columns show, a single control key matches both controlLeft and
    // controlRight, and a single alt key matches both option keys. Two modifiers held together, or
    // an added shift, match no key, while the caps-lock rows match as their plain rows do.
    const Case cases[] = {
        {0x800100, "super", true, false, false, false, false},
        {0x40101, "left control", false, true, true, false, false},
        {0x42100, "right control", false, true, true, false, false},
        {0x42101, "both controls", false, false, false, false, false},
        {0x80120, "left alt", false, false, false, true, true},
        {0x80140, "right alt", false, false, false, true, true},
        {0x60103, "left control + left shift", false, false, false, false, false},
        {0x50101, "left control with caps lock on", false, true, true, false, false},
        {0x810100, "super with caps lock on", true, false, false, false, false},
        {0x840101, "super + control", false, false, false, false, false},
        {0x100, "nothing", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(flagsMatch(ModifierKey::function, c.flags), c.function) << c.what;
        EXPECT_EQ(flagsMatch(ModifierKey::controlLeft, c.flags), c.controlLeft) << c.what;
        EXPECT_EQ(flagsMatch(ModifierKey::controlRight, c.flags), c.controlRight) << c.what;
        EXPECT_EQ(flagsMatch(ModifierKey::optionLeft, c.flags), c.optionLeft) << c.what;
        EXPECT_EQ(flagsMatch(ModifierKey::optionRight, c.flags), c.optionRight) << c.what;
    }
    // flagsAreEmpty is checked apart from any key: more than one word counts as empty here, while
    // 0x20102 does not.
    EXPECT_TRUE(flagsAreEmpty(0x100));
    EXPECT_TRUE(flagsAreEmpty(0x10100));
    EXPECT_FALSE(flagsAreEmpty(0x20102));
}

} // namespace
