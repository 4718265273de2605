/*
 * Exercises QtScheduler and WorkerQueue through after, cancel and isPending, plus async on the
 * first and every on the second, each call handing back a TaskId. QtScheduler runs work later on
 * the thread it lives on, even when the work is scheduled or cancelled from another thread, and
 * drops work whose context object has been deleted. WorkerQueue runs work on a thread other than
 * the main one. The tests wait with QTest::qWaitFor and qWait, which turn the event loop so that
 * queued work and timers can fire.
 */
#include "platform/Scheduler.h"
#include "platform/WorkerQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>

using platform::QtScheduler;

TEST(QtScheduler, IntervalsNeverRunEarlyAndRepeatingOnesCannotSpin)
{
    struct Case
    {
        double seconds;
        bool repeating;
        int expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Intervals round up, so 0.0166 s, which is 16.6 ms, becomes 17 and 0.0004 s becomes 1. A
    // repeating interval of zero or NaN gets 1, so its timer cannot fire back to back, while a
    // one-shot zero or negative gets 0. Infinite and too-large values clamp to INT_MAX.
    const Case cases[] = {
        {0, false, 0},
        {0, true, 1},
        {0.075, false, 75},
        {0.0166, false, 17},
        {0.0004, false, 1},
        {-1, false, 0},
        {std::nan(""), true, 1},
        {inf, false, std::numeric_limits<int>::max()},
        {1e12, false, std::numeric_limits<int>::max()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QtScheduler::intervalMilliseconds(c.seconds, c.repeating), c.expected)
            << c.seconds;
}

TEST(QtScheduler, RunsLaterOnItsThreadAndDropsWorkOfAGoneContext)
{
    QtScheduler scheduler;
    int runs = 0;
    scheduler.async(nullptr, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "never inline";
    auto *owner = new QObject;
    scheduler.async(owner, [&] { runs += 100; });
    delete owner;
    // A 1 ms timer cancelled before it can fire; the extra 20 ms wait below gives it, and the
    // deleted owner's work, time to show up in runs.
    const auto cancelled = scheduler.after(0.001, nullptr, [&] { runs += 1000; });
    scheduler.cancel(cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 1; }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
}

TEST(QtScheduler, WorkScheduledFromAnotherThreadRunsOnTheSchedulersThread)
{
    QtScheduler scheduler;
    std::atomic<QThread *> ranOn {nullptr};
    std::atomic<int> runs {0};
    platform::TaskId toCancel = 0;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        scheduler.after(0.01, nullptr, [&] {
            ranOn = QThread::currentThread();
            ++runs;
        });
        toCancel = scheduler.after(0.01, nullptr, [&] { runs += 100; });
        scheduler.cancel(toCancel);
    }));
    thread->start();
    thread->wait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 1; }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn.load(), QThread::currentThread());
    EXPECT_FALSE(scheduler.isPending(toCancel));
}

TEST(QtScheduler, WorkCancelledFromAnotherThreadIsReleasedEvenIfTheSchedulerGoesFirst)
{
    auto scheduler = std::make_unique<QtScheduler>();
    auto token = std::make_shared<int>(0);
    const auto id = scheduler->after(10, nullptr, [token] {});
    std::unique_ptr<QThread> thread(QThread::create([&] { scheduler->cancel(id); }));
    thread->start();
    thread->wait();
    EXPECT_FALSE(scheduler->isPending(id));
    // The lambda's copy of token keeps the count at 2 while the task is still held, so cancel from
    // another thread has not yet destroyed it.
    EXPECT_EQ(token.use_count(), 2) << "the timer is deleted on the scheduler's thread";
    scheduler.reset(); // before the main loop had a turn
    EXPECT_EQ(token.use_count(), 1);
}

TEST(WorkerQueue, RunsRepeatingWorkOnItsOwnThreadUntilCancelled)
{
    platform::WorkerQueue queue;
    std::atomic<int> ticks {0};
    std::atomic<bool> offMain {true};
    QThread *main = QThread::currentThread();
    const auto id = queue.every(0.002, nullptr, [&] {
        // Stays true only if every tick so far ran off the main thread.
        offMain = offMain && QThread::currentThread() != main;
        ++ticks;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    queue.cancel(id);
    EXPECT_FALSE(queue.isPending(id));
    EXPECT_TRUE(offMain);
}

// Several threads schedule and cancel on one worker queue while it runs work: every task that
// was not cancelled runs exactly once, a cancelled one at most once, and nothing stays behind.
TEST(WorkerQueue, SchedulingAndCancellingFromManyThreadsWhileItRuns)
{
    constexpr int kThreads = 4;
    constexpr int kTasks = 300;
    std::vector<std::atomic<int>> runs(kThreads * kTasks);
    std::vector<platform::TaskId> ids(kThreads * kTasks);
    std::atomic<int> expectedAtLeast {0};
    {
        platform::WorkerQueue queue;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([&, t] {
                for (int n = 0; n < kTasks; ++n) {
                    const int slot = t * kTasks + n;
                    // Slot t*kTasks+n keeps each thread's tasks apart; every third task has no
                    // delay, so it may run before the cancel just below it.
                    ids[slot] = queue.after(
                        n % 3 == 0 ? 0 : 0.001, nullptr, [&runs, slot] { ++runs[slot]; });
                    // Odd n are cancelled but may already have run, so they allow 0 or 1 runs;
                    // even n must run exactly once, 150 per thread and 600 in all.
                    if (n % 2)
                        queue.cancel(ids[slot]);
                    else
                        ++expectedAtLeast;
                }
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            thread->wait();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (platform::TaskId id : ids)
                    if (queue.isPending(id))
                        return false;
                return true;
            },
            5000));
    }
    // The counts are read only after the queue has been destroyed at the end of the block above.
    int total = 0;
    for (int slot = 0; slot < kThreads * kTasks; ++slot) {
        const int n = slot % kTasks;
        if (n % 2)
            EXPECT_LE(runs[slot].load(), 1) << slot;
        else
            EXPECT_EQ(runs[slot].load(), 1) << slot;
        total += runs[slot];
    }
    EXPECT_GE(total, expectedAtLeast.load());
}
