/*
 * Tests the application delegate's dock menu and the check mark on its enable item. Cases build an
 * AppDelegate over a notification centre and a defaults store, or over the status-bar rig. They
 * then drive it through stored flags, dock actions, status-bar toggles and posted
 * isEnabledHasChanged notifications. Each result is read back from the dock menu model. The last
 * case checks that finishing launch hides windows chosen by object name and logs doing so.
 */
#include "app/src/AppDelegate.h"
#include "app/src/DockMenu.h"
#include "app/src/StatusBar.h"

#include "StatusBarTestRig.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using lumaro::AppDelegate;
using lumaro::CursorModel;
using lumaro::MenuCommand;

namespace {

// Looks the enable item up by the cursor model's own menu identifier and returns its checked flag.
bool dockChecked(const AppDelegate &delegate)
{
    return delegate.dockMenu().item(CursorModel::kEnableMenuItemIdentifier)->checked;
}

} // namespace

TEST(AppDelegate, DockEnableItemStartsFromTheStoredFlag)
{
    struct Case
    {
        QVariant stored;
        bool checked;
    };
    // Only a stored boolean false unchecks the item. A missing value, the string "no" and the
    // integer 0 all leave it checked, so non-boolean values count as absent.
    const Case cases[] = {
        {QVariant(), true},
        {QVariant(true), true},
        {QVariant(false), false},
        {QVariant(QStringLiteral("no")), true},
        {QVariant(qint64(0)), true},
    };
    for (const Case &c : cases) {
        platform::NotificationCenter notifications;
        // A fresh store for each case, so one stored value cannot leak into the next delegate's
        // starting state.
        platform::UserDefaults defaults;
        defaults.set(QStringLiteral("isEnabled"), c.stored);
        AppDelegate delegate(notifications, defaults, QStringLiteral("Lumaro"));
        // Prints the stored value on failure to tell the cases apart.
        EXPECT_EQ(dockChecked(delegate), c.checked) << c.stored.toString().toStdString();
    }
}

TEST(AppDelegate, DockMenuItems)
{
    // Built from the app name and true. The menu is expected to hold enable, a separator, Settings
    // with a comma shortcut, and About with no identifier.
    const lumaro::MenuModel menu = lumaro::DockMenu::make(QStringLiteral("Lumaro"), true);
    EXPECT_EQ(menu.title, "Lumaro");
    ASSERT_EQ(menu.items.size(), 4u);
    EXPECT_EQ(menu.items[0].title, "Enable Lumaro");
    EXPECT_EQ(menu.items[0].identifier, CursorModel::kEnableMenuItemIdentifier);
    EXPECT_TRUE(menu.items[1].isSeparator);
    EXPECT_EQ(menu.items[2].title, "Settings…");
    EXPECT_EQ(menu.items[2].keyEquivalent, ",");
    EXPECT_EQ(menu.items[3].title, "About…");
    EXPECT_TRUE(menu.items[3].identifier.isEmpty());
    // Each command's action name maps back to the same command. "quit" and an empty name map to
    // none, and runDockAction answers those with false.
    for (MenuCommand command : {MenuCommand::toggle, MenuCommand::settings, MenuCommand::about})
        EXPECT_EQ(
            lumaro::DockMenu::commandForAction(lumaro::DockMenu::actionName(command)), command);
    EXPECT_FALSE(lumaro::DockMenu::commandForAction(QStringLiteral("quit")));
    EXPECT_FALSE(lumaro::DockMenu::commandForAction(QString()));
}

TEST(AppDelegate, CheckMarkFollowsMenuTogglesButNotOtherChanges)
{
    lumaro::testing::StatusBarTestRig r;
    AppDelegate delegate(r.rig.notifications, r.rig.defaults, QStringLiteral("Lumaro"));
    delegate.applicationDidFinishLaunching();
    CursorModel &model = r.start();
    // Checked at start because the defaults hold no stored flag.
    ASSERT_TRUE(dockChecked(delegate));

    // The dock item's action goes through the model's menu toggle, which posts.
    ASSERT_TRUE(delegate.runDockAction(QStringLiteral("toggle")));
    EXPECT_FALSE(model.isEnabled());
    EXPECT_FALSE(dockChecked(delegate));

    r.statusBar->menuToggleAction();
    EXPECT_TRUE(dockChecked(delegate));

    // Hot key, intents and Alt+click leave it as it was.
    model.toggleIsEnabled();
    delegate.intents().handleTurnOnTask();
    r.item->click(platform::StatusItem::Click::primary, Qt::AltModifier);
    EXPECT_TRUE(dockChecked(delegate));
    // After those three toggles the mark no longer matches isEnabled(), so the mark tracks only
    // menu toggles, not the model's state.
    EXPECT_NE(model.isEnabled(), dockChecked(delegate));
}

TEST(AppDelegate, DockActionsReachTheModel)
{
    lumaro::testing::StatusBarTestRig r;
    AppDelegate delegate(r.rig.notifications, r.rig.defaults, QStringLiteral("Lumaro"));
    CursorModel &model = r.start();
    // Counts posts of the settings notification. The journal is cleared so that only the about
    // action's workspace.open entry is counted.
    int settingsPosts = 0;
    r.rig.notifications.addObserver(QStringLiteral("presentSettingsNotification"), nullptr,
        [&](const QVariant &) { ++settingsPosts; });
    r.rig.journal.clear();
    EXPECT_TRUE(delegate.runDockAction(QStringLiteral("settings")));
    EXPECT_EQ(settingsPosts, 1);
    // The settings action only posts; it does not enable the model.
    EXPECT_FALSE(model.isEnabled());
    EXPECT_TRUE(delegate.runDockAction(QStringLiteral("about")));
    EXPECT_EQ(r.rig.journal.filter(QStringLiteral("workspace.open lumaro://about")).size(), 1);
    EXPECT_FALSE(delegate.runDockAction(QStringLiteral("quit")));
    EXPECT_FALSE(delegate.runDockAction(QStringLiteral("unknown")));
}

TEST(AppDelegate, NonBooleanStateIsRefused)
{
    platform::NotificationCenter notifications;
    platform::UserDefaults defaults;
    AppDelegate delegate(notifications, defaults, QStringLiteral("Lumaro"));
    delegate.applicationDidFinishLaunching();
    platform::testing::LogCapture log;
    // A string object and a missing object are each refused with a Fault log under CursorApp and
    // leave the mark checked. A boolean false then unchecks it, showing the handler is attached.
    notifications.post(CursorModel::kIsEnabledHasChanged, QVariant(QStringLiteral("off")));
    notifications.post(CursorModel::kIsEnabledHasChanged);
    EXPECT_TRUE(dockChecked(delegate));
    EXPECT_EQ(log.messages(QStringLiteral("CursorApp"), platform::LogLevel::Fault),
        QStringList({"isEnabledHasChanged received without bool object.",
            "isEnabledHasChanged received without bool object."}));
    notifications.post(CursorModel::kIsEnabledHasChanged, QVariant(false));
    EXPECT_FALSE(dockChecked(delegate));
}

TEST(AppDelegate, FinishLaunchingClosesPlaceholderWindows)
{
    platform::NotificationCenter notifications;
    platform::UserDefaults defaults;
    AppDelegate delegate(notifications, defaults, QStringLiteral("Lumaro"));
    QWidget placeholder;
    placeholder.setObjectName(QStringLiteral("x-unwanted.mac.window.group-1"));
    QWidget other;
    other.setObjectName(QStringLiteral("settingsWindow"));
    QWidget anonymous;
    placeholder.show();
    other.show();
    anonymous.show();
    platform::testing::LogCapture log;
    // Only the window with the placeholder's object name is hidden. A window with another name and
    // one with no name stay visible, and both the launch and the closing are logged.
    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(placeholder.isVisible());
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(anonymous.isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("applicationDidFinishLaunching")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unwanted Window found: Closing it now.")));
}
