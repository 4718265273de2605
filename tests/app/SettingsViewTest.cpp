/*
 * Exercises the settings window and its three tabs (magnifier, behavior, appearance) through
 * SettingsTestRig, which supplies the model, the controller, a clock advanced by hand, a journal,
 * stored defaults, counts of played sounds and capture state. Tab changes made by click, by
 * accessible action or by the controller pass through the controller's selected tab and the view's
 * current page. Those changes also set off a review request one second later. Layout tests pin the
 * fixed width, the per-tab heights and the two-level scrolling on small screens. Wheel tests check
 * that an unfocused pop-up lets the form scroll while a focused one steps its value. The rest bind
 * each tab's controls to the model.
 */
#include "tests/app/SettingsTestRig.h"

#include "Kestrin/windows/CustomColorWell.h"
#include "app/src/KeyCapButton.h"
#include "app/src/PopoverWindow.h"
#include "app/src/SegmentedControl.h"
#include "app/src/SettingsAppearanceView.h"
#include "app/src/SettingsBehaviorView.h"
#include "app/src/SettingsForm.h"
#include "app/src/SettingsMagnifierView.h"
#include "app/src/SettingsTabView.h"
#include "app/src/SettingsTexts.h"
#include "app/src/SettingsTutorialPopover.h"
#include "app/src/SettingsView.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "Kestrin/hotkeymodel/SettingsHotKeyPicker.h"
#include "Kestrin/windows/ContentScrollArea.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::SettingsTestRig;

namespace {

// Tests compare counts before and after an action rather than absolute numbers, since the model
// can log requests of its own.
int reviewRequests(const SettingsTestRig &rig)
{
    return int(rig.cursor.journal.count(QStringLiteral("store.requestReview")));
}

TEST(SettingsView, EachTabSwitchAsksForAReviewOneSecondLater)
{
    SettingsTestRig rig;
    // Every threshold is met: the embargo ended a day ago, the counts are high and the interval is
    // zero, so only the view's one-second timing decides when a request appears.
    ambrel::Requirements met;
    met.embargo = rig.cursor.time.now().addDays(-1);
    met.appLaunches = 100;
    met.primaryActions = 1000;
    met.secondaryActions = 1000;
    met.reviewAskInterval = 0;
    rig.cursor.ambrel->setRequirements(met, true);
    // Past the model's own start-up request.
    rig.cursor.time.advance(5);
    // Baseline taken after start-up, so the final check counts only the three tab switches.
    const int before = reviewRequests(rig);

    SettingsView view(rig.environment());
    // Each of these tabs has to differ from the one shown before it, or the total would not reach
    // before + 3.
    for (PrimaryTabIdentifier tab : {PrimaryTabIdentifier::magnifier,
             PrimaryTabIdentifier::behavior, PrimaryTabIdentifier::appearance}) {
        const int start = reviewRequests(rig);
        rig.controller->setSelectedTab(tab);
        EXPECT_EQ(view.currentTab(), view.tab(tab));
        // At 0.99 s no request yet; after 0.02 s more (1.01 s in all) exactly one; the 2 s advance
        // lets this switch's timer finish before the next switch.
        rig.cursor.time.advance(0.99);
        EXPECT_EQ(reviewRequests(rig), start);
        rig.cursor.time.advance(0.02);
        EXPECT_EQ(reviewRequests(rig), start + 1);
        rig.cursor.time.advance(2);
    }
    EXPECT_EQ(reviewRequests(rig), before + 3);

    // Choosing the shown tab again is no switch.
    rig.controller->setSelectedTab(PrimaryTabIdentifier::appearance);
    rig.cursor.time.advance(3);
    EXPECT_EQ(reviewRequests(rig), before + 3);
}

TEST(SettingsView, ClickingATabButtonWritesTheSelection)
{
    SettingsTestRig rig;
    SettingsView view(rig.environment());
    // The click writes the selection to the controller, which the view then shows, checks the
    // button for and titles the window from.
    view.tabButton(PrimaryTabIdentifier::behavior)->click();
    EXPECT_EQ(rig.controller->selectedTab(), PrimaryTabIdentifier::behavior);
    EXPECT_EQ(view.currentTab(), view.behaviorView());
    EXPECT_TRUE(view.tabButton(PrimaryTabIdentifier::behavior)->isChecked());
    EXPECT_EQ(view.windowTitle(), CursorModel::settingsWindowTitle());
}

// A screen reader presses a tab through its accessible action, which toggles the button
// without a click; the keyboard and setChecked do the same.
TEST(SettingsView, ATabCheckedWithoutAClickShowsItsPage)
{
    SettingsTestRig rig;
    SettingsView view(rig.environment());
    QAccessibleInterface *magnifier
        = QAccessible::queryAccessibleInterface(view.tabButton(PrimaryTabIdentifier::magnifier));
    // ASSERT rather than EXPECT, since the next line would dereference the interface.
    ASSERT_TRUE(magnifier && magnifier->actionInterface());
    // The toggle action checks the button without a click signal, so the view has to react to the
    // checked state itself.
    magnifier->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(rig.controller->selectedTab(), PrimaryTabIdentifier::magnifier);
    EXPECT_EQ(view.currentTab(), view.magnifierView());

    // Checking behavior unchecks magnifier, so the tab buttons behave as one exclusive set.
    view.tabButton(PrimaryTabIdentifier::behavior)->setChecked(true);
    EXPECT_EQ(rig.controller->selectedTab(), PrimaryTabIdentifier::behavior);
    EXPECT_EQ(view.currentTab(), view.behaviorView());
    EXPECT_FALSE(view.tabButton(PrimaryTabIdentifier::magnifier)->isChecked());
}

// The hot key's hint wraps to two lines once a shortcut is set: the hint gets both, and on a
// small screen, where the form scrolls, both come into view at the end.
TEST(SettingsView, TheHotKeyHintKeepsBothLinesOnAnyScreen)
{
    // A tall screen and a short one; on the 770-point screen the behavior form scrolls.
    for (const QRectF &screen : {QRectF(0, 0, 1920, 1050), QRectF(0, 0, 1280, 770)}) {
        SCOPED_TRACE(screen.height());
        SettingsTestRig rig;
        rig.controller->setSelectedTab(PrimaryTabIdentifier::behavior);
        SettingsView view(rig.environment());
        // The available space is given before show() so the first layout already uses it.
        view.setAvailableWindowSpaceOnScreen(screen);
        view.show();
        QCoreApplication::processEvents();
        kestrin::HotKeyHelperModel &hotKey = rig.model().hotKeyHelperModel();
        hotKey.setControlKey(true);
        hotKey.setCharacter(QStringLiteral("m"));
        // A few event-loop turns let any updates posted after the shortcut change run before the
        // hint is measured.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        QLabel *hint = view.behaviorView()->hotKeyPicker()->descriptionLabel();
        ASSERT_TRUE(hint->text().contains(QStringLiteral("Ctrl+M")));
        const int lineSpacing = hint->fontMetrics().lineSpacing();
        // A height above one line spacing plus 6 means the hint wraps to at least two lines.
        EXPECT_GT(hint->heightForWidth(hint->width()), lineSpacing + 6) << "one line only";
        // The label is at least as tall as its wrapped text needs, so the second line is not cut
        // off.
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
        // The window never grows past the screen it is given.
        EXPECT_LE(view.height(), int(screen.height()));

        QScrollArea *scroll = view.behaviorView()->scrollArea();
        // Scrolled to the end, the whole hint rectangle, mapped into viewport coordinates, must
        // lie inside the viewport.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const QRect shown(hint->mapTo(scroll->viewport(), QPoint(0, 0)), hint->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
            << shown.y() << "+" << shown.height() << " in " << scroll->viewport()->height();
    }
}

// A wheel turned over a pop-up on its way down a scrolling form: as from the window system, so
// that an event the pop-up leaves travels on to the form's scroll area.
void wheelOver(QWidget *target, int steps)
{
    const QPointF at = QRectF(target->rect()).center();
    for (int step = 0; step < steps; ++step) {
        // An angle delta of -120 is one notch downward; no buttons, modifiers or scroll phase, and
        // not inverted.
        QWheelEvent wheel(at, target->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // Delivered through the application's notify, so Qt's own handling of spontaneous wheel
        // events applies.
        qApp->notify(target, &wheel);
    }
}

// A snapshot of every stored key and value; comparing two snapshots catches any write, alongside
// the valueChanged spy.
QVariantMap storedValues(const platform::UserDefaults &defaults)
{
    QVariantMap values;
    for (const QString &key : defaults.keys())
        values.insert(key, defaults.object(key));
    return values;
}

TEST(SettingsView, TheWheelOverAnUnfocusedPopUpScrollsTheFormAndChangesNoSetting)
{
    for (const auto &entry : kPrimaryTabs) {
        SCOPED_TRACE(int(entry.tab));
        SettingsTestRig rig;
        rig.controller->setSelectedTab(entry.tab);
        SettingsView view(rig.environment());
        view.show();
        // A 600-point screen makes every tab's form scroll; the check below makes sure of it,
        // since the scroll test means nothing without a range.
        view.setAvailableWindowSpaceOnScreen(QRectF(0, 0, 1280, 600)); // the form scrolls
        QCoreApplication::processEvents();
        QScrollArea *scroll = view.currentTab()->scrollArea();
        QScrollBar *bar = scroll->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        const QList<QComboBox *> pickers = view.currentTab()->findChildren<QComboBox *>();
        ASSERT_FALSE(pickers.isEmpty());
        // On the behavior tab the hot key's character menu is one of the combo boxes, so it goes
        // through the same wheel check.
        if (entry.tab == PrimaryTabIdentifier::behavior) {
            EXPECT_TRUE(pickers.contains(view.behaviorView()->hotKeyPicker()->characterMenu()));
        }
        const QVariantMap before = storedValues(rig.cursor.defaults);
        QSignalSpy saves(&rig.cursor.defaults, &platform::UserDefaults::valueChanged);

        for (QComboBox *picker : pickers) {
            SCOPED_TRACE(picker->accessibleName().toStdString());
            ASSERT_TRUE(picker->isVisible());
            // StrongFocus leaves out wheel focus, so a wheel turn does not give the pop-up the
            // focus.
            EXPECT_EQ(picker->focusPolicy(), Qt::StrongFocus);
            // Each pop-up starts from the top, so each one has to make the form scroll by itself.
            bar->setValue(0);
            const int index = picker->currentIndex();
            wheelOver(picker, 6);
            // Six notches leave the value where it was and scroll the form instead.
            EXPECT_EQ(picker->currentIndex(), index);
            EXPECT_GT(bar->value(), 0) << "the form did not scroll";
        }
        EXPECT_EQ(saves.count(), 0);
        EXPECT_EQ(storedValues(rig.cursor.defaults), before);

        // Focused (clicked or tabbed to), a pop-up still steps by wheel, and the step is saved.
        QApplication::setActiveWindow(&view);
        QComboBox *picker = pickers.first();
        // Starting at index 0 means one notch down must land on 1, which needs at least two
        // entries.
        picker->setCurrentIndex(0);
        picker->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(picker->hasFocus());
        wheelOver(picker, 1);
        EXPECT_EQ(picker->currentIndex(), 1);
        EXPECT_GE(saves.count(), 1);
    }
}

void activate(QWidget *window)
{
    // Waits until the window system reports the window active; an ASSERT here ends only this
    // helper, not the calling test.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// A click on a pop-up: the click gives it the focus and opens its list; Escape closes the list.
void clickAndEscape(QComboBox *picker)
{
    // The click at the centre focuses the pop-up and opens its list, which is then the active
    // popup widget and takes the Escape.
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
    if (QWidget *list = QApplication::activePopupWidget())
        QTest::keyClick(list, Qt::Key_Escape);
    // The offscreen platform leaves the closed list the active window.
    activate(picker->window());
}

// The tab buttons leave the focus where it is, so a page change moves it from a pop-up of the
// old page to a control of the new one, with no sign of it. The wheel turned over that page's
// first pop-up then scrolls the form and changes nothing.
TEST(SettingsView, AfterATabChangeTheWheelOverAPopUpScrollsTheFormAndChangesNoSetting)
{
    // Tabs are changed by a real mouse click or by the accessible toggle, and every ordered pair
    // of different tabs is tried with each.
    enum class Change { clickOnTheTab, accessibleAction };
    for (Change change : {Change::clickOnTheTab, Change::accessibleAction}) {
        for (const auto &from : kPrimaryTabs) {
            for (const auto &to : kPrimaryTabs) {
                if (from.tab == to.tab)
                    continue;
                SCOPED_TRACE(
                    std::to_string(int(change)) + ": " + from.labelKey + " to " + to.labelKey);
                SettingsTestRig rig;
                rig.controller->setSelectedTab(from.tab);
                SettingsView view(rig.environment());
                view.show();
                view.setAvailableWindowSpaceOnScreen(QRectF(0, 0, 1280, 600)); // the form scrolls
                activate(&view);
                // The first pop-up of the old page is clicked so that the focus sits on a pop-up
                // before the switch.
                clickAndEscape(view.currentTab()->form()->findChild<QComboBox *>());
                ASSERT_TRUE(qobject_cast<QComboBox *>(QApplication::focusWidget()));
                const QVariantMap before = storedValues(rig.cursor.defaults);
                QSignalSpy saves(&rig.cursor.defaults, &platform::UserDefaults::valueChanged);

                QToolButton *button = view.tabButton(to.tab);
                if (change == Change::clickOnTheTab) {
                    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                } else {
                    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                        QAccessibleActionInterface::toggleAction());
                }
                // One event-loop turn lets the page change and its focus move finish.
                QCoreApplication::processEvents();
                SettingsTabView *page = view.currentTab();
                ASSERT_EQ(page, view.tab(to.tab));
                QComboBox *picker = page->form()->findChild<QComboBox *>();
                ASSERT_TRUE(picker);
                // Where the page change put the focus: the pop-up itself, or a control before it.
                ASSERT_TRUE(page->isAncestorOf(QApplication::focusWidget()));
                QScrollBar *bar = page->scrollArea()->verticalScrollBar();
                ASSERT_GT(bar->maximum(), 0);
                bar->setValue(0);
                const int index = picker->currentIndex();
                // Three notches over the new page's first pop-up: no value change, no save, and
                // the form scrolls.
                wheelOver(picker, 3);
                EXPECT_EQ(picker->currentIndex(), index);
                EXPECT_GT(bar->value(), 0) << "the form did not scroll";
                EXPECT_EQ(saves.count(), 0);
                EXPECT_EQ(storedValues(rig.cursor.defaults), before);
            }
        }
    }
}

// What the page change leaves alone: keys step the pop-up it focused, and a pop-up the user
// clicks and picks a value in steps by wheel.
TEST(SettingsView, AfterATabChangeAPopUpStillStepsByKeyAndByWheelOnceClicked)
{
    SettingsTestRig rig;
    SettingsView view(rig.environment());
    view.show();
    view.setAvailableWindowSpaceOnScreen(QRectF(0, 0, 1280, 600));
    activate(&view);
    // Focus starts on the appearance tab's first pop-up, the page the view opens on here, before
    // moving to magnifier.
    clickAndEscape(view.appearanceView()->form()->findChild<QComboBox *>());
    QToolButton *magnifier = view.tabButton(PrimaryTabIdentifier::magnifier);
    QTest::mouseClick(magnifier, Qt::LeftButton, {}, magnifier->rect().center());
    QCoreApplication::processEvents();
    auto *picker = qobject_cast<QComboBox *>(QApplication::focusWidget());
    // The rest of the test relies on the page change leaving the focus on a magnifier pop-up.
    ASSERT_TRUE(picker) << "the page change put the focus elsewhere";
    ASSERT_TRUE(view.magnifierView()->isAncestorOf(picker));
    QSignalSpy saves(&rig.cursor.defaults, &platform::UserDefaults::valueChanged);

    const int start = picker->currentIndex();
    // At least two entries past the start, so the one-step moves below stay inside the list.
    ASSERT_LT(start + 2, picker->count());
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(picker->currentIndex(), start + 1);
    // One key step writes one save.
    EXPECT_EQ(saves.count(), 1);

    // A click opens its list; a value picked there, the wheel steps on from it.
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
    QAbstractItemView *list = picker->view();
    ASSERT_TRUE(list->isVisible());
    // Picking the start entry in the open list and pressing Return sets the value back, which is
    // the second save.
    list->setCurrentIndex(picker->model()->index(start, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Activated again, as in clickAndEscape, because the closed list is left as the active window.
    activate(&view);
    ASSERT_FALSE(list->isVisible());
    EXPECT_EQ(picker->currentIndex(), start);
    EXPECT_EQ(saves.count(), 2);
    // Once clicked and picked in, the pop-up steps by wheel, and that step is the third save.
    wheelOver(picker, 1);
    EXPECT_EQ(picker->currentIndex(), start + 1);
    EXPECT_EQ(saves.count(), 3);
}

TEST(SettingsView, StaysFiveHundredFourteenWideOnEveryTabEachAsHighAsItNeeds)
{
    SettingsTestRig rig;
    rig.controller->setSelectedTab(PrimaryTabIdentifier::behavior);
    SettingsView view(rig.environment());
    view.setAvailableWindowSpaceOnScreen(QRectF(0, 0, 1920, 1400));
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentTab(), view.behaviorView()); // opens on the controller's tab

    QMap<PrimaryTabIdentifier, int> heights;
    for (const auto &entry : kPrimaryTabs) {
        rig.controller->setSelectedTab(entry.tab);
        QCoreApplication::processEvents();
        // The width stays at kWidth on every tab, whichever form is shown.
        EXPECT_EQ(view.width(), SettingsView::kWidth);
        // Each tab is exactly as tall as its size hint, so the window height follows the form.
        EXPECT_EQ(view.currentTab()->height(), view.currentTab()->sizeHint().height());
        heights[entry.tab] = view.height();
    }
    // The tabs' forms differ, so do the window's heights.
    EXPECT_NE(heights[PrimaryTabIdentifier::appearance], heights[PrimaryTabIdentifier::behavior]);
    EXPECT_NE(heights[PrimaryTabIdentifier::magnifier], heights[PrimaryTabIdentifier::behavior]);
}

TEST(SettingsTabView, ScrollAreaHeightRule)
{
    // Case pairs an available height with the expected maximum height of the scroll area.
    struct Case
    {
        double available;
        double maximum;
    };
    // The usable height less 392 (chrome 82 + 310), never below 242.
    const Case cases[] {{0, 242}, {500, 242}, {633, 242}, {634, 242}, {635, 243}, {700, 308},
        {1080, 688}, {1440, 1048}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SettingsTabView::scrollMaximumHeight(c.available), c.maximum)
            << c.available;

    // The area grows with its form up to that maximum and scrolls beyond it.
    EXPECT_DOUBLE_EQ(SettingsTabView::scrollHeight(100, 1080), 242);
    EXPECT_DOUBLE_EQ(SettingsTabView::scrollHeight(500, 1080), 500);
    EXPECT_DOUBLE_EQ(SettingsTabView::scrollHeight(900, 700), 308);
    EXPECT_DOUBLE_EQ(SettingsTabView::scrollHeight(900, 0), 242);

    // A minimum that gave way on a small screen bounds the area in the same way.
    EXPECT_DOUBLE_EQ(SettingsTabView::scrollHeight(900, 0, 150), 150);
    EXPECT_DOUBLE_EQ(SettingsTabView::scrollHeight(100, 700, 150), 150);
    EXPECT_DOUBLE_EQ(SettingsTabView::scrollHeight(900, 700, 150), 308);
}

// Where the screen cannot hold the window at the tabs' sizes, the form's 242-point minimum gives
// way first, then the form is shown whole and the whole tab scrolls; the window always fits.
TEST(SettingsView, OnAScreenTooSmallTheFormGivesWayThenTheWholeTabScrolls)
{
    // The three outcomes, from a screen that fits everything to one where the outer page has to
    // scroll.
    enum class Expect { minimumKept, formGivesWay, tabScrolls };
    struct Case
    {
        double screenHeight;
        Expect expect;
    };
    // 900 keeps the minimum, 560 and 480 shrink the form's area, and 440 and 300 make the whole
    // tab scroll.
    const Case cases[] {{900, Expect::minimumKept}, {560, Expect::formGivesWay},
        {480, Expect::formGivesWay}, {440, Expect::tabScrolls}, {300, Expect::tabScrolls}};
    for (const auto &entry : kPrimaryTabs) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(int(entry.tab)) + " on " + std::to_string(c.screenHeight));
            SettingsTestRig rig;
            rig.controller->setSelectedTab(entry.tab);
            SettingsView view(rig.environment());
            view.show();
            view.setAvailableWindowSpaceOnScreen(QRectF(0, 0, 1280, c.screenHeight));
            QCoreApplication::processEvents();
            EXPECT_LE(view.height(), int(c.screenHeight));
            EXPECT_EQ(view.width(), SettingsView::kWidth);
            SettingsTabView *tab = view.currentTab();
            // Three heights are compared: the form's inner scroll area, the outer page area on
            // screen, and the tab's full height.
            const int scroll = tab->scrollArea()->height();
            const int pageShown = view.pageScrollArea()->height();
            const int page = tab->height();
            switch (c.expect) {
            case Expect::minimumKept:
                EXPECT_GE(scroll, SettingsTabView::kMinimumScrollHeight);
                // The outer area is as tall as the tab, so the page itself does not scroll.
                EXPECT_EQ(pageShown, page);
                break;
            case Expect::formGivesWay:
                EXPECT_LT(scroll, SettingsTabView::kMinimumScrollHeight);
                // The area may shrink below kMinimumScrollHeight but not below
                // kSmallestScrollHeight.
                EXPECT_GE(scroll, SettingsTabView::kSmallestScrollHeight);
                EXPECT_EQ(pageShown, page);
                break;
            case Expect::tabScrolls:
                // The inner area is as tall as the form's hint, so only the outer page scrolls,
                // and it shows its indicator.
                EXPECT_EQ(scroll, tab->form()->sizeHint().height()) << "the form is shown whole";
                EXPECT_LT(pageShown, page);
                EXPECT_TRUE(view.pageScrollArea()->indicator()->isVisible());
                // The wheel over the form, even over a pop-up, scrolls the whole tab.
                wheelOver(tab->findChild<QComboBox *>(), 2);
                EXPECT_GT(view.pageScrollArea()->verticalScrollBar()->value(), 0);
                break;
            }
            // Back on a large screen, the form's full minimum height returns.
            view.setAvailableWindowSpaceOnScreen(QRectF(0, 0, 1920, 1400));
            QCoreApplication::processEvents();
            EXPECT_GE(tab->scrollArea()->height(), SettingsTabView::kMinimumScrollHeight);
            EXPECT_EQ(view.pageScrollArea()->height(), tab->height());
            EXPECT_FALSE(view.pageScrollArea()->indicator()->isVisible());
        }
    }
}

TEST(SettingsTabView, AnEmptyScreenKeepsTheLastHeight)
{
    SettingsTestRig rig;
    SettingsAppearanceView tab(rig.environment());
    tab.setAvailableWindowSpace(QRectF(0, 0, 1000, 634)); // maximum 242
    const int small = tab.sizeHint().height();
    tab.setAvailableWindowSpace(QRectF(0, 0, 1000, 1400));
    const int tall = tab.sizeHint().height();
    EXPECT_GT(tall, small);
    // An empty rectangle keeps the tall height; taken as 0 available, it would have shrunk the
    // area to the 242 floor.
    tab.setAvailableWindowSpace(QRectF());
    EXPECT_EQ(tab.sizeHint().height(), tall);
}

TEST(SettingsAppearanceView, NoClickDisplayDisablesThePerspectiveCheckboxAndKeepsItsValue)
{
    SettingsTestRig rig;
    SettingsAppearanceView tab(rig.environment());
    CursorModel &model = rig.model();
    // The checkbox starts checked and enabled from the model's default.
    ASSERT_TRUE(model.clickUsesPerspective());
    EXPECT_TRUE(tab.perspectiveCheckBox()->isEnabled());

    // Chosen in the picker, as the user would.
    tab.clickPicker()->activated(2);
    ASSERT_EQ(model.clickBehavior(), ClickBehavior::none);
    EXPECT_FALSE(tab.perspectiveCheckBox()->isEnabled());
    EXPECT_TRUE(tab.perspectiveCheckBox()->isChecked());
    EXPECT_TRUE(model.clickUsesPerspective());

    // A change made in the model moves the picker to index 1, where displayStatic sits, and
    // enables the checkbox again.
    model.setClickBehavior(ClickBehavior::displayStatic);
    EXPECT_TRUE(tab.perspectiveCheckBox()->isEnabled());
    EXPECT_EQ(tab.clickPicker()->currentIndex(), 1);

    // The enabled checkbox writes through to the model again.
    tab.perspectiveCheckBox()->click();
    EXPECT_FALSE(model.clickUsesPerspective());
}

TEST(SettingsAppearanceView, AccentCheckboxDisablesThePrimaryWellWithoutTouchingTheColour)
{
    SettingsTestRig rig;
    CursorModel &model = rig.model();
    // A fixed colour with alpha 128, stored before the tab is built so the tab reads it on
    // construction.
    const auto stored = kestrin::DynamicColor::fixed(QColor(200, 30, 40, 128));
    model.setPrimaryCursorColorUsesAccent(false);
    model.setPrimaryCursorColor(stored);
    SettingsAppearanceView tab(rig.environment());

    EXPECT_TRUE(tab.primaryWell()->isEnabled());
    EXPECT_TRUE(tab.primaryWell()->supportsOpacity());
    EXPECT_EQ(tab.primaryWell()->color(), stored.resolve());
    // An enabled well is drawn at full opacity; a disabled one at 0.6, as the accent case below
    // shows.
    EXPECT_DOUBLE_EQ(tab.primaryWell()->drawnOpacity(), 1.0);

    tab.accentCheckBox()->click();
    ASSERT_TRUE(model.primaryCursorColorUsesAccent());
    EXPECT_FALSE(tab.primaryWell()->isEnabled());
    EXPECT_FALSE(tab.primaryWell()->supportsOpacity());
    EXPECT_DOUBLE_EQ(tab.primaryWell()->drawnOpacity(), 0.6);
    // The well shows the accent colour while the model keeps the stored colour unchanged.
    EXPECT_EQ(tab.primaryWell()->color(), kestrin::Color::controlAccent().resolve());
    EXPECT_EQ(model.primaryCursorColor(), stored);
    // A disabled well does not open the panel.
    tab.primaryWell()->activate();
    EXPECT_FALSE(tab.primaryWell()->isActive());

    tab.accentCheckBox()->click();
    // Unchecking enables the well and shows the stored colour again.
    EXPECT_TRUE(tab.primaryWell()->isEnabled());
    EXPECT_EQ(tab.primaryWell()->color(), stored.resolve());
    EXPECT_EQ(model.primaryCursorColor(), stored);
}

TEST(SettingsAppearanceView, ClickColourWellsFollowTheirCheckboxesAndNeverOfferOpacity)
{
    SettingsTestRig rig;
    CursorModel &model = rig.model();
    SettingsAppearanceView tab(rig.environment());
    const auto leftColour = model.leftClickCursorColor();
    ASSERT_TRUE(model.leftClickCursorColorEnabled());
    // Neither click well offers opacity, whatever its state.
    EXPECT_FALSE(tab.leftClickWell()->supportsOpacity());
    EXPECT_FALSE(tab.rightClickWell()->supportsOpacity());

    tab.leftClickCheckBox()->click();
    EXPECT_FALSE(model.leftClickCursorColorEnabled());
    EXPECT_FALSE(tab.leftClickWell()->isEnabled());
    // The disabled left well is dimmed to 0.6 and its stored colour kept; the right well has its
    // own checkbox and stays enabled.
    EXPECT_DOUBLE_EQ(tab.leftClickWell()->drawnOpacity(), 0.6);
    EXPECT_EQ(model.leftClickCursorColor(), leftColour);
    EXPECT_TRUE(tab.rightClickWell()->isEnabled());

    tab.leftClickCheckBox()->click();
    EXPECT_TRUE(tab.leftClickWell()->isEnabled());
    EXPECT_EQ(tab.leftClickWell()->color(), leftColour.resolve());
}

// The panel writes through the well at once: no queue turn between a pick and the model.
TEST(SettingsAppearanceView, AColourPickedInThePanelReachesTheModelAtOnce)
{
    SettingsTestRig rig;
    CursorModel &model = rig.model();
    model.setPrimaryCursorColorUsesAccent(false);
    SettingsAppearanceView tab(rig.environment());
    // One panel serves every well; the well activated last decides whether it offers alpha and
    // where picks go.
    QColorDialog &panel = kestrin::CustomColorWell::sharedPanel();

    tab.primaryWell()->activate();
    ASSERT_TRUE(tab.primaryWell()->isActive());
    EXPECT_TRUE(panel.testOption(QColorDialog::ShowAlphaChannel));
    const QColor translucent(12, 140, 220, 100);
    // setCurrentColor is checked right away, with no event-loop turn, both in the model and in the
    // well.
    panel.setCurrentColor(translucent);
    EXPECT_EQ(model.primaryCursorColor(), kestrin::DynamicColor::fixed(translucent));
    EXPECT_EQ(tab.primaryWell()->color(), translucent);

    // The click wells offer no opacity: the panel's alpha is dropped.
    tab.rightClickWell()->activate();
    EXPECT_FALSE(panel.testOption(QColorDialog::ShowAlphaChannel));
    // An alpha of 60 is dropped: the model stores the same colour fully opaque.
    panel.setCurrentColor(QColor(200, 10, 10, 60));
    EXPECT_EQ(model.rightClickCursorColor(), kestrin::DynamicColor::fixed(QColor(200, 10, 10)));
    // Hidden so that the shared panel does not stay open into other tests.
    panel.hide();
}

TEST(SettingsAppearanceView, PickersListTheCasesInDeclarationOrderWithIcons)
{
    SettingsTestRig rig;
    SettingsAppearanceView tab(rig.environment());
    QComboBox *shapes = tab.shapePicker();
    // Four shapes, listed in declaration order, each with its own title and a non-null icon.
    ASSERT_EQ(shapes->count(), 4);
    const CircleShape order[] {
        CircleShape::square, CircleShape::squircle, CircleShape::rhombus, CircleShape::circle};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shapes->itemText(i), title(order[i]));
        EXPECT_FALSE(shapes->itemIcon(i).isNull()) << i;
    }
    // The circle is last in declaration order, so the default selection is index 3.
    EXPECT_EQ(shapes->currentIndex(), 3); // the default circle
    EXPECT_EQ(tab.sizePicker()->count(), 7);
    EXPECT_EQ(tab.borderWidthPicker()->count(), 5);
    // The fourth glow entry is titled from the application's own table.
    EXPECT_EQ(tab.glowPicker()->itemText(3), SettingsTexts::own("cyberpunk"));

    // Picking index 1 stores squircle; storing rhombus in the model moves the picker to index 2.
    shapes->activated(1);
    EXPECT_EQ(rig.model().circleShape(), CircleShape::squircle);
    rig.model().setCircleShape(CircleShape::rhombus);
    EXPECT_EQ(shapes->currentIndex(), 2);
}

// One stack of ten rows, no dividers; the click-style row and the colours row stand 12 points
// further down than the rows' usual spacing.
TEST(SettingsAppearanceView, TheFormIsOneStackWithTwelvePointsAboveClicksAndColours)
{
    SettingsTestRig rig;
    SettingsAppearanceView tab(rig.environment());
    tab.show();
    QCoreApplication::processEvents();
    SettingsForm *form = tab.form();
    const auto grids = form->findChildren<QGridLayout *>();
    // A single grid layout in the form means the rows form one stack.
    ASSERT_EQ(grids.size(), 1);
    QGridLayout &grid = *grids.front();
    for (QWidget *child : form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(child->height() == 1 && child->width() > 100) << "a divider in the form";

    auto rowOf = [&grid](QWidget *control) {
        const int index = grid.indexOf(control);
        // A negative index means the control is not a direct item of the grid.
        EXPECT_GE(index, 0);
        int row = -1, column = -1, rows = 0, columns = 0;
        grid.getItemPosition(index, &row, &column, &rows, &columns);
        return row;
    };
    // The space between the bottom of one control's row and the top of the next one's.
    auto gap = [&](QWidget *upper, QWidget *lower) {
        // cellRect bottom() is inclusive, hence the - 1: an upper row ending at 29 and a lower one
        // starting at 40 leave a gap of 10.
        return grid.cellRect(rowOf(lower), 1).top() - grid.cellRect(rowOf(upper), 1).bottom() - 1;
    };
    const int usual = gap(tab.sizePicker(), tab.borderWidthPicker());
    EXPECT_EQ(gap(tab.shapePicker(), tab.sizePicker()), usual);
    EXPECT_EQ(gap(tab.glowPicker(), tab.clickPicker()), usual + 12);
    EXPECT_EQ(gap(tab.clickPicker(), tab.perspectiveCheckBox()), usual);
    // The colour wells sit inside container widgets, and those containers are the grid's items.
    QWidget *colours = tab.primaryWell()->parentWidget();
    QWidget *leftColour = tab.leftClickWell()->parentWidget();
    EXPECT_EQ(gap(tab.perspectiveCheckBox(), colours), usual + 12);
    EXPECT_EQ(gap(colours, leftColour), usual);
}

TEST(SettingsAppearanceView, BorderStyleSoundPlaysOncePerChangeWhileShown)
{
    SettingsTestRig rig;
    SettingsAppearanceView tab(rig.environment());
    tab.show();
    // Choosing dashed plays whoo5 once; choosing the selected segment again plays nothing, and
    // solid plays it a second time.
    tab.borderStylePicker()->choose(1);
    EXPECT_EQ(rig.model().circleStyle(), CircleStyle::dashed);
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::whoo5), 1);
    tab.borderStylePicker()->choose(1); // the selected segment again
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::whoo5), 1);
    tab.borderStylePicker()->choose(0);
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::whoo5), 2);
    EXPECT_EQ(rig.model().circleStyle(), CircleStyle::solid);
}

TEST(SettingsBehaviorView, TheTwoNeverEntriesComeFromDifferentTables)
{
    SettingsTestRig rig;
    SettingsBehaviorView tab(rig.environment());
    // Index 2 of the hide options and index 1 of the pulse options share the key "never" but name
    // different tables.
    const auto &hideNever = SettingsBehaviorView::kHideOptions[2];
    const auto &pulseNever = SettingsBehaviorView::kPulseOptions[1];
    ASSERT_EQ(hideNever.value, HideBehavior::never);
    ASSERT_EQ(pulseNever.value, PulseBehavior::never);
    EXPECT_STREQ(hideNever.key, "never");
    EXPECT_STREQ(pulseNever.key, "never");
    EXPECT_FALSE(hideNever.ownTable); // the library's common table
    EXPECT_TRUE(pulseNever.ownTable); // the application's table
    EXPECT_EQ(tab.hidePicker()->itemText(2), SettingsTexts::common("never"));
    EXPECT_EQ(tab.pulsePicker()->itemText(1), SettingsTexts::own("never"));
    // The first entry of both pickers comes from the application's own table.
    EXPECT_EQ(tab.hidePicker()->itemText(0), SettingsTexts::own("when_inactive"));
    EXPECT_EQ(tab.pulsePicker()->itemText(0), SettingsTexts::own("when_inactive"));
}

TEST(SettingsBehaviorView, DisplayModeOffersTwoChoicesAndLaunchAtLoginTakesEffect)
{
    SettingsTestRig rig;
    CursorModel &model = rig.model();
    SettingsBehaviorView tab(rig.environment());
    QComboBox *modes = tab.displayModePicker();
    // Exactly two modes, listed as status bar and Dock first, then status bar only.
    ASSERT_EQ(modes->count(), 2);
    EXPECT_EQ(modes->itemText(0),
        kestrin::AppDisplayModeHelper::title(kestrin::AppDisplayMode::statusBarAndDock));
    EXPECT_EQ(modes->itemText(1),
        kestrin::AppDisplayModeHelper::title(kestrin::AppDisplayMode::statusBarOnly));
    // The picker opens on status bar only, index 1.
    EXPECT_EQ(modes->currentIndex(), 1);

    modes->activated(0);
    EXPECT_EQ(model.appDisplayMode(), kestrin::AppDisplayMode::statusBarAndDock);

    tab.launchAtLoginCheckBox()->click();
    EXPECT_TRUE(model.autostart());
    // The login-item fake records each call, and the last one registers the launcher id with true.
    ASSERT_FALSE(rig.cursor.loginItems.calls.isEmpty());
    EXPECT_EQ(rig.cursor.loginItems.calls.back(),
        std::make_pair(QString::fromLatin1(lumaro::testing::CursorTestRig::kLauncherId), true));

    // Index 1 of the hide picker is whenMoving.
    tab.hidePicker()->activated(1);
    EXPECT_EQ(model.hideBehavior(), HideBehavior::whenMoving);
    EXPECT_NE(tab.hotKeyPicker(), nullptr);
}

TEST(SettingsMagnifierView, StoredRightControlSelectsNoCapAndPressingControlStoresLeft)
{
    SettingsTestRig rig;
    CursorModel &model = rig.model();
    // None of the three caps stands for right Control, so with it stored no cap is selected.
    model.setMagnifierKey(ModifierKey::controlRight);
    SettingsMagnifierView tab(rig.environment());
    tab.show();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(tab.keyCap(i)->isSelected()) << i;

    // Pressing the middle cap stores left Control, selects only that cap, and plays keyPush once.
    tab.keyCap(1)->click();
    EXPECT_EQ(model.magnifierKey(), ModifierKey::controlLeft);
    EXPECT_TRUE(tab.keyCap(1)->isSelected());
    EXPECT_FALSE(tab.keyCap(0)->isSelected());
    EXPECT_FALSE(tab.keyCap(2)->isSelected());
    // The selected cap's outline is drawn at 1.0, an unselected outline at 0.5, and an unselected
    // cap's image at 0.72.
    EXPECT_DOUBLE_EQ(tab.keyCap(1)->outlineOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(tab.keyCap(0)->outlineOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(tab.keyCap(2)->imageOpacity(), 0.72);
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::keyPush), 1);
    // Pressing a cap also shows its popover, and a Leave event on that cap closes it.
    EXPECT_TRUE(tab.presentsKeyPopover(1));

    // Leaving the cap closes its popover.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tab.keyCap(1), &leave);
    EXPECT_FALSE(tab.presentsKeyPopover(1));

    tab.keyCap(0)->click();
    // Cap 0 stores the function key.
    EXPECT_EQ(model.magnifierKey(), ModifierKey::function);
}

TEST(SettingsMagnifierView, KeyTextsNameTheKeyBoldInThePopover)
{
    SettingsTestRig rig;
    const QString super = SettingsTexts::common("key_function");
    // The popover's markdown puts the key name in ** for bold; the tooltip is the same sentence as
    // plain text with single spaces.
    EXPECT_EQ(SettingsMagnifierView::keyPopoverMarkdown(super),
        SettingsTexts::own("keep_holding") + QStringLiteral(" **") + super + QStringLiteral("** ")
            + SettingsTexts::own("to_magnify"));
    EXPECT_EQ(SettingsMagnifierView::keyTooltip(super),
        SettingsTexts::own("keep_holding") + u' ' + super + u' '
            + SettingsTexts::own("to_magnify"));
}

TEST(SettingsMagnifierView, DisablingTheMagnifierDisablesEverythingButItsCheckbox)
{
    SettingsTestRig rig;
    SettingsMagnifierView tab(rig.environment());
    // Disabling disables the three pickers and all three caps, but never its own checkbox, so it
    // can be turned back on.
    tab.disableCheckBox()->click();
    ASSERT_TRUE(rig.model().magnifierDisabled());
    EXPECT_FALSE(tab.sizePicker()->isEnabled());
    EXPECT_FALSE(tab.scalePicker()->isEnabled());
    EXPECT_FALSE(tab.qualityPicker()->isEnabled());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(tab.keyCap(i)->isEnabled());
    EXPECT_TRUE(tab.disableCheckBox()->isEnabled());
    tab.disableCheckBox()->click();
    EXPECT_TRUE(tab.sizePicker()->isEnabled());
    EXPECT_TRUE(tab.keyCap(0)->isEnabled());
}

TEST(SettingsMagnifierView, StatusLineFollowsCaptureAvailability)
{
    SettingsTestRig rig;
    rig.capture.accessGranted = false;
    SettingsMagnifierView tab(rig.environment());
    // Capture access is read at construction, and the label changes only when refreshStatus() is
    // called.
    EXPECT_EQ(tab.statusLabel()->text(), SettingsTexts::common("access_denied"));
    rig.capture.accessGranted = true;
    tab.refreshStatus();
    EXPECT_EQ(tab.statusLabel()->text(), SettingsTexts::common("access_granted"));
}

TEST(SettingsMagnifierView, SystemSettingsButtonRequestsThenTogglesTheTutorial)
{
    SettingsTestRig rig;
    SettingsMagnifierView tab(rig.environment());
    // A click requests capture access once, and the tutorial opens 1.5 s later: not at 1.49 s, but
    // by 1.51 s, with one pop8 sound.
    tab.systemSettingsButton()->click();
    EXPECT_EQ(rig.capture.requestCount, 1);
    rig.cursor.time.advance(1.49);
    EXPECT_FALSE(rig.controller->presentsTutorialPopover());
    rig.cursor.time.advance(0.02);
    EXPECT_TRUE(rig.controller->presentsTutorialPopover());
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::pop8), 1);

    // Already open at that moment: it closes and no sound plays.
    tab.systemSettingsButton()->click();
    rig.cursor.time.advance(1.51);
    EXPECT_FALSE(rig.controller->presentsTutorialPopover());
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::pop8), 1);
}

} // namespace

namespace {

TEST(SettingsMagnifierView, KeyPopoverNeitherGrabsThePointerNorTakesTheFocus)
{
    SettingsTestRig rig;
    SettingsMagnifierView tab(rig.environment());
    tab.show();
    tab.keyCap(2)->click();
    ASSERT_TRUE(tab.presentsKeyPopover(2));
    // Exactly one PopoverWindow child after the press, and it is transient, a tooltip window that
    // takes no focus.
    const auto popovers = tab.findChildren<PopoverWindow *>();
    ASSERT_EQ(popovers.size(), 1);
    PopoverWindow *popover = popovers.front();
    EXPECT_EQ(popover->behavior(), PopoverWindow::Behavior::transient);
    EXPECT_EQ(popover->windowType(), Qt::ToolTip);
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // No widget grabs the mouse while the popover is shown.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Pressing another cap moves the popover there.
    tab.keyCap(0)->click();
    // After cap 0 is pressed, cap 2 no longer shows a popover and cap 0 does.
    EXPECT_FALSE(tab.presentsKeyPopover(2));
    EXPECT_TRUE(tab.presentsKeyPopover(0));
}

TEST(SettingsMagnifierView, TutorialFollowsTheControllerAndDismissingClearsIt)
{
    SettingsTestRig rig;
    SettingsMagnifierView tab(rig.environment());
    // Asked for while the tab is off screen: it opens when the tab comes on screen.
    rig.cursor.notifications.post(SettingsController::kPresentTutorialPopoverNotification);
    EXPECT_EQ(tab.tutorialPopover(), nullptr);
    tab.show();
    ASSERT_NE(tab.tutorialPopover(), nullptr);
    auto *content = qobject_cast<SettingsTutorialPopover *>(tab.tutorialPopover()->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->selectedStep(), SettingsMagnifierView::kTutorialInitialStep);
    // Two arrows in the trail mean three steps.
    EXPECT_EQ(content->trailText().count(QStringLiteral("→")), 2);

    // A click outside closes the popover, and the controller hears of it.
    tab.tutorialPopover()->hide();
    // Hiding the popover clears the controller's flag and the tab drops its pointer to it.
    EXPECT_FALSE(rig.controller->presentsTutorialPopover());
    EXPECT_EQ(tab.tutorialPopover(), nullptr);

    // The help button toggles it.
    rig.controller->togglePresentsTutorialPopover();
    // The controller's toggle opens a new popover, and toggling again removes it.
    ASSERT_NE(tab.tutorialPopover(), nullptr);
    rig.controller->togglePresentsTutorialPopover();
    EXPECT_EQ(tab.tutorialPopover(), nullptr);
}

} // namespace
