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
#include <cstdlib>
#include <functional>
#include <ostream>
#include <thread>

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

namespace {

enum class Second {
    together, // raised right after the first, before the main loop has seen it
    whileQuitting, // from the quit itself: a quit that runs when it comes
    whileQuittingOnAnotherThread, // the same, taken by a thread other than the main one
};

void raiseTwo(platform::QuitSignals &quitSignals, int first, int second, Second when)
{
    if (when == Second::whileQuitting)
        QObject::connect(&quitSignals, &platform::QuitSignals::quitRequested, qApp,
            [second] { ::raise(second); });
    if (when == Second::whileQuittingOnAnotherThread)
        QObject::connect(&quitSignals, &platform::QuitSignals::quitRequested, qApp,
            [second] { std::thread([second] { ::raise(second); }).join(); });
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            ::raise(first);
            if (when == Second::together)
                ::raise(second);
        },
        Qt::QueuedConnection);
}

// Runs the main loop until something ends it; false when nothing did within five seconds.
bool runUntilQuit()
{
    QTimer guard;
    bool timedOut = false;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    return QCoreApplication::exec() == 0 && !timedOut;
}

struct SignalPair
{
    int first;
    int second;
    Second when;
};

std::ostream &operator<<(std::ostream &out, const SignalPair &pair)
{
    const auto name = [](int sig) {
        return sig == SIGHUP ? "SIGHUP" : sig == SIGINT ? "SIGINT" : "SIGTERM";
    };
    static const char *const when[]
        = {"together", "while quitting", "while quitting, on another thread"};
    return out << name(pair.first) << " then " << name(pair.second) << ", " << when[int(pair.when)];
}

} // namespace

// Once a quit is asked for, a hang-up is part of it (a session manager sends SIGTERM and then
// SIGHUP, a closing terminal two hang-ups): the quit goes on and writes what is pending. Two
// signals sent together reach the process lower number first, so a termination request that
// comes with a first hang-up is part of its quit too: before the main loop has seen the
// hang-up, or taken by another thread (the main thread takes a process's signals unless it is
// still to take one of its own).
TEST(QuitSignals, AHangUpAfterTheFirstSignalOrATerminationRequestWithIt)
{
    const SignalPair cases[] = {
        {SIGTERM, SIGHUP, Second::together},
        {SIGINT, SIGHUP, Second::together},
        {SIGHUP, SIGHUP, Second::together},
        {SIGTERM, SIGHUP, Second::whileQuitting},
        {SIGHUP, SIGHUP, Second::whileQuitting},
        {SIGTERM, SIGHUP, Second::whileQuittingOnAnotherThread},
        {SIGHUP, SIGTERM, Second::together},
        {SIGHUP, SIGINT, Second::together},
        {SIGHUP, SIGTERM, Second::whileQuittingOnAnotherThread},
    };
    for (const SignalPair &c : cases) {
        SCOPED_TRACE(testing::Message() << c);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/defaults.json");
        platform::testing::VirtualTime time; // never advanced: only quitting can write
        platform::UserDefaults store(path, &time);
        platform::QuitSignals quitSignals;
        ASSERT_TRUE(quitSignals.isInstalled());
        QSignalSpy requested(&quitSignals, &platform::QuitSignals::quitRequested);

        store.set("isEnabled", false);
        raiseTwo(quitSignals, c.first, c.second, c.when);
        EXPECT_TRUE(runUntilQuit());
        ASSERT_EQ(requested.count(), 1);
        EXPECT_EQ(requested[0][0].toInt(), c.first);
        EXPECT_EQ(platform::UserDefaults(path, &time).boolean("isEnabled"), false);
    }
}

// A SIGINT or SIGTERM after another, or after a hang-up whose quit runs, ends the process at
// once by that signal: Ctrl+C twice is the way out of a quit that hangs.
TEST(QuitSignalsDeathTest, ASecondTerminationRequestEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SignalPair cases[] = {
        {SIGINT, SIGINT, Second::together},
        {SIGTERM, SIGTERM, Second::together},
        {SIGTERM, SIGINT, Second::together},
        {SIGINT, SIGINT, Second::whileQuitting},
        {SIGINT, SIGINT, Second::whileQuittingOnAnotherThread},
        {SIGHUP, SIGTERM, Second::whileQuitting},
    };
    for (const SignalPair &c : cases) {
        SCOPED_TRACE(testing::Message() << c);
        EXPECT_EXIT(
            {
                platform::QuitSignals quitSignals;
                raiseTwo(quitSignals, c.first, c.second, c.when);
                runUntilQuit();
            },
            testing::KilledBySignal(c.second), "");
    }
}

// After its main loop the process still has its teardown to do. A hang-up then (a session
// manager's SIGHUP a few milliseconds after its SIGTERM, a terminal closing during a quit from
// the menu) must not end it by SIGHUP, which reads as a crash; without a quit the previous
// handling of a hang-up comes back.
TEST(QuitSignalsDeathTest, AHangUpAfterTheQuitDuringTheTeardownIsIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Quit { none, bySigterm, bySighup, byTheApplication };
    const struct
    {
        const char *name;
        Quit quit;
    } cases[] = {
        {"no quit", Quit::none},
        {"a quit by SIGTERM", Quit::bySigterm},
        {"a quit by SIGHUP", Quit::bySighup},
        {"a quit from the menu", Quit::byTheApplication},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The instance is gone when it returns, as when the program's objects are torn down.
        const auto run = [quit = c.quit] {
            platform::QuitSignals quitSignals;
            if (quit == Quit::none)
                return;
            QMetaObject::invokeMethod(
                qApp,
                [quit] {
                    if (quit == Quit::byTheApplication)
                        QCoreApplication::quit();
                    else
                        ::raise(quit == Quit::bySigterm ? SIGTERM : SIGHUP);
                },
                Qt::QueuedConnection);
            runUntilQuit();
        };
        const std::function<bool(int)> ended = c.quit == Quit::none
            ? std::function<bool(int)>(testing::KilledBySignal(SIGHUP))
            : std::function<bool(int)>(testing::ExitedWithCode(0));
        EXPECT_EXIT(
            {
                run();
                ::raise(SIGHUP);
                std::_Exit(0);
            },
            ended, "");
    }
}
