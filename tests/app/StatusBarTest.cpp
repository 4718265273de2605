/*
 * Tests the status bar layer: the click-to-response table, the menu model built by
 * StatusBarMenu::make, the tint chosen for the tray glyph, and the StatusBar object wired through
 * StatusBarTestRig to a CursorModel. Most tests build a rig and call start() so the model exists
 * and the status item is made. They then drive the item with clicks or menu actions and check the
 * model state, the QMenu actions, the notifications posted, the sounds recorded and the icon
 * drawn. Delayed effects, such as hot-key refreshes and counter writes, are reached by advancing
 * the rig's virtual clock.
 */
#include "StatusBarTestRig.h"
#include "tests/app/IconInk.h"

#include "app/src/StatusBarMenu.h"
#include "app/src/StatusItemClick.h"
#include "app/src/StatusItemTint.h"

#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "Kestrin/windows/WindowHelper.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using lumaro::CursorModel;
using lumaro::MenuCommand;
using lumaro::StatusItemResponse;
using lumaro::testing::inkOf;
using lumaro::testing::StatusBarTestRig;
using Click = platform::StatusItem::Click;

namespace {

// Flattens a menu model into a comparable list, writing "-" for each separator, so the checks
// cover the layout as well as the titles.
QStringList titles(const lumaro::MenuModel &menu)
{
    QStringList out;
    for (const auto &item : menu.items)
        out << (item.isSeparator ? QStringLiteral("-") : item.title);
    return out;
}

// Looks the enable action up in the live QMenu by its identifier on every call, so each check
// reads the action as it stands at that moment.
QAction *enableAction(const StatusBarTestRig &r)
{
    return lumaro::MenuModel::action(*r.statusBar->menu(), CursorModel::kEnableMenuItemIdentifier);
}

} // namespace

// Plain primary opens the menu, Alt with or without Shift toggles, and Control does not count as
// Alt. Secondary opens the menu even with Alt, middle always toggles, and double or unknown clicks
// do nothing.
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
    // The streamed click and modifier values name the failing row, which a loop would otherwise
    // hide.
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
    // Counts posts of the enabled-changed notification; the Alt toggle must change the model
    // without posting it.
    r.rig.notifications.addObserver(
        CursorModel::kIsEnabledHasChanged, nullptr, [&](const QVariant &) { ++posts; });

    r.item->click(Click::primary, Qt::AltModifier);

    EXPECT_FALSE(model.isEnabled());
    // The image name joins the shape with the state, here the circle turned off.
    EXPECT_EQ(r.statusBar->statusBarImageName(), "statusBarShapeCircleDisabled");
    EXPECT_FALSE(enableAction(r)->isChecked());
    // menuPopUps stays 0: the toggle must not also open the menu.
    EXPECT_EQ(r.item->menuPopUps, 0);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(r.audio.plays().empty());

    // A middle click needs no modifier to toggle back on, and the checked state and the image
    // follow.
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
    // Three clicks give three pop-ups, all of the same QMenu that the StatusBar owns.
    EXPECT_EQ(r.item->menuPopUps, 3);
    EXPECT_EQ(r.item->poppedUpMenu, r.statusBar->menu());
    EXPECT_TRUE(model.isEnabled());
    // Clicks on the item record no sound at all.
    EXPECT_TRUE(r.audio.plays().empty());
    // The onboarding card's road is the one that pops.
    r.statusBar->openStatusBarMenu();
    // openStatusBarMenu opens the same menu but also records exactly one sound, at half volume.
    EXPECT_EQ(r.item->menuPopUps, 4);
    ASSERT_EQ(r.audio.plays().size(), 1u);
    EXPECT_TRUE(r.audio.plays()[0].filePath.endsWith(QStringLiteral("2022-cute-pop-up.wav")));
    EXPECT_FLOAT_EQ(r.audio.plays()[0].volume, 0.5f);
}

TEST(StatusBarMenu, ItemsTitlesAndKeyEquivalents)
{
    lumaro::StatusBarMenu::Inputs inputs;
    inputs.appName = QStringLiteral("Lumaro");
    // Command plus Option as the hot-key modifiers; the expected text below renders them as
    // Alt+Super, with the character upper-cased.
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
    // Settings and Quit carry fixed shortcuts that do not depend on the hot key; About has none.
    EXPECT_EQ(menu.item(MenuCommand::settings)->keyEquivalentText(), "Ctrl+,");
    EXPECT_EQ(menu.item(MenuCommand::quit)->keyEquivalentText(), "Ctrl+Q");
    EXPECT_EQ(menu.item(MenuCommand::about)->keyEquivalentText(), "");

    // With no modifiers the toggle shows no key equivalent, and isEnabled false leaves it
    // unchecked.
    inputs.hotKeyModifiers = 0;
    inputs.isEnabled = false;
    const lumaro::MenuModel bare = lumaro::StatusBarMenu::make(inputs);
    EXPECT_EQ(bare.item(MenuCommand::toggle)->keyEquivalentText(), "");
    EXPECT_FALSE(bare.item(MenuCommand::toggle)->checked);

    // reviewAllowed inserts one more item, between separators of its own, before Quit.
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
    // Control, Shift and the character k are stored before start(), so the menu built at start
    // already carries Shift+Ctrl+K.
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
    // Reads the live QAction texts, which, unlike the model titles, carry the key equivalent after
    // a tab.
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
        QStringList({"Enable Lumaro\tShift+Ctrl+K", "-", "Settings…", "About…", "-", "Quit"}));
    EXPECT_TRUE(enableAction(r)->font().bold());
    // Index 2 is Settings, because index 1 is the separator.
    EXPECT_EQ(menu->actions()[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));

    // A new hot key (500 ms after the last change) refreshes the key equivalent in place.
    model.hotKeyHelperModel().setShiftKey(false);
    model.hotKeyHelperModel().setControlKey(false);
    // Advancing past the delay lets the refresh run; with no modifiers left, the tab and key text
    // disappear.
    r.rig.time.advance(1.0);
    EXPECT_EQ(enableAction(r)->text(), "Enable Lumaro");
    // The same QMenu pointer shows the action was updated in place and no new menu was made.
    EXPECT_EQ(r.statusBar->menu(), menu);
}

TEST(StatusBar, SettingsItemPostsFirstThenTurnsTheHighlightOff)
{
    StatusBarTestRig r;
    CursorModel &model = r.start();
    // Records the model's state at the moment of the post, to show the notification goes out
    // before the highlight is turned off.
    std::optional<bool> enabledAtPost;
    r.rig.notifications.addObserver(
        QStringLiteral("presentSettingsNotification"), nullptr, [&](const QVariant &object) {
            enabledAtPost = model.isEnabled();
            EXPECT_FALSE(object.isValid());
        });
    // Taken beforehand so the check can find exactly one added once the delayed write lands.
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
    // Calling the slot directly with the highlight already off: the post still happens, and the
    // model stays off.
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
    // The posted object is a bool carrying the new state, false here.
    EXPECT_EQ(posted[0].typeId(), QMetaType::Bool);
    EXPECT_FALSE(posted[0].toBool());
    // value_or(true) makes a missing isEnabled key fail the check, as a stored true would.
    EXPECT_FALSE(r.rig.defaults.boolean(QStringLiteral("isEnabled")).value_or(true));
}

TEST(StatusBar, AboutReviewAndQuitItems)
{
    StatusBarTestRig r;
    r.start();
    // Cleared so that only the effects of About are searched.
    r.rig.journal.clear();
    const auto secondary = r.rig.secondaryActions();
    // Index 3 is About, which opens the about window's URL through the workspace.
    r.statusBar->menu()->actions()[3]->trigger();
    const QUrl about
        = *kestrin::WindowHelper::url(QStringLiteral("aboutWindow"), QStringLiteral("lumaro"));
    EXPECT_TRUE(r.rig.journal.contains(QStringLiteral("workspace.open ") + about.toString()))
        << r.rig.journal.join(QLatin1Char('\n')).toStdString();
    r.rig.time.advance(1.5);
    EXPECT_EQ(r.rig.secondaryActions(), secondary + 1);

    // Quit reaches the env.quit callback, which the rig counts.
    r.statusBar->menuQuitAction();
    EXPECT_EQ(r.quits, 1);
}

TEST(StatusBar, ImageFollowsShapeAndState)
{
    StatusBarTestRig r;
    CursorModel &model = r.start();
    model.setIsEnabled(false);
    // Sampled after disabling, so the increase comes from the shape change alone.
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
    // Stored before start, so the model reads them on creation; the image name expected below
    // follows from them.
    r.rig.defaults.set(QStringLiteral("appDisplayMode"), qint64(0));
    r.rig.defaults.set(QStringLiteral("circleShape"), qint64(3));
    CursorModel &model = r.start();
    model.setAppDisplayMode(CursorModel::AppDisplayMode::dockOnly);
    // dockOnly destroys the item, and the QPointer r.item turns null with it.
    EXPECT_FALSE(r.statusBar->hasStatusBarItem());
    EXPECT_FALSE(r.item);

    // statusBarOnly makes a new item through env.makeItem, visible and with the app name as its
    // tooltip.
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
    // Set before start, so the item made at start reports no tray host.
    r.hostAvailable = false;
    CursorModel &model = r.start();
    ASSERT_EQ(model.appDisplayMode(), CursorModel::AppDisplayMode::statusBarOnly);
    EXPECT_FALSE(r.rig.presence.statusItemHostAvailable());
    EXPECT_FALSE(r.rig.presence.windowsSkipTaskbar());

    // windowsSkipTaskbar follows host availability in both directions as it changes after start.
    r.item->setHostAvailable(true);
    EXPECT_TRUE(r.rig.presence.windowsSkipTaskbar());
    r.item->setHostAvailable(false);
    EXPECT_FALSE(r.rig.presence.windowsSkipTaskbar());
}

TEST(StatusBar, MissingItemIsLoggedAndTheRestWorks)
{
    StatusBarTestRig r;
    // No start(), so no status item exists: the image update logs the message, and the other two
    // calls must simply return.
    platform::testing::LogCapture log;
    r.statusBar->updateStatusBarImage();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Unable to updateStatusBarImage: statusBarItem?.button is 'nil'")));
    r.statusBar->updateEnableMenuItemState();
    r.statusBar->openStatusBarMenu();
}

// Light and dark panels under a light and a dark desktop, with and without the tray manager's
// colours: the glyph always stands out from the panel (3:1, the least for a graphic). Where nothing
// about the panel is known the desktop's text colour is the last resort.
TEST(StatusItemTint, GlyphContrastsWithThePanelWhateverTheDesktop)
{
    // Each panel is tried under a light and a dark desktop, so that the desktop alone cannot pass
    // the check.
    const QColor lightText(0x1d, 0x1d, 0x1f); // a light desktop's text
    const QColor darkText(0xf5, 0xf5, 0xf7); // a dark desktop's text
    const struct
    {
        const char *name;
        QColor panel;
        QColor trayForeground; // what a tray manager sets for that panel
    } panels[] {
        {"trayer's light grey", QColor(0xd6, 0xd6, 0xd6), QColor(0x10, 0x10, 0x10)},
        {"white", QColor(Qt::white), QColor(0x30, 0x30, 0x60)},
        {"pale yellow", QColor(0xf0, 0xe6, 0x8c), QColor(Qt::black)},
        {"mid grey", QColor(0x80, 0x80, 0x80), QColor(Qt::black)},
        {"dark grey", QColor(0x2b, 0x2b, 0x2b), QColor(0xee, 0xee, 0xee)},
        {"black", QColor(Qt::black), QColor(Qt::white)},
        {"deep blue", QColor(0x1a, 0x23, 0x7e), QColor(0xff, 0xff, 0xe0)},
    };
    for (const auto &p : panels) {
        for (const QColor &desktop : {lightText, darkText}) {
            for (const bool trayColours : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                    << p.name << " panel, desktop text " << desktop.name().toStdString()
                    << (trayColours ? ", tray colours" : ""));
                // Only the background is set unless trayColours is true, so both the pixel-only
                // path and the coloured path are exercised.
                platform::TrayPanel panel;
                panel.background = p.panel;
                if (trayColours)
                    panel.foreground = p.trayForeground;
                const QColor glyph = lumaro::statusItemTint(panel, desktop);
                EXPECT_GE(lumaro::contrastRatio(glyph, p.panel), 3.0) << glyph.name().toStdString();
                if (trayColours) {
                    // A foreground from the tray manager is used exactly as given.
                    EXPECT_EQ(glyph.rgb(), p.trayForeground.rgb());
                }
            }
        }
    }

    // Only the tray manager's colours, as when the panel's pixels cannot be read.
    platform::TrayPanel coloursOnly;
    coloursOnly.foreground = QColor(0x12, 0x34, 0x56);
    EXPECT_EQ(lumaro::statusItemTint(coloursOnly, lightText).rgb(), QColor(0x12, 0x34, 0x56).rgb());
    // Nothing known (a StatusNotifierItem host, or no tray yet): the desktop decides.
    for (const QColor &desktop : {lightText, darkText})
        EXPECT_EQ(lumaro::statusItemTint({}, desktop).rgb(), desktop.rgb());
}

// The panel is read again while the program runs (another panel, another tint): the icon is
// drawn anew to suit it, and falls back to the desktop's text colour when the panel is unknown.
TEST(StatusBar, GlyphFollowsThePanelWhileRunning)
{
    StatusBarTestRig r;
    r.start();
    ASSERT_TRUE(r.item);
    // With no panel set, the glyph's ink is the application palette's window text.
    const QColor desktopText = QGuiApplication::palette().color(QPalette::WindowText);
    EXPECT_EQ(inkOf(r.item->icon).rgb(), desktopText.rgb());

    platform::TrayPanel light;
    light.background = QColor(0xd6, 0xd6, 0xd6);
    r.item->setPanel(light);
    // A light grey panel with no foreground gets kDarkTrayGlyph, and a dark one below gets
    // kLightTrayGlyph.
    EXPECT_EQ(inkOf(r.item->icon).rgb(), lumaro::kDarkTrayGlyph);

    platform::TrayPanel dark;
    dark.background = QColor(0x20, 0x20, 0x28);
    r.item->setPanel(dark);
    EXPECT_EQ(inkOf(r.item->icon).rgb(), lumaro::kLightTrayGlyph);

    // A copy of dark keeps the dark background, so the given foreground is shown to win over the
    // background's choice.
    platform::TrayPanel coloured = dark;
    coloured.foreground = QColor(0xff, 0xcc, 0x00);
    r.item->setPanel(coloured);
    EXPECT_EQ(inkOf(r.item->icon).rgb(), QColor(0xff, 0xcc, 0x00).rgb());

    // The shape changing keeps the panel's colour.
    r.rig.model->setCircleShape(lumaro::CircleShape::rhombus);
    EXPECT_EQ(inkOf(r.item->icon).rgb(), QColor(0xff, 0xcc, 0x00).rgb());

    // An empty panel returns the ink to the desktop's text colour.
    r.item->setPanel({});
    EXPECT_EQ(inkOf(r.item->icon).rgb(), desktopText.rgb());
}

// A StatusNotifierItem host gets the installed symbolic icon by its theme name (so it can colour
// it); where the theme lacks it, our own drawn glyph.
TEST(StatusBar, StatusNotifierHostGetsTheSymbolicIconByName)
{
    // Saved because the test replaces the theme paths and name for the whole process and puts them
    // back at the end.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir icons;
    ASSERT_TRUE(icons.isValid());
    // Builds a minimal hicolor theme in a temporary directory, with one scalable symbolic
    // directory.
    const QString apps = icons.filePath(QStringLiteral("hicolor/symbolic/apps"));
    ASSERT_TRUE(QDir().mkpath(apps));
    {
        QFile index(icons.filePath(QStringLiteral("hicolor/index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=symbolic/apps\n\n"
                    "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    }
    const QString name = QStringLiteral("statusBarShapeCircleEnabled");
    // themeIconName gives the name the icon is installed under, and the SVG is copied under that
    // name.
    const QString themed = lumaro::StatusBar::themeIconName(name);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(platform::buildinfo::kSourceDir)
            + QStringLiteral("/Kestrin/Kestrin_Kestrin.bundle/Images/") + name
            + QStringLiteral(".svg"),
        apps + QLatin1Char('/') + themed + QStringLiteral(".svg")));
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    StatusBarTestRig r;
    CursorModel &model = r.start();
    model.setCircleShape(lumaro::CircleShape::circle);
    model.setIsEnabled(true);
    platform::TrayPanel host;
    // hostDrawsIcon makes the item receive a themed icon by name instead of a drawn pixmap.
    host.hostDrawsIcon = true;
    r.item->setPanel(host);
    EXPECT_EQ(r.item->icon.name(), themed);
    // The themed icon must also render, which shows its file was found.
    EXPECT_FALSE(r.item->icon.pixmap(QSize(22, 22)).isNull());

    // Not installed for this shape: the drawn glyph, in the desktop's text colour.
    model.setCircleShape(lumaro::CircleShape::square);
    // Square has no installed icon, so the name is empty and the drawn glyph is used.
    EXPECT_TRUE(r.item->icon.name().isEmpty());
    EXPECT_EQ(
        inkOf(r.item->icon).rgb(), QGuiApplication::palette().color(QPalette::WindowText).rgb());

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}
