/*
 * Exercises a shown OnboardingView with its to-do cards, plus the window factory. The fixture owns
 * one UserDefaults, a virtual clock and an animator shared by every view it makes. Each view is
 * shown and laid out before it is returned, so geometry and hit-testing are real. Tests click
 * through the window to see where actions fire, and measure card spacing, shadows, badges and text
 * truncation. They also check that the switch and the model stay in step with the stored flag, and
 * switch a simulated desktop to dark and increased contrast to check that an open view repaints.
 */
#include "../windows/SwitchingDesktop.h"

#include "Kestrin/foundation/BackgroundLevelColor.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/onboarding/AppIconAndNameHeader.h"
#include "Kestrin/onboarding/ClaimTextView.h"
#include "Kestrin/onboarding/OnboardingHelperModel.h"
#include "Kestrin/onboarding/OnboardingToDoItem.h"
#include "Kestrin/onboarding/OnboardingView.h"
#include "Kestrin/onboarding/OnboardingWindow.h"
#include "Kestrin/windows/VisualEffectView.h"

#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::OnboardingToDoItem;
using kestrin::OnboardingToDoItemData;
using kestrin::OnboardingView;
using kestrin::ViewEnvironment;

namespace {

const QString kKey = QStringLiteral("showOnboardingWindowOnLaunch");

struct OnboardingFixture : ::testing::Test
{
    // Leaves the two leading optional arguments empty, uses version "1.4", and passes the
    // fixture's defaults and animator. Activating the layout right after show() makes card
    // geometry valid without running the event loop.
    std::unique_ptr<OnboardingView> make(
        std::vector<OnboardingToDoItemData> items, ViewEnvironment environment = {})
    {
        auto view
            = std::make_unique<OnboardingView>(std::nullopt, std::nullopt, QStringLiteral("Lumaro"),
                QStringLiteral("1.4"), std::move(items), defaults, animator, nullptr, environment);
        view->show();
        view->layout()->activate();
        return view;
    }

    // Each card's action increments the caller's counter, and its help text is "Help for " +
    // claim, so tests can count runs per card and predict the tooltip.
    OnboardingToDoItemData item(
        const QString &claim, const QString &text, int *counter, bool badge = false)
    {
        return OnboardingToDoItemData(QStringLiteral("cursorarrow.click"), claim, text,
            QStringLiteral("Help for ") + claim, badge, [counter] { ++*counter; });
    }

    // A real click routed by the window, so it lands wherever hit-testing sends it.
    static void clickAt(QWidget *target, QPoint local)
    {
        QWidget *window = target->window();
        // A fatal failure here returns only from this helper; the calling test goes on and reports
        // its own expectations.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Sending the click to the QWindow rather than the widget makes Qt choose the receiver by
        // hit-testing, so a child view covering the point receives it.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, local));
    }

    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
};

} // namespace

TEST_F(OnboardingFixture, ClickingACardRunsItsActionOnceAlsoOnTheText)
{
    int first = 0, second = 0;
    auto view = make({item(QStringLiteral("Turn it on."), QStringLiteral("Click here."), &first),
        item(QStringLiteral("Settings."), QStringLiteral("Pick a colour."), &second)});
    ASSERT_EQ(view->cards().size(), 2);
    OnboardingToDoItem *card = view->cards().front();

    // First a point near the card's right edge, then the centre of the text view and of the symbol
    // view. Each must run the first card's action exactly once, bringing the count to 1, 2, then
    // 3.
    clickAt(card, QPoint(card->width() - 6, card->height() / 2));
    EXPECT_EQ(first, 1);
    clickAt(card->textView(), card->textView()->rect().center());
    EXPECT_EQ(first, 2);
    clickAt(card->symbolView(), card->symbolView()->rect().center());
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);

    // A press that ends outside the card is not a click.
    QWidget *window = view->window();
    // Press on the first card, release on the second; neither card may run its action.
    QTest::mousePress(
        window->windowHandle(), Qt::LeftButton, {}, card->mapTo(window, card->rect().center()));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {},
        view->cards()[1]->mapTo(window, view->cards()[1]->rect().center()));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
}

TEST_F(OnboardingFixture, CardsKeepListOrderTooltipsAndBadges)
{
    int n = 0;
    auto view = make({item(QStringLiteral("A."), QStringLiteral("a"), &n, true),
        item(QStringLiteral("<b>B</b>"), QStringLiteral("b"), &n, false)});
    const auto &cards = view->cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->data().claim, "A.");
    EXPECT_LT(cards[0]->geometry().top(), cards[1]->geometry().top());
    // The boxes, not the cards (which keep room for the shadow), sit 10 apart.
    const QMargins room = OnboardingToDoItem::shadowRoom();
    // QRect::bottom() is top + height - 1, hence the -1. For example, a first box ending at row 99
    // and a second box starting at row 110 give 110 - 99 - 1 = 10 free rows.
    EXPECT_EQ((cards[1]->geometry().top() + room.top())
            - (cards[0]->geometry().bottom() - room.bottom()) - 1,
        10);
    EXPECT_EQ(cards[0]->edgePadding(), 18);
    EXPECT_EQ(cards[0]->toolTip(), "Help for A.");
    // Text that looks like markup is escaped so the tooltip shows it as written.
    EXPECT_TRUE(cards[1]->toolTip().contains(QStringLiteral("&lt;b&gt;B&lt;/b&gt;")));

    // Fatal, because the badge geometry is read below; only the card built with badge = true has
    // one.
    ASSERT_NE(cards[0]->badgeView(), nullptr);
    EXPECT_EQ(cards[1]->badgeView(), nullptr);
    // The badge hangs off the symbol's bottom-right corner.
    const QRect symbol = cards[0]->symbolView()->geometry();
    const QRect badge = cards[0]->badgeView()->geometry();
    // The badge reaches past the symbol's right edge and below its centre, but not more than one
    // row below its bottom.
    EXPECT_GT(badge.right(), symbol.right());
    EXPECT_GT(badge.bottom(), symbol.center().y());
    EXPECT_LE(badge.bottom(), symbol.bottom() + 1);
}

TEST_F(OnboardingFixture, SymbolBrightensOnHoverUnlessMotionIsReduced)
{
    struct Case
    {
        bool reduceMotion;
        kestrin::ColorSchemeContrast contrast;
        double resting;
        double hovered;
    };
    // Resting opacity is 0.48 at standard contrast and 1.0 at increased contrast. Hover lifts it
    // to 1.0 only when motion is not reduced.
    const Case cases[] = {
        {false, kestrin::ColorSchemeContrast::standard, 0.48, 1.0},
        {true, kestrin::ColorSchemeContrast::standard, 0.48, 0.48},
        {false, kestrin::ColorSchemeContrast::increased, 1.0, 1.0},
        {true, kestrin::ColorSchemeContrast::increased, 1.0, 1.0},
    };
    for (const Case &c : cases) {
        ViewEnvironment environment;
        environment.reduceMotion = c.reduceMotion;
        environment.colorSchemeContrast = c.contrast;
        int n = 0;
        auto view = make({item(QStringLiteral("A."), QStringLiteral("a"), &n)}, environment);
        OnboardingToDoItem *card = view->cards().front();
        EXPECT_DOUBLE_EQ(card->symbolOpacity(), c.resting);
        // Calls hoverChanged directly instead of moving a pointer; opacity is read at once with no
        // time advanced, so the new value must apply immediately.
        card->hoverChanged(true);
        EXPECT_DOUBLE_EQ(card->symbolOpacity(), c.hovered);
        // With reduced motion the card does not even enter the hover state.
        EXPECT_EQ(card->isHovering(), !c.reduceMotion);
        card->hoverChanged(false);
        EXPECT_DOUBLE_EQ(card->symbolOpacity(), c.resting);
    }
}

TEST_F(OnboardingFixture, LongDescriptionIsCutAfterThreeLines)
{
    int n = 0;
    QString longText;
    // 30 copies of a 22-character phrase give 660 characters, more than three lines at the card's
    // text width.
    for (int i = 0; i < 30; ++i)
        longText += QStringLiteral("words that keep going ");
    auto view = make({item(QStringLiteral("Claim."), longText, &n),
        item(QStringLiteral("Short."), QStringLiteral("One line."), &n)});
    kestrin::ClaimTextView *longView = view->cards()[0]->textView();
    kestrin::ClaimTextView *shortView = view->cards()[1]->textView();
    const int width = longView->width();
    // Guards against a collapsed layout, in which line counts would be meaningless.
    ASSERT_GT(width, 100);
    EXPECT_GT(longView->lineCount(width), 3);
    EXPECT_EQ(longView->shownLineCount(width), 3);
    EXPECT_TRUE(longView->isTruncated(width));
    EXPECT_EQ(shortView->shownLineCount(width), 1);
    EXPECT_GE(longView->height(), longView->heightForWidth(width));
    // The cut view is exactly three single-line heights tall, so every shown line has the same
    // height as the short card's only line.
    EXPECT_EQ(longView->heightForWidth(width), 3 * shortView->heightForWidth(width));
    // The claim and the description are joined with one space in the full text.
    EXPECT_EQ(longView->fullText(), QStringLiteral("Claim. ") + longText);
}

TEST_F(OnboardingFixture, EmptyListShowsHeaderAndSwitchOnly)
{
    auto view = make({});
    EXPECT_TRUE(view->cards().isEmpty());
    EXPECT_EQ(view->width(), OnboardingView::kWidth);
    EXPECT_EQ(view->header()->height(), OnboardingView::kHeaderHeight);
    EXPECT_TRUE(view->showOnLaunchSwitch()->isVisible());
    // With no caption passed, the view uses the localized "welcome_to" text and hands it to the
    // header.
    EXPECT_EQ(view->caption(),
        kestrin::localized(
            QStringLiteral("welcome_to"), kestrin::Lindra::LocalizationTable::common));
    EXPECT_EQ(view->header()->visibleTexts().caption, view->caption());
    EXPECT_EQ(view->header()->visibleTexts().versionBesideName, QStringLiteral("1.4"));
    // No build is passed, so the header stays in the welcome style: caption shown, version beside
    // the name.
    EXPECT_FALSE(view->header()->visibleTexts().buildText.has_value());
}

TEST_F(OnboardingFixture, SwitchSavesEachStateAtOnce)
{
    auto view = make({});
    QCheckBox *toggle = view->showOnLaunchSwitch();
    EXPECT_TRUE(toggle->isChecked()); // nothing stored yet reads as on
    EXPECT_EQ(toggle->text(), view->onboardingHelperModel()->showWindowOnLaunchCaption());

    // Each click toggles the switch, and the value is in defaults right afterwards with no time
    // advanced, so every state is written immediately.
    toggle->click();
    EXPECT_EQ(defaults.boolean(kKey), std::optional<bool>(false));
    toggle->click();
    EXPECT_EQ(defaults.boolean(kKey), std::optional<bool>(true));

    // The model drives the switch too.
    view->onboardingHelperModel()->setShowOnboardingWindowOnLaunch(false);
    EXPECT_FALSE(toggle->isChecked());
}

TEST(OnboardingWindow, FactoryMakesAClosableWindowWithAnnouncingContent)
{
    platform::NotificationCenter notifications;
    int announced = 0;
    QObject context;
    // Registered before the factory runs, because the content announces itself while the window is
    // being built; the payload carries no object, so it is an invalid QVariant.
    notifications.addObserver(
        QString::fromLatin1(kestrin::EmptyOnboardingNSView::kDidMoveToSuperviewNotification),
        &context, [&](const QVariant &object) {
            EXPECT_FALSE(object.isValid());
            ++announced;
        });
    // A QPointer becomes null when the window is deleted, which the last check relies on.
    QPointer<QWidget> window
        = kestrin::makeOnboardingWindow(QStringLiteral("Welcome"), notifications);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(window->objectName(), "onboardingWindow");
    EXPECT_EQ(window->windowTitle(), "Welcome");
    EXPECT_EQ(window->accessibleName(), "Welcome");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("emptyOnboardingNSView")), nullptr);
    // The factory does not show the window.
    EXPECT_FALSE(window->isVisible());
    window->show();
    window->close();
    // Delivers posted deferred deletions now, so a deletion that close() queued takes effect
    // without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()); // released when closed
}

TEST_F(OnboardingFixture, CardBoxesCastTheirShadowInsideTheCards)
{
    int n = 0;
    auto view = make({item(QStringLiteral("A."), QStringLiteral("a"), &n),
        item(QStringLiteral("B."), QStringLiteral("b"), &n)});
    OnboardingToDoItem *card = view->cards().front();
    const QMargins room = OnboardingToDoItem::shadowRoom();
    // Renders the whole view into an image, so pixels can be compared with the section's material
    // colour.
    const QImage image = view->grab().toImage();
    const QRgb section = kestrin::VisualEffectView::materialColor(
        kestrin::VisualEffectView::Material::underPageBackground, false)
                             .rgb();
    // The first row under the box is shaded by its shadow, not cut at the card's edge.
    const QPoint underBox
        = card->mapTo(view.get(), QPoint(card->width() / 2, card->height() - room.bottom()));
    EXPECT_NE(image.pixel(underBox), section);
    // Between two cards, well clear of both shadows, the section shows.
    const QPoint between = card->mapTo(view.get(), QPoint(card->width() / 2, card->height() + 2));
    EXPECT_EQ(image.pixel(between), section);
}

TEST_F(OnboardingFixture, AnOpenViewFollowsTheDesktopIntoDarkAndIncreasedContrast)
{
    // Simulates the desktop appearance, so the view can be switched while it is open.
    kestrintest::SwitchingDesktop desktop;
    int n = 0;
    auto view = make({item(QStringLiteral("A."), QStringLiteral("a"), &n, true)});
    OnboardingToDoItem *card = view->cards().front();
    // Kept so the check after the switch can confirm that the header kept the same icon instead of
    // rebuilding it.
    auto *icon = view->header()->findChild<kestrin::FlippableAppIcon *>();
    ASSERT_NE(icon, nullptr);
    // Eight pixels in from the card's right edge at mid-height, inside the box.
    const QPoint inBox = card->mapTo(view.get(), QPoint(card->width() - 8, card->height() / 2));
    const QPoint inHeader(6, 6);
    const QImage light = view->grab().toImage();

    // Switches to dark with increased contrast, as the assertions that follow confirm.
    desktop.set(true, true);
    const QImage dark = view->grab().toImage();
    kestrin::ColorAppearance appearance = kestrin::ColorAppearance::current();
    ASSERT_TRUE(appearance.dark);
    EXPECT_NE(dark.pixel(inBox), light.pixel(inBox));
    // The box is repainted with the secondary background level resolved for the new appearance.
    EXPECT_EQ(dark.pixel(inBox),
        kestrin::BackgroundLevelColorInfo::color(kestrin::BackgroundLevelColor::secondary)
            .resolve(appearance)
            .rgb());
    EXPECT_NE(dark.pixel(inHeader), light.pixel(inHeader));
    EXPECT_TRUE(view->header()->environment().isDark());
    EXPECT_EQ(view->header()->findChild<kestrin::FlippableAppIcon *>(), icon);
    // Increased contrast keeps the symbol at full strength.
    EXPECT_DOUBLE_EQ(card->symbolOpacity(), 1.0);
    // The switch's text colour is re-resolved to readingTextSecondary for the new appearance.
    EXPECT_EQ(view->showOnLaunchSwitch()->palette().color(QPalette::WindowText),
        kestrin::DynamicColor::named(QStringLiteral("readingTextSecondary")).resolve(appearance));
}
