/*
 * Tests AppDisplayModeHelper and AppColorSchemePreferenceInfo against a fake presence, user
 * defaults and a temporary library bundle. Applying a display mode sets the activation policy,
 * regular when the dock shows and accessory otherwise, then activates only for modes with a
 * status-bar item. The presence makes windows skip the taskbar only while the policy is accessory
 * and a tray host is available. Raw values, the defaults key and symbol names are pinned. A
 * missing title falls back to the key with a marker suffix, and the system colour scheme follows
 * whether a global interface style is set at all.
 */
#include "LibraryBundleFixture.h"

#include "Kestrin/foundation/AppColorSchemePreference.h"
#include "Kestrin/foundation/AppDisplayModeHelper.h"

#include "platform/UserDefaults.h"
#include "platform/testing/FakeApplicationPresence.h"

#include <gtest/gtest.h>

using kestrin::AppDisplayMode;
using kestrin::AppDisplayModeHelper;
using platform::ActivationPolicy;
using Call = platform::testing::FakeApplicationPresence::Call;

namespace {

TEST(AppDisplayMode, ApplyingSetsThePolicyAndActivatesOnlyForTrayModes)
{
    struct Case
    {
        AppDisplayMode mode;
        std::vector<Call> expected;
    };
    // Each mode maps to an exact call sequence: dockOnly only sets the regular policy, while both
    // status-bar modes set a policy and then activate.
    const Case cases[] = {
        {AppDisplayMode::dockOnly, {{Call::SetPolicy, ActivationPolicy::regular, false}}},
        {AppDisplayMode::statusBarOnly,
            {{Call::SetPolicy, ActivationPolicy::accessory, false},
                {Call::Activate, ActivationPolicy::accessory, true}}},
        {AppDisplayMode::statusBarAndDock,
            {{Call::SetPolicy, ActivationPolicy::regular, false},
                {Call::Activate, ActivationPolicy::regular, true}}},
    };
    for (const auto &c : cases) {
        // Tags any failure with the mode's raw value, since the loop shares one test.
        SCOPED_TRACE(AppDisplayModeHelper::rawValue(c.mode));
        // A fresh fake for each case keeps its calls list limited to that case's calls.
        platform::testing::FakeApplicationPresence presence;
        AppDisplayModeHelper helper(presence);
        helper.applyDisplayMode(c.mode);
        EXPECT_EQ(presence.calls, c.expected);
    }
}

TEST(AppDisplayMode, RawValuesAndTable)
{
    EXPECT_EQ(AppDisplayModeHelper::fromRaw(0), AppDisplayMode::dockOnly);
    EXPECT_EQ(AppDisplayModeHelper::fromRaw(1), AppDisplayMode::statusBarOnly);
    EXPECT_EQ(AppDisplayModeHelper::fromRaw(2), AppDisplayMode::statusBarAndDock);
    // Raw values outside 0 to 2 give std::nullopt, not a clamped mode.
    EXPECT_EQ(AppDisplayModeHelper::fromRaw(3), std::nullopt);
    EXPECT_EQ(AppDisplayModeHelper::fromRaw(-1), std::nullopt);
    // The key and symbol name are pinned because stored defaults and the image catalogue refer to
    // them by these exact strings.
    EXPECT_EQ(AppDisplayModeHelper::appDisplayModeKey, "appDisplayMode");
    EXPECT_EQ(AppDisplayModeHelper::systemImageName(AppDisplayMode::statusBarAndDock),
        "menubar.dock.rectangle");
}

TEST(AppDisplayMode, TaskbarPresenceFollowsPolicyAndTrayHost)
{
    platform::testing::FakeApplicationPresence presence;
    AppDisplayModeHelper helper(presence);
    helper.applyDisplayMode(AppDisplayMode::statusBarOnly);
    // statusBarOnly sets the accessory policy, so while a tray host exists the windows leave the
    // taskbar.
    EXPECT_TRUE(presence.windowsSkipTaskbar());
    // No tray host: the program must stay reachable through the taskbar.
    presence.setStatusItemHostAvailable(false);
    // Losing the tray host alone brings the windows back to the taskbar, without a new mode being
    // applied.
    EXPECT_FALSE(presence.windowsSkipTaskbar());
    presence.setStatusItemHostAvailable(true);
    helper.applyDisplayMode(AppDisplayMode::statusBarAndDock);
    // statusBarAndDock uses the regular policy, so the windows stay on the taskbar.
    EXPECT_FALSE(presence.windowsSkipTaskbar());
}

TEST(AppDisplayMode, MissingTitleShowsTheMarker)
{
    // The temporary bundle defines only macos_dock. dockOnly gets the table's text, and
    // statusBarOnly shows its key with the ___not_localized suffix.
    kestrintest::TemporaryBundle lib;
    lib.table("en", "CommonLocalizable", "\"macos_dock\" = \"Taskbar\";\n");
    kestrintest::LibraryBundleScope scope(lib.bundle());
    EXPECT_EQ(AppDisplayModeHelper::title(AppDisplayMode::dockOnly), "Taskbar");
    EXPECT_EQ(AppDisplayModeHelper::title(AppDisplayMode::statusBarOnly),
        "macos_statusbar___not_localized");
}

TEST(AppColorSchemePreference, SystemFollowsThePresenceOfTheGlobalStyle)
{
    using kestrin::AppColorSchemePreference;
    using kestrin::AppColorSchemePreferenceInfo;
    using kestrin::ColorScheme;
    // Fresh defaults hold no global AppleInterfaceStyle, so system resolves to light.
    platform::UserDefaults defaults;
    EXPECT_EQ(AppColorSchemePreferenceInfo::colorScheme(AppColorSchemePreference::system, defaults),
        ColorScheme::light);
    // Any value makes system dark; only presence of the key matters.
    defaults.setGlobalValue("AppleInterfaceStyle", QStringLiteral("Anything"));
    EXPECT_EQ(AppColorSchemePreferenceInfo::colorScheme(AppColorSchemePreference::system, defaults),
        ColorScheme::dark);
    EXPECT_EQ(AppColorSchemePreferenceInfo::colorScheme(AppColorSchemePreference::light, defaults),
        ColorScheme::light);
    // Setting a null QVariant removes the value again, and light returns.
    defaults.setGlobalValue("AppleInterfaceStyle", QVariant());
    EXPECT_EQ(AppColorSchemePreferenceInfo::systemColorScheme(defaults), ColorScheme::light);
    EXPECT_EQ(AppColorSchemePreferenceInfo::colorScheme(AppColorSchemePreference::dark, defaults),
        ColorScheme::dark);
    // Raw 2 is dark, and 3 is out of range.
    EXPECT_EQ(AppColorSchemePreferenceInfo::fromRaw(2), AppColorSchemePreference::dark);
    EXPECT_EQ(AppColorSchemePreferenceInfo::fromRaw(3), std::nullopt);
    EXPECT_EQ(AppColorSchemePreferenceInfo::systemImageName(AppColorSchemePreference::system),
        "circle.righthalf.filled");
}

} // namespace
