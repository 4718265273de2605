/*
 * Checks the about view, its footer, the acknowledgements sheet, the bundled acknowledgement text
 * and the about-window factory, mostly by building an AboutView through the fixture's make helper
 * and inspecting the widgets it exposes. The fixture runs every animation through an Animator
 * bound to a virtual clock, so tests move time forward by hand instead of waiting. Several tests
 * open the acknowledgements sheet with the first content button and close it by key press or
 * setter. The last test switches the desktop appearance and checks that colours and reduce motion
 * reach the header, the footer and the open sheet.
 */
#include "../windows/SwitchingDesktop.h"

#include "Kestrin/about/AboutFooter.h"
#include "Kestrin/about/AboutView.h"
#include "Kestrin/about/AboutWindow.h"
#include "Kestrin/about/Acknowledgements.h"
#include "Kestrin/about/AcknowledgementsSheet.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/onboarding/AppIconAndNameHeader.h"

#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/testing/VirtualTime.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using kestrin::AboutFooter;
using kestrin::AboutView;
using kestrin::AcknowledgementsSheet;
using kestrin::ViewEnvironment;

namespace {

platform::BundleInfo bundle(std::optional<QString> copyright)
{
    platform::BundleInfo info;
    info.name = QStringLiteral("Lumaro");
    info.marketingVersion = QStringLiteral("1.4.2");
    info.buildNumber = QStringLiteral("57");
    info.copyright = std::move(copyright);
    return info;
}

struct AboutFixture : ::testing::Test
{
    std::unique_ptr<AboutView> make(std::optional<AboutView::ButtonConfig> titleButton,
        std::optional<std::vector<AboutView::ButtonConfig>> buttons,
        std::optional<AboutView::AcknowledgementsConfig> acknowledgements,
        std::optional<QString> copyright = QStringLiteral("Copyright © 2026 Lumaro"),
        ViewEnvironment environment = {})
    {
        auto view = std::make_unique<AboutView>(std::nullopt, std::nullopt,
            QStringLiteral("Lumaro"), QStringLiteral("1.4.2"), QStringLiteral("57"),
            QStringLiteral("Makes your pointer easy to find."), std::move(titleButton),
            std::move(buttons), std::move(acknowledgements), animator, nullptr,
            bundle(std::move(copyright)), environment);
        view->show();
        // Activating the layout now gives the children real geometry, which the spacing and corner
        // checks read without running the event loop.
        view->layout()->activate();
        return view;
    }

    // Title, content and close-button label, in that order; the close label is read back as the
    // sheet's button text.
    AboutView::AcknowledgementsConfig acknowledgements(const QString &content)
    {
        return {QStringLiteral("Acknowledgements"), content, QStringLiteral("Done")};
    }

    // Declared before the animator because members initialise in declaration order and the
    // animator takes this clock's address.
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
};

} // namespace

TEST_F(AboutFixture, AcknowledgementsButtonComesFirstThenContentButtonsInOrder)
{
    int first = 0, second = 0;
    auto view = make(std::nullopt,
        std::vector<AboutView::ButtonConfig> {
            {QStringLiteral("Website"), QStringLiteral("link"), [&] { ++first; }},
            {QStringLiteral("Privacy & Terms"), QStringLiteral("lock.fill"), [&] { ++second; }}},
        acknowledgements(QStringLiteral("Short.")));
    const auto &buttons = view->contentButtons();
    // Three buttons: the one made from the acknowledgements config, then the two content buttons
    // in the order given.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), "Acknowledgements");
    EXPECT_EQ(buttons[1]->text(), "Website");
    EXPECT_EQ(buttons[2]->text(), "Privacy && Terms"); // shown as written, no mnemonic
    // Icon names are given in the configs, yet none of these buttons shows an icon.
    for (QPushButton *button : buttons)
        EXPECT_TRUE(button->icon().isNull());
    // Stacked top to bottom, 8 apart.
    EXPECT_EQ(buttons[1]->geometry().top() - buttons[0]->geometry().bottom() - 1,
        AboutView::kButtonSpacing);
    // The spacing check above subtracts one more because QRect::bottom is top plus height minus
    // one; these two checks pin the top-to-bottom order.
    EXPECT_LT(buttons[0]->geometry().top(), buttons[1]->geometry().top());
    EXPECT_LT(buttons[1]->geometry().top(), buttons[2]->geometry().top());

    // Index 2 holds the second content button because the acknowledgements button takes index 0,
    // so only the second action may run.
    buttons[2]->click();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    // No title button config was given, so no title bar button exists.
    EXPECT_EQ(view->titleBarButton(), nullptr);
}

TEST_F(AboutFixture, AbsentPartsAreLeftOut)
{
    auto view = make(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(view->contentButtons().isEmpty());
    EXPECT_EQ(view->titleBarButton(), nullptr);
    // Even with every optional part missing, the view keeps its fixed width.
    EXPECT_EQ(view->width(), AboutView::kWidth);
}

TEST_F(AboutFixture, CopyrightFallsBackToAnEnDash)
{
    EXPECT_EQ(AboutView::copyrightText(bundle(QStringLiteral("© Maker"))), "© Maker");
    EXPECT_EQ(AboutView::copyrightText(bundle(std::nullopt)), QString(QChar(0x2013)));
    EXPECT_EQ(make(std::nullopt, std::nullopt, std::nullopt, std::nullopt)->footer()->copyright(),
        QString(QChar(0x2013)));
}

TEST_F(AboutFixture, FooterLogoIsTheBundledMakerLogo)
{
    auto view = make(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(view->footer()->logoImageName(), QStringLiteral("makerLogoAboutView"));
    // The name must also resolve to a real image in the asset library, not just match.
    EXPECT_FALSE(kestrin::Image::libraryAsset(view->footer()->logoImageName()).isNull());
}

TEST_F(AboutFixture, TitleBarButtonBrightensOnHoverAndRunsItsAction)
{
    int pressed = 0;
    auto view = make(AboutView::ButtonConfig(QStringLiteral("What's new <b>?</b>"),
                         QStringLiteral("star.fill"), [&] { ++pressed; }),
        std::nullopt, std::nullopt);
    QToolButton *button = view->titleBarButton();
    ASSERT_NE(button, nullptr);
    // The tooltip holds the markup escaped as entities, so it is shown as text; the accessible
    // name keeps the raw string.
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("&lt;b&gt;")));
    EXPECT_EQ(button->accessibleName(), "What's new <b>?</b>");
    // QRect::right is x plus width minus one, so width minus one means flush with the view's right
    // edge, at the very top.
    EXPECT_EQ(button->geometry().right(), view->width() - 1);
    EXPECT_EQ(button->geometry().top(), 0);
    // titleButtonOpacity is the target value; the button's opacity effect animates toward it.
    EXPECT_DOUBLE_EQ(view->titleButtonOpacity(), AboutView::kTitleButtonRestingOpacity);

    // Hover sets the target to full at once, while the effect on the button only gets there over
    // time.
    view->titleButtonHoverChanged(true);
    EXPECT_DOUBLE_EQ(view->titleButtonOpacity(), 1.0);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // After 0.1 s the effect is between resting and full; after 0.25 s in total it has arrived.
    time.advance(0.1);
    EXPECT_GT(effect->opacity(), AboutView::kTitleButtonRestingOpacity);
    EXPECT_LT(effect->opacity(), 1.0);
    time.advance(0.15);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);

    button->click();
    EXPECT_EQ(pressed, 1);
}

// layers is a pure function of the hover fraction and reduce motion, so exact values can be
// tabled.
TEST(AboutFooter, LayersAtRestAndHovered)
{
    struct Case
    {
        double hover;
        bool reduceMotion;
        AboutFooter::Layers expected;
    };
    const Case cases[] = {
        {0, false, {{0.64, -90, 1}, {1, 0, 0}}},
        {1, false, {{0.64, 0, 0}, {1, 90, 1}}},
        {0, true, {{0, -90, 0}, {1, 0, 0}}},
        {1, true, {{0, 0, 0}, {1, 0, 0}}},
    };
    for (const Case &c : cases) {
        const AboutFooter::Layers l = AboutFooter::layers(c.hover, c.reduceMotion);
        // Names the failing case in each message, e.g. "1.000000 reduced".
        const std::string what = std::to_string(c.hover) + (c.reduceMotion ? " reduced" : "");
        EXPECT_DOUBLE_EQ(l.logo.opacity, c.expected.logo.opacity) << what;
        EXPECT_DOUBLE_EQ(l.logo.angleDegrees, c.expected.logo.angleDegrees) << what;
        EXPECT_DOUBLE_EQ(l.logo.blurRadius, c.expected.logo.blurRadius) << what;
        EXPECT_DOUBLE_EQ(l.copyright.opacity, c.expected.copyright.opacity) << what;
        EXPECT_DOUBLE_EQ(l.copyright.angleDegrees, c.expected.copyright.angleDegrees) << what;
        EXPECT_DOUBLE_EQ(l.copyright.blurRadius, c.expected.copyright.blurRadius) << what;
    }
}

TEST_F(AboutFixture, AcknowledgementsSheetKeepsItsHeightWithinLimits)
{
    // Eighty copies of a line of about fifty characters make text far taller than the sheet
    // allows.
    QString longText;
    for (int i = 0; i < 80; ++i)
        longText += QStringLiteral("A line of licence text that goes on for a while. ");
    struct Case
    {
        QString content;
        int expectedHeight;
        bool scrolls;
    };
    // Short content is raised to the minimum height with no scrolling; long content is capped at
    // the maximum and scrolls.
    const Case cases[] = {
        {QStringLiteral("Short."), AcknowledgementsSheet::kMinTextHeight, false},
        {longText, AcknowledgementsSheet::kMaxTextHeight, true},
    };
    for (const Case &c : cases) {
        auto view = make(std::nullopt, std::nullopt, acknowledgements(c.content));
        view->show();
        // The first content button is the acknowledgements button, and clicking it opens the
        // sheet.
        view->contentButtons().front()->click();
        ASSERT_TRUE(view->showAcknowledgements());
        AcknowledgementsSheet *sheet = view->acknowledgementsSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->width(), AcknowledgementsSheet::kWidth);
        ASSERT_NE(sheet->textArea(), nullptr);
        EXPECT_EQ(sheet->textArea()->height(), c.expectedHeight);
        // A scroll bar maximum above zero means the content is taller than the visible area.
        EXPECT_EQ(sheet->textArea()->verticalScrollBar()->maximum() > 0, c.scrolls);
        const auto *content = sheet->findChild<QLabel *>(QStringLiteral("content"));
        ASSERT_NE(content, nullptr);
        // Plain text keeps licence text from being read as markup.
        EXPECT_EQ(content->textFormat(), Qt::PlainText);
        EXPECT_EQ(sheet->closeButton()->text(), "Done");
    }
    // textAreaHeight keeps a wanted height between 110 and 240, as these three values show: 0
    // rises to 110, 180 is kept, 5000 falls to 240.
    EXPECT_EQ(AcknowledgementsSheet::textAreaHeight(0), 110);
    EXPECT_EQ(AcknowledgementsSheet::textAreaHeight(180), 180);
    EXPECT_EQ(AcknowledgementsSheet::textAreaHeight(5000), 240);
}

TEST_F(AboutFixture, ReturnClosesTheSheet)
{
    auto view = make(std::nullopt, std::nullopt, acknowledgements(QStringLiteral("Text")));
    view->show();
    QPushButton *acknowledgementsButton = view->contentButtons().front();
    acknowledgementsButton->click();
    // A QPointer turns null if the sheet is deleted on close, so the checks after closing stay
    // valid either way.
    QPointer<AcknowledgementsSheet> sheet = view->acknowledgementsSheet();
    ASSERT_TRUE(sheet);
    // Waiting for exposure makes sure the key press below goes to a mapped window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));

    // Return closes the sheet: the flag turns off and the view no longer holds a sheet.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_FALSE(view->showAcknowledgements());
    EXPECT_EQ(view->acknowledgementsSheet(), nullptr);
    // Passes whether closing deleted the sheet or only hid it.
    EXPECT_FALSE(sheet && sheet->isVisible());

    // The button opens it again; a second press while it is shown closes it.
    acknowledgementsButton->click();
    EXPECT_TRUE(view->showAcknowledgements());
    // Closing through the setter also drops the view's sheet.
    view->setShowAcknowledgements(false);
    EXPECT_EQ(view->acknowledgementsSheet(), nullptr);
}

TEST(AcknowledgementsSheet, WithoutConfigurationOnlyACloseSymbol)
{
    // Without configuration there is no text area, and the close button has an icon but no text.
    AcknowledgementsSheet sheet(std::nullopt, ViewEnvironment {});
    EXPECT_EQ(sheet.textArea(), nullptr);
    EXPECT_TRUE(sheet.closeButton()->text().isEmpty());
    EXPECT_FALSE(sheet.closeButton()->icon().isNull());
}

TEST(Acknowledgements, BundledTextNamesWhatShips)
{
    const auto text = kestrin::bundledAcknowledgements();
    ASSERT_TRUE(text.has_value());
    // Each listed string must appear in the bundled text; the failure message names any that is
    // missing.
    for (const char *needle : {"Qt 6", "LGPL", "XCB", "xkbcommon", "ICU", "Unicode, Inc."})
        EXPECT_TRUE(text->contains(QString::fromLatin1(needle))) << needle;
}

TEST(AboutWindow, FactoryMakesAKeptWindowWithAnnouncingContent)
{
    platform::NotificationCenter notifications;
    int announced = 0;
    QObject context;
    // Counts every notification posted under the empty about view's did-move-to-superview name.
    notifications.addObserver(
        QString::fromLatin1(kestrin::EmptyAboutNSView::kDidMoveToSuperviewNotification), &context,
        [&](const QVariant &) { ++announced; });
    // The window is held by unique_ptr here; with delete-on-close off, closing it does not free
    // it.
    std::unique_ptr<QWidget> window(
        kestrin::makeAboutWindow(QStringLiteral("About Lumaro"), notifications));
    // Building the window puts its content view inside it, which announces once.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(window->objectName(), "aboutWindow");
    // The title bar stays empty while the accessible name carries the given title.
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->accessibleName(), "About Lumaro");
    EXPECT_FALSE(window->testAttribute(Qt::WA_DeleteOnClose));
    // No minimise button, and the factory leaves the window hidden for the caller to show.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->isVisible());
    auto *content = window->findChild<QWidget *>(QStringLiteral("emptyAboutNSView"));
    ASSERT_NE(content, nullptr);
    // Moved into another view, it announces again.
    QWidget other;
    // Reparenting the content view posts the notification a second time.
    content->setParent(&other);
    EXPECT_EQ(announced, 2);
}

TEST_F(AboutFixture, AnOpenAboutViewFollowsTheDesktopIntoDark)
{
    // SwitchingDesktop lets the test change the desktop's dark and reduce-motion settings.
    kestrintest::SwitchingDesktop desktop;
    auto view = make(std::nullopt, std::nullopt, acknowledgements(QStringLiteral("Thanks.")));
    // The sheet is opened first so its content label exists and its restyle can be checked too.
    view->setShowAcknowledgements(true);
    // The icon pointer is kept to prove later that the dark switch restyled it rather than
    // rebuilding it.
    auto *icon = view->header()->findChild<kestrin::FlippableAppIcon *>();
    ASSERT_NE(icon, nullptr);
    const auto *claim = view->findChild<QLabel *>(QStringLiteral("claim"));
    ASSERT_NE(claim, nullptr);
    const auto *sheetText
        = view->acknowledgementsSheet()->findChild<QLabel *>(QStringLiteral("content"));
    ASSERT_NE(sheetText, nullptr);
    // Resolves a named colour for the current appearance with only darkness forced, so expected
    // values differ from the view's in that one respect.
    const auto named = [](const char *name, bool dark) {
        kestrin::ColorAppearance a = kestrin::ColorAppearance::current();
        a.dark = dark;
        return kestrin::DynamicColor::named(QString::fromLatin1(name)).resolve(a);
    };
    // A point inside the header is sampled before and after the switch; its pixel must change.
    const QPoint inHeader(6, 6);
    const QRgb lightHeader = view->grab().toImage().pixel(inHeader);
    EXPECT_EQ(claim->palette().color(QPalette::WindowText), named("readingTextTertiary", false));

    // Switching the desktop to dark must reach the header's environment, the claim label and the
    // sheet text.
    desktop.set(true);
    EXPECT_TRUE(view->header()->environment().isDark());
    EXPECT_NE(view->grab().toImage().pixel(inHeader), lightHeader);
    EXPECT_EQ(claim->palette().color(QPalette::WindowText), named("readingTextTertiary", true));
    EXPECT_EQ(
        sheetText->palette().color(QPalette::WindowText), named("readingTextSecondary", true));
    // The header restyles in place: the icon is not rebuilt, so its entrance does not replay.
    EXPECT_EQ(view->header()->findChild<kestrin::FlippableAppIcon *>(), icon);

    // Reduce motion from the desktop reaches the icon and the footer.
    desktop.set(true, false, true);
    // Reduce motion set on the desktop reaches the icon, and the footer's target logo opacity
    // drops to 0, as in the reduce-motion rows of the layers table.
    EXPECT_TRUE(icon->reduceMotion());
    EXPECT_EQ(view->footer()->targetLayers().logo.opacity, 0.0);
}
