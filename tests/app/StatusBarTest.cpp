#include "StatusBarTestRig.h"

#include "app/src/StatusBarMenu.h"
#include "app/src/StatusItemClick.h"

#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "Kestrin/windows/WindowHelper.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using lumaro::CursorModel;
using lumaro::MenuCommand;
using lumaro::StatusItemResponse;
using lumaro::testing::StatusBarTestRig;
using Click = platform::StatusItem::Click;

namespace {

QStringList titles(const lumaro::MenuModel &menu)
{
    QStringList out;
    for (const auto &item : menu.items)
        out << (item.isSeparator ? QStringLiteral("-") : item.title);
    return out;
}

QAction *enableAction(const StatusBarTestRig &r)
{
    return lumaro::MenuModel::action(*r.statusBar->menu(), CursorModel::kEnableMenuItemIdentifier);
}

} // namespace

TEST(StatusItemClick, RoutingTable)
{
    struct Case
    {
        Click click;
        Qt::KeyboardModifiers modifiers;
        StatusItemResponse expected;
    };
    const Case cases[] = {
        {Click::primary, Qt::NoModifier, StatusItemResponse::openMenu},
        {Click::primary, Qt::AltModifier, StatusItemResponse::toggle},
        {Click::primary, Qt::AltModifier | Qt::ShiftModifier, StatusItemResponse::toggle},
        {Click::primary, Qt::ControlModifier, StatusItemResponse::openMenu},
        {Click::secondary, Qt::NoModifier, StatusItemResponse::openMenu},
        {Click::secondary, Qt::AltModifier, StatusItemResponse::openMenu},
        {Click::middle, Qt::NoModifier, StatusItemResponse::toggle},
        {Click::middle, Qt::AltModifier, StatusItemResponse::toggle},
        {Click::doubleClick, Qt::NoModifier, StatusItemResponse::none},
        {Click::doubleClick, Qt::AltModifier, StatusItemResponse::none},
        {Click::unknown, Qt::NoModifier, StatusItemResponse::none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lumaro::statusItemResponse(c.click, c.modifiers), c.expected)
            << int(c.click) << " " << c.modifiers.toInt();
}

TEST(StatusBar, AltClickTogglesWithoutMenuSoundOrNotification)
{
    StatusBarTestRig r;
    CursorModel &model = r.start();
    ASSERT_TRUE(model.isEnabled());
    ASSERT_TRUE(r.item);
    int posts = 0;
    r.rig.notifications.addObserver(
        CursorModel::kIsEnabledHasChanged, nullptr, [&](const QVariant &) { ++posts; });

    r.item->click(Click::primary, Qt::AltModifier);

    EXPECT_FALSE(model.isEnabled());
    EXPECT_EQ(r.statusBar->statusBarImageName(), "statusBarShapeCircleDisabled");
    EXPECT_FALSE(enableAction(r)->isChecked());
    EXPECT_EQ(r.item->menuPopUps, 0);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(r.audio.plays().empty());

    r.item->click(Click::middle);
    EXPECT_TRUE(model.isEnabled());
    EXPECT_TRUE(enableAction(r)->isChecked());
    EXPECT_EQ(r.statusBar->statusBarImageName(), "statusBarShapeCircleEnabled");
}

TEST(StatusBar, PlainAndRightClicksOpenTheMenuSilentlyEveryTime)
{
    StatusBarTestRig r;
    CursorModel &model = r.start();
    r.item->click(Click::primary);
    r.item->click(Click::secondary, Qt::AltModifier);
    r.item->click(Click::primary);
    EXPECT_EQ(r.item->menuPopUps, 3);
    EXPECT_EQ(r.item->poppedUpMenu, r.statusBar->menu());
    EXPECT_TRUE(model.isEnabled());
    EXPECT_TRUE(r.audio.plays().empty());
    // The onboarding card's road is the one that pops.
    r.statusBar->openStatusBarMenu();
    EXPECT_EQ(r.item->menuPopUps, 4);
    ASSERT_EQ(r.audio.plays().size(), 1u);
    EXPECT_TRUE(r.audio.plays()[0].filePath.endsWith(QStringLiteral("2022-cute-pop-up.wav")));
    EXPECT_FLOAT_EQ(r.audio.plays()[0].volume, 0.5f);
}

TEST(StatusBarMenu, ItemsTitlesAndKeyEquivalents)
{
    lumaro::StatusBarMenu::Inputs inputs;
    inputs.appName = QStringLiteral("Lumaro");
    inputs.hotKeyModifiers = hotkey::modifier::kCommand | hotkey::modifier::kOption;
    inputs.hotKeyCharacter = QStringLiteral("m");
    const lumaro::MenuModel menu = lumaro::StatusBarMenu::make(inputs);
    EXPECT_EQ(menu.title, "Lumaro");
    EXPECT_EQ(
        titles(menu), QStringList({"Enable Lumaro", "-", "Settings…", "About…", "-", "Quit"}));

    const auto *enable = menu.item(CursorModel::kEnableMenuItemIdentifier);
    ASSERT_TRUE(enable);
    EXPECT_EQ(enable->command, MenuCommand::toggle);
    EXPECT_TRUE(enable->boldTitle);
    EXPECT_TRUE(enable->checked);
    EXPECT_EQ(enable->toolTip, "Turn the pointer highlight on or off");
    EXPECT_EQ(enable->keyEquivalentText(), "Alt+Super+M");
    EXPECT_EQ(menu.item(MenuCommand::settings)->keyEquivalentText(), "Ctrl+,");
    EXPECT_EQ(menu.item(MenuCommand::quit)->keyEquivalentText(), "Ctrl+Q");
    EXPECT_EQ(menu.item(MenuCommand::about)->keyEquivalentText(), "");

    inputs.hotKeyModifiers = 0;
    inputs.isEnabled = false;
    const lumaro::MenuModel bare = lumaro::StatusBarMenu::make(inputs);
    EXPECT_EQ(bare.item(MenuCommand::toggle)->keyEquivalentText(), "");
    EXPECT_FALSE(bare.item(MenuCommand::toggle)->checked);

    inputs.reviewAllowed = true;
    const lumaro::MenuModel withReview = lumaro::StatusBarMenu::make(inputs);
    EXPECT_EQ(titles(withReview),
        QStringList(
            {"Enable Lumaro", "-", "Settings…", "About…", "-", "Write a Review…", "-", "Quit"}));
    EXPECT_EQ(withReview.item(MenuCommand::review)->offStateImage, "star.fill");
    EXPECT_FALSE(withReview.item(MenuCommand::review)->checked);
}

TEST(StatusBar, MenuIsBuiltOnceFromTheModelWithTheHotKeyShown)
{
    StatusBarTestRig r;
    r.rig.defaults.set(
        QString::fromLatin1(kestrin::HotKeyHelperModel::kControlKeyDefaultsKey), true);
    r.rig.defaults.set(QString::fromLatin1(kestrin::HotKeyHelperModel::kShiftKeyDefaultsKey), true);
    r.rig.defaults.set(QString::fromLatin1(kestrin::HotKeyHelperModel::kCharacterDefaultsKey),
        QStringLiteral("k"));
    CursorModel &model = r.start();
    QMenu *menu = r.statusBar->menu();
    ASSERT_TRUE(menu);
    // A fresh install has no review requirements met: no review item.
    EXPECT_FALSE(r.statusBar->menuModel().item(MenuCommand::review));
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
        QStringList({"Enable Lumaro\tShift+Ctrl+K", "-", "Settings…", "About…", "-", "Quit"}));
    EXPECT_TRUE(enableAction(r)->font().bold());
    EXPECT_EQ(menu->actions()[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));

    // A new hot key (500 ms after the last change) refreshes the key equivalent in place.
    model.hotKeyHelperModel().setShiftKey(false);
    model.hotKeyHelperModel().setControlKey(false);
    r.rig.time.advance(1.0);
    EXPECT_EQ(enableAction(r)->text(), "Enable Lumaro");
    EXPECT_EQ(r.statusBar->menu(), menu);
}

TEST(StatusBar, SettingsItemPostsFirstThenTurnsTheHighlightOff)
{
    StatusBarTestRig r;
    CursorModel &model = r.start();
    std::optional<bool> enabledAtPost;
    r.rig.notifications.addObserver(
        QStringLiteral("presentSettingsNotification"), nullptr, [&](const QVariant &object) {
            enabledAtPost = model.isEnabled();
            EXPECT_FALSE(object.isValid());
        });
    const auto secondary = r.rig.secondaryActions();

    r.statusBar->menu()->actions()[2]->trigger();

    ASSERT_TRUE(enabledAtPost.has_value());
    EXPECT_TRUE(*enabledAtPost);
    EXPECT_FALSE(model.isEnabled());
    // Counters reach the store a second later.
    r.rig.time.advance(1.5);
    EXPECT_EQ(r.rig.secondaryActions(), secondary + 1);

    // With the highlight already off it stays off.
    enabledAtPost.reset();
    r.statusBar->menuSettingsAction();
    EXPECT_EQ(enabledAtPost, false);
    EXPECT_FALSE(model.isEnabled());
}

TEST(StatusBar, EnableItemTogglesAndPostsTheNewState)
{
    StatusBarTestRig r;
    CursorModel &model = r.start();
    QVariantList posted;
    r.rig.notifications.addObserver(CursorModel::kIsEnabledHasChanged, nullptr,
        [&](const QVariant &object) { posted << object; });
    enableAction(r)->trigger();
    EXPECT_FALSE(model.isEnabled());
    EXPECT_FALSE(enableAction(r)->isChecked());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].typeId(), QMetaType::Bool);
    EXPECT_FALSE(posted[0].toBool());
    EXPECT_FALSE(r.rig.defaults.boolean(QStringLiteral("isEnabled")).value_or(true));
}

TEST(StatusBar, AboutReviewAndQuitItems)
{
    StatusBarTestRig r;
    r.start();
    r.rig.journal.clear();
    const auto secondary = r.rig.secondaryActions();
    r.statusBar->menu()->actions()[3]->trigger();
    const QUrl about
        = *kestrin::WindowHelper::url(QStringLiteral("aboutWindow"), QStringLiteral("lumaro"));
    EXPECT_TRUE(r.rig.journal.contains(QStringLiteral("workspace.open ") + about.toString()))
        << r.rig.journal.join(QLatin1Char('\n')).toStdString();
    r.rig.time.advance(1.5);
    EXPECT_EQ(r.rig.secondaryActions(), secondary + 1);

    r.statusBar->menuQuitAction();
    EXPECT_EQ(r.quits, 1);
}

TEST(StatusBar, ImageFollowsShapeAndState)
{
    StatusBarTestRig r;
    CursorModel &model = r.start();
    model.setIsEnabled(false);
    const int before = r.item->iconChanges;
    model.setCircleShape(lumaro::CircleShape::rhombus);
    EXPECT_EQ(r.statusBar->statusBarImageName(), "statusBarShapeRhombusDisabled");
    EXPECT_GT(r.item->iconChanges, before);
    EXPECT_FALSE(r.item->icon.isNull());
    model.setCircleShape(lumaro::CircleShape::squircle);
    model.setIsEnabled(true);
    EXPECT_EQ(r.statusBar->statusBarImageName(), "statusBarShapeSquircleEnabled");
    EXPECT_FALSE(r.statusBar->statusBarImage().isNull());
}

TEST(StatusBar, DisplayModeMakesAndDropsTheItem)
{
    StatusBarTestRig r;
    r.rig.defaults.set(QStringLiteral("appDisplayMode"), qint64(0));
    r.rig.defaults.set(QStringLiteral("circleShape"), qint64(3));
    CursorModel &model = r.start();
    model.setAppDisplayMode(CursorModel::AppDisplayMode::dockOnly);
    EXPECT_FALSE(r.statusBar->hasStatusBarItem());
    EXPECT_FALSE(r.item);

    model.setAppDisplayMode(CursorModel::AppDisplayMode::statusBarOnly);
    ASSERT_TRUE(r.item);
    EXPECT_TRUE(r.item->isVisible());
    EXPECT_EQ(r.item->toolTip, "Lumaro");
    EXPECT_EQ(r.statusBar->statusBarImageName(), "statusBarShapeSquareEnabled");
    model.setAppDisplayMode(CursorModel::AppDisplayMode::dockOnly);
    EXPECT_FALSE(r.item);
}

TEST(StatusBar, WithoutATrayHostWindowsKeepTheirTaskbarEntries)
{
    StatusBarTestRig r;
    r.hostAvailable = false;
    CursorModel &model = r.start();
    ASSERT_EQ(model.appDisplayMode(), CursorModel::AppDisplayMode::statusBarOnly);
    EXPECT_FALSE(r.rig.presence.statusItemHostAvailable());
    EXPECT_FALSE(r.rig.presence.windowsSkipTaskbar());

    r.item->setHostAvailable(true);
    EXPECT_TRUE(r.rig.presence.windowsSkipTaskbar());
    r.item->setHostAvailable(false);
    EXPECT_FALSE(r.rig.presence.windowsSkipTaskbar());
}

TEST(StatusBar, MissingItemIsLoggedAndTheRestWorks)
{
    StatusBarTestRig r;
    platform::testing::LogCapture log;
    r.statusBar->updateStatusBarImage();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Unable to updateStatusBarImage: statusBarItem?.button is 'nil'")));
    r.statusBar->updateEnableMenuItemState();
    r.statusBar->openStatusBarMenu();
}
