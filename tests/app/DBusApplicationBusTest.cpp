/*
 * Tests the application's D-Bus presence: object paths and interface names derived from the
 * application id, and a live claim of that id on the session bus. Calls arrive from a second named
 * connection and reach both the intents interface and the standard application interface. Their
 * effects are checked against what the BusFixture handlers record. The test needs a running
 * session bus and the gapplication tool.
 */
#include "app/src/ApplicationBus.h"
#include "app/src/TaskIntents.h"

#include "engine/testing/CursorTestRig.h"

#include "tests/support/XTestInput.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QProcess>

#include <gtest/gtest.h>

using lumaro::ApplicationBus;
using lumaro::ApplicationBusHandlers;

namespace {

// A bus name used only by this test.
const QString kId = QStringLiteral("app.lumaro.test.Bus");

// A call from another connection, answered while the test's loop runs.
QDBusMessage callFrom(QDBusConnection &peer, const QString &interface, const QString &method,
    const QVariantList &arguments = {})
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kId, ApplicationBus::objectPath(kId), interface, method);
    call.setArguments(arguments);
    // The call times out after 5000 ms and the wait allows 6000 ms, so the pending call has
    // finished, by reply or by timeout error, before its reply is read.
    QDBusPendingCall pending = peer.asyncCall(call, 5000);
    testsupport::waitUntil([&] { return pending.isFinished(); }, 6000);
    return pending.reply();
}

// Owns a cursor rig and intents bound to its notifications and defaults. It turns each bus handler
// into a counter or a list the test inspects; activateAction accepts every name.
struct BusFixture
{
    lumaro::testing::CursorTestRig rig;
    lumaro::TaskIntents intents {rig.notifications, rig.defaults};
    int activations = 0;
    QStringList actions;
    QStringList opened;

    ApplicationBusHandlers handlers()
    {
        ApplicationBusHandlers h;
        h.activate = [this] { ++activations; };
        h.activateAction = [this](const QString &name) {
            actions << name;
            return true;
        };
        h.open = [this](const QStringList &uris) { opened << uris; };
        h.intents = &intents;
        return h;
    }
};

} // namespace

TEST(DBusApplicationBus, PathsFollowTheApplicationId)
{
    // Dots become path separators and a hyphen becomes an underscore, so org.example.my-app gives
    // /org/example/my_app. The intents interface appends .Intents to the id.
    EXPECT_EQ(
        ApplicationBus::objectPath(QStringLiteral("app.lumaro.Lumaro")), "/app/lumaro/Lumaro");
    EXPECT_EQ(
        ApplicationBus::objectPath(QStringLiteral("org.example.my-app")), "/org/example/my_app");
    EXPECT_EQ(ApplicationBus::intentsInterface(QStringLiteral("app.lumaro.Lumaro")),
        "app.lumaro.Lumaro.Intents");
}

TEST(DBusApplicationBus, IntentsAndApplicationInterfaceAnswerOnTheBus)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
    BusFixture f;
    f.rig.startShown();
    ApplicationBus first(bus, kId, f.handlers());
    // The first claim takes the name, which the bus then reports as registered.
    ASSERT_EQ(first.claim(), ApplicationBus::Claim::primary);
    EXPECT_TRUE(bus.interface()->isServiceRegistered(kId).value());

    // A separate connection named "peer", so calls travel over the bus as from another client; it
    // is closed by that name at the end.
    QDBusConnection peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "peer");
    const QString intents = ApplicationBus::intentsInterface(kId);

    QDBusMessage reply = callFrom(peer, intents, QStringLiteral("GetState"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.signature(), "ib");
    // GetState replies with an integer and a boolean. The boolean follows the enabled state,
    // flipping with TurnOff and TurnOn alongside the overlay's visibility.
    EXPECT_EQ(reply.arguments(), QVariantList({4, true}));

    reply = callFrom(peer, intents, QStringLiteral("TurnOff"));
    EXPECT_EQ(reply.arguments(), QVariantList({4, false}));
    EXPECT_FALSE(f.rig.overlay.isShown());
    reply = callFrom(peer, intents, QStringLiteral("GetState"));
    EXPECT_EQ(reply.arguments(), QVariantList({4, false}));
    reply = callFrom(peer, intents, QStringLiteral("TurnOn"));
    EXPECT_EQ(reply.arguments(), QVariantList({4, true}));
    EXPECT_TRUE(f.rig.overlay.isShown());

    reply = callFrom(peer, intents, QStringLiteral("Quit"));
    // The intents interface offers no Quit, so the call comes back as an error reply.
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);

    const QString app = QStringLiteral("org.freedesktop.Application");
    // ActivateAction takes an action name, a parameter list and a platform-data map; the handler
    // records "toggle".
    reply = callFrom(peer, app, QStringLiteral("ActivateAction"),
        {QStringLiteral("toggle"), QVariant::fromValue(QVariantList()), QVariantMap()});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(f.actions, QStringList({"toggle"}));
    // The desktop file's actions run this, for launchers that do not activate over D-Bus.
    QProcess gapplication;
    gapplication.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs the command-line tool to trigger the about action. The test waits up to 10 s for it to
    // exit with status 0.
    gapplication.start(
        QStringLiteral("gapplication"), {QStringLiteral("action"), kId, QStringLiteral("about")});
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return gapplication.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(gapplication.exitCode(), 0);
    EXPECT_EQ(f.actions, QStringList({"toggle", "about"}));
    reply = callFrom(
        peer, app, QStringLiteral("Open"), {QStringList({"lumaro://aboutWindow"}), QVariantMap()});
    EXPECT_EQ(f.opened, QStringList({"lumaro://aboutWindow"}));

    // A second copy finds the name taken, asks the first to activate and gives way.
    BusFixture second;
    // Claiming over the peer connection finds the name owned, so this copy becomes secondary. The
    // first copy's activate handler runs once, and the state stays on.
    ApplicationBus other(peer, kId, second.handlers());
    EXPECT_EQ(other.claim(), ApplicationBus::Claim::secondary);
    EXPECT_EQ(f.activations, 1);
    EXPECT_EQ(second.activations, 0);
    reply = callFrom(peer, intents, QStringLiteral("GetState"));
    EXPECT_EQ(reply.arguments(), QVariantList({4, true}));
    QDBusConnection::disconnectFromBus(QStringLiteral("peer"));
}
