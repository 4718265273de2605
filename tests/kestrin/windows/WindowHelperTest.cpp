// Opening windows by identifier through our URL scheme, and mapping window configurations.
#include "Kestrin/windows/WindowHelper.h"
#include "Kestrin/windows/HostingWindowFinder.h"
#include "Kestrin/windows/MacUnwantedWindowView.h"
#include "Kestrin/windows/WindowRouter.h"
#include "platform/Workspace.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/RecordingWorkspace.h"
#include "platform/testing/VirtualTime.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

TEST(WindowHelper, OpensTheSchemeAndIdentifierAddress)
{
    platform::testing::RecordingWorkspace workspace;
    WindowHelper::open(workspace, QString::fromLatin1(WindowHelper::Identifier::aboutWindow),
        QStringLiteral("lumaro"));
    // ASSERT rather than EXPECT, so front() below is never called on an empty list.
    ASSERT_EQ(workspace.opened.size(), 1);
    // URLs fold the host's case; the router matches identifiers without it.
    EXPECT_EQ(workspace.opened.front().scheme(), QStringLiteral("lumaro"));
    EXPECT_EQ(workspace.opened.front().toString().compare(
                  QStringLiteral("lumaro://aboutWindow"), Qt::CaseInsensitive),
        0);
}

// Turned away before the workspace is called, so nothing is recorded: identifiers with a space,
// angle brackets or a broken percent escape, and a scheme that starts with a digit and contains a
// space.
TEST(WindowHelper, AnIdentifierThatMakesNoValidAddressOpensNothing)
{
    platform::testing::RecordingWorkspace workspace;
    for (const QString &identifier :
        {QStringLiteral("about window"), QStringLiteral("about<window>"), QStringLiteral("a%zz")}) {
        // Each bad identifier is paired with a valid scheme, so only the identifier can be the
        // cause.
        WindowHelper::open(workspace, identifier, QStringLiteral("lumaro"));
    }
    // A valid identifier with a bad scheme, so only the scheme can be the cause.
    WindowHelper::open(workspace, QStringLiteral("aboutWindow"), QStringLiteral("1bad scheme"));
    EXPECT_TRUE(workspace.opened.isEmpty());
}

TEST(WindowRouter, OpensExactlyTheClaimedIdentifiers)
{
    platform::UrlRouter router;
    WindowRouter windows(router, QStringLiteral("lumaro"));
    QStringList opened;
    for (const char *id :
        {WindowHelper::Identifier::aboutWindow, WindowHelper::Identifier::onboardingWindow,
            WindowHelper::Identifier::settingsWindow}) {
        // Each handler records its identifier; `id` is captured by value because the loop variable
        // moves on.
        windows.claim(
            QString::fromLatin1(id), [&opened, id] { opened << QString::fromLatin1(id); });
    }

    const struct
    {
        const char *url;
        const char *opens; // null: declined
    } cases[] = {
        {"lumaro://aboutWindow", "aboutWindow"},
        {"lumaro://onboardingWindow", "onboardingWindow"},
        {"lumaro://settingsWindow/", "settingsWindow"},
        {"LUMARO://aboutWindow", "aboutWindow"},
        {"lumaro://mainWindow", nullptr},
        {"lumaro://initializerWindow", nullptr},
        {"lumaro://aboutWindowX", nullptr},
        {"lumaro://aboutWindow/extra", nullptr},
        {"lumaro://aboutWindow?tab=1", nullptr},
        {"lumaro://aboutWindow#x", nullptr},
        {"lumaro://user@aboutWindow", nullptr},
        {"lumaro://aboutWindow:80", nullptr},
        {"lumaro:aboutWindow", nullptr},
        {"lumaro://", nullptr},
    };
    for (const auto &c : cases) {
        // Cleared for each row, so a row sees only what its own routing opened.
        opened.clear();
        // route() reports whether a claim took the URL; it must be true exactly when one window
        // opened.
        const bool routed = router.route(QUrl(QString::fromLatin1(c.url)));
        // The URL is streamed so a failure names the row.
        EXPECT_EQ(routed, c.opens != nullptr) << c.url;
        EXPECT_EQ(opened, c.opens ? QStringList {QString::fromLatin1(c.opens)} : QStringList {})
            << c.url;
    }
}

// The workspace is built on the router, so opening an address routes it straight to the claim.
TEST(WindowRouter, HelperOpensTheWindowThroughTheWorkspaceAndRouter)
{
    platform::UrlRouter router;
    int abouts = 0;
    {
        // An inner block, so the WindowRouter is destroyed before the final check.
        WindowRouter windows(router, QStringLiteral("lumaro"));
        windows.claim(QStringLiteral("aboutWindow"), [&] { ++abouts; });
        platform::testing::RecordingWorkspace workspace(&router);
        WindowHelper::open(workspace, QStringLiteral("aboutWindow"), QStringLiteral("lumaro"));
        EXPECT_EQ(abouts, 1);
    }
    // The router's claim ends with it.
    EXPECT_FALSE(router.handles(QStringLiteral("lumaro")));
}

// A button's hint is set only when the button is both visible and clickable, and an absent list
// counts as every button. Zoom maps to the maximise hint and miniaturize to the minimise hint; the
// last row shows zoom alone giving maximise.
TEST(WindowConfiguration, TitleBarButtonsAreOfferedWhenVisibleAndClickable)
{
    using B = WindowButton;
    const struct
    {
        std::optional<std::vector<B>> visible;
        std::optional<std::vector<B>> clickable;
        bool close, minimize, maximize;
    } cases[] = {
        {std::vector<B> {B::close, B::zoom, B::miniaturize}, std::vector<B> {B::close}, true, false,
            false},
        {std::vector<B> {}, std::nullopt, false, false, false},
        {std::nullopt, std::nullopt, true, true, true},
        {std::nullopt, std::vector<B> {}, false, false, false},
        {std::vector<B> {B::zoom}, std::nullopt, false, false, true},
    };
    for (const auto &c : cases) {
        const WindowConfiguration config = WindowConfiguration::make(
            false, c.visible, c.clickable, false, false, false, std::nullopt);
        // Flags are derived from a plain Qt::Window base, so any hint found was added by the
        // configuration.
        const Qt::WindowFlags flags = config.windowFlags(Qt::Window);
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximize);
        // With every boolean argument false, the window never becomes transparent for input.
        EXPECT_FALSE(flags.testFlag(Qt::WindowTransparentForInput));
    }
}

// Passing std::nullopt for the movable argument yields movableByBackground true.
TEST(WindowConfiguration, AbsentMovableFlagMeansMovable)
{
    EXPECT_TRUE(WindowConfiguration::make(
        false, std::nullopt, std::nullopt, std::nullopt, false, false, std::nullopt)
                    .movableByBackground);
}

// The configuration is applied when the window is shown. Repaints and updates afterwards must not
// apply it again; the count of configureWindow lines in the WindowCoordinator log checks this.
TEST(WindowConfigurationView, ConfiguresItsWindowOnceWhenShownNotOnDrawing)
{
    platform::testing::LogCapture log;
    QWidget window;
    window.setWindowFlags(Qt::Window);
    windowConfiguration(&window, false,
        std::vector<WindowButton> {
            WindowButton::close, WindowButton::zoom, WindowButton::miniaturize},
        std::vector<WindowButton> {WindowButton::close}, false, true, false,
        collectionbehavior::kIgnoresCycle);
    window.resize(200, 100);
    window.show();
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
    // The collection behaviour is kept as an unsigned property on the window.
    EXPECT_EQ(
        window.property("kestrinCollectionBehavior").toUInt(), collectionbehavior::kIgnoresCycle);
    EXPECT_TRUE(window.isVisible());

    // repaint draws at once, and processEvents delivers the queued update, so configuring on
    // drawing would leave a second log line.
    window.repaint();
    window.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(
        log.messages(QStringLiteral("WindowCoordinator")).count(QStringLiteral("configureWindow")),
        1);
}

// An empty configuration has no collection behaviour, so configuring before and after show leaves
// the existing property value as it was.
TEST(WindowConfigurationView, AbsentCollectionBehaviourLeavesTheWindowsAlone)
{
    QWidget window;
    window.setProperty("kestrinCollectionBehavior", 5u);
    WindowHelper::configureWindow(&window, WindowConfiguration {});
    window.show();
    WindowHelper::configureWindow(&window, WindowConfiguration {});
    EXPECT_EQ(window.property("kestrinCollectionBehavior").toUInt(), 5u);
}

// hideWindow hides the window, sets its opacity to 0, removes the close button, drops the shadow
// and sets a fixed collection behaviour. The missing fault message shows a window was found to
// configure.
TEST(WindowConfigurationView, UnwantedWindowEndsClosedAndInvisible)
{
    platform::testing::LogCapture log;
    QWidget window;
    window.show();
    WindowConfiguration unwanted;
    unwanted.hideWindow = true;
    WindowHelper::configureWindow(&window, unwanted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowOpacity(), 0.0);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_EQ(window.property("kestrinCollectionBehavior").toUInt(), 576u);
    EXPECT_FALSE(log.contains(QStringLiteral("Unable to configure UnwantedWindow")));
}

// A widget never shown has no window yet, so the unwanted configuration cannot be applied.
TEST(WindowConfigurationView, UnwantedConfigurationWithoutAWindowIsAFault)
{
    platform::testing::LogCapture log;
    QWidget bare; // never shown: no window yet
    WindowConfiguration unwanted;
    unwanted.hideWindow = true;
    WindowHelper::configureWindow(&bare, unwanted);
    // Exactly one message, at fault level, under the WindowCoordinator category.
    EXPECT_EQ(log.messages(QStringLiteral("WindowCoordinator"), platform::LogLevel::Fault),
        QStringList {QStringLiteral("Unable to configure UnwantedWindow")});
}

// The callback never fires at once. With onAppear it fires once on the turn after creation; with
// onUpdate it fires once per viewUpdated call, also on a later turn.
TEST(HostingWindowFinder, ReportsOneTurnLaterAsAsked)
{
    platform::testing::VirtualTime time;
    QWidget window;
    auto *view = new QWidget(&window);
    window.show();

    struct Case
    {
        bool onAppear, onUpdate;
        int afterMake, afterTwoUpdates;
    } cases[]
        = {{false, false, 0, 0}, {true, false, 1, 1}, {false, true, 0, 2}, {true, true, 1, 3}};
    for (const Case &c : cases) {
        QList<QWidget *> reported;
        // A new finder for each row on the same view, deleted at the end so earlier rows stop
        // reporting.
        auto *finder = onHostingWindow(
            view, time, c.onAppear, c.onUpdate, [&](QWidget *w) { reported << w; });
        EXPECT_TRUE(reported.isEmpty()); // never at once
        // Running the pending turn delivers any report scheduled at creation.
        time.runPending();
        EXPECT_EQ(reported.size(), c.afterMake);
        finder->viewUpdated();
        finder->viewUpdated();
        time.runPending();
        EXPECT_EQ(reported.size(), c.afterTwoUpdates);
        // Every report names the top-level window, not the view itself.
        for (QWidget *w : reported)
            EXPECT_EQ(w, &window);
        delete finder;
    }
}

// A parentless widget that was never shown: the finder still reports once, with nullptr.
TEST(HostingWindowFinder, AViewWithoutWindowReportsNone)
{
    platform::testing::VirtualTime time;
    QWidget bare;
    QList<QWidget *> reported;
    auto *finder
        = new HostingWindowFinder(&bare, time, true, false, [&](QWidget *w) { reported << w; });
    Q_UNUSED(finder);
    time.runPending();
    EXPECT_EQ(reported, QList<QWidget *> {nullptr});
}

// The view takes zero size in the layout and lets the window show. It then closes the window on
// the next turn and logs why under its own category.
TEST(MacUnwantedWindowView, ClosesItsWindowOnTheNextTurnAndTakesNoSpace)
{
    platform::testing::VirtualTime time;
    platform::testing::LogCapture log;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Built without a parent; adding it to the layout reparents it into the window.
    auto *view = new MacUnwantedWindowView(time);
    layout->addWidget(view);
    window.show();
    EXPECT_EQ(view->size(), QSize(0, 0));
    EXPECT_TRUE(window.isVisible());
    time.runPending();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(log.messages(QStringLiteral("MacUnwantedWindowView")),
        QStringList {QStringLiteral("Autoclosed Window due to windowAccessor")});
}

} // namespace
