#include "platform/desktop/QuitSignals.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

// SIGTERM, SIGINT and SIGHUP (a closed terminal, some session managers) end the main loop in
// order, and the defaults store writes what is pending on the way out.
TEST(QuitSignals, TerminationQuitsInOrderAndPendingSettingsAreWritten)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/defaults.json");
        platform::testing::VirtualTime time; // never advanced: only quitting can write
        platform::UserDefaults store(path, &time);
        platform::QuitSignals quitSignals;
        ASSERT_TRUE(quitSignals.isInstalled());
        QSignalSpy requested(&quitSignals, &platform::QuitSignals::quitRequested);

        store.set("isEnabled", true);
        EXPECT_TRUE(store.hasPendingWrite());
        QMetaObject::invokeMethod(
            qApp, [sig] { ::raise(sig); }, Qt::QueuedConnection);
        QTimer guard;
        bool timedOut = false;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(5000);
        QCoreApplication::exec();
        EXPECT_FALSE(timedOut);
        ASSERT_EQ(requested.count(), 1);
        EXPECT_EQ(requested[0][0].toInt(), sig);
        EXPECT_FALSE(store.hasPendingWrite());
        EXPECT_EQ(platform::UserDefaults(path, &time).boolean("isEnabled"), true);
    }
}

namespace {

// A window that refuses to close, as a window with unsaved input might.
class StubbornWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

// A termination signal ends the main loop even when a window would veto an ordinary quit.
TEST(QuitSignals, AWindowThatRefusesToCloseDoesNotHoldTheProcess)
{
    platform::QuitSignals quitSignals;
    ASSERT_TRUE(quitSignals.isInstalled());
    StubbornWindow window;
    window.show();
    QMetaObject::invokeMethod(
        qApp, [] { ::raise(SIGTERM); }, Qt::QueuedConnection);
    QTimer guard;
    bool timedOut = false;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(3000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}

// A program started under nohup keeps ignoring hang-ups; other termination requests still end it.
TEST(QuitSignals, AHangUpIgnoredFromTheStartStaysIgnored)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous = {};
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
    {
        platform::QuitSignals quitSignals;
        ASSERT_TRUE(quitSignals.isInstalled());
        QSignalSpy requested(&quitSignals, &platform::QuitSignals::quitRequested);
        QMetaObject::invokeMethod(
            qApp, [] { ::raise(SIGHUP); }, Qt::QueuedConnection);
        QTimer::singleShot(100, qApp, [] { ::raise(SIGTERM); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(3000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        ASSERT_EQ(requested.count(), 1);
        EXPECT_EQ(requested[0][0].toInt(), SIGTERM);
    }
    struct sigaction after = {};
    sigaction(SIGHUP, &previous, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << "the ignored hang-up is given back as it was";
}

TEST(QuitSignals, OnlyOneInstanceHandlesTheSignals)
{
    platform::QuitSignals first;
    platform::QuitSignals second;
    EXPECT_TRUE(first.isInstalled());
    EXPECT_FALSE(second.isInstalled());
}
