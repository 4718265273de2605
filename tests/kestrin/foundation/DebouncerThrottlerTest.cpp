/*
 * Checks the debouncer and throttler against a virtual clock, so time moves only when the test
 * advances it and scheduled work runs only as the clock passes its due time. Each test builds an
 * owner with a delay and a time source, wraps a closure through debounced() or throttled(), calls
 * it at chosen moments, then advances the clock and inspects what ran and when. The last test
 * swaps the virtual clock for a real worker queue, calls from four threads, and waits up to five
 * seconds for the single run.
 */
#include "Kestrin/foundation/Debouncer.h"
#include "Kestrin/foundation/Throttler.h"
#include "platform/WorkerQueue.h"
#include "platform/testing/VirtualTime.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using kestrin::Debouncer;
using kestrin::Throttler;
using platform::testing::VirtualTime;

TEST(Debouncer, RunsTheActionADelayAfterTheLastCall)
{
    VirtualTime time;
    Debouncer debouncer(0.3, &time);
    std::vector<double> runs;
    auto call = debouncer.debounced([&] { runs.push_back(time.monotonic()); });
    // Calls at 0, 0.1 and 0.25 each restart the 0.3 wait, so the only run is due at 0.25 + 0.3 =
    // 0.55. At 0.54 nothing has run yet, and stepping 0.02 further passes the due time.
    for (double at : {0.0, 0.1, 0.25}) {
        // Advancing by the gap to the target time, rather than by the target itself, keeps each
        // call at an absolute moment.
        time.advance(at - time.monotonic());
        call();
    }
    time.advance(0.54 - time.monotonic());
    EXPECT_TRUE(runs.empty());
    time.advance(0.02);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_DOUBLE_EQ(runs[0], 0.55);
}

TEST(Throttler, FollowsTheTimingTable)
{
    // Each row: when the throttled closure is called, relative to the throttler's creation.
    struct Case
    {
        const char *name;
        double delay;
        std::vector<double> calls;
        std::vector<double> expectedRuns;
    };
    // Traced through the last row, the call at 0.2 is within a second of creation and runs at 1.2.
    // The call at 1.3 is 0.1 after that run, so it waits a full second to 2.3. At 2.3 the clock
    // reaches that run before the call is made, and the new call lands 0 after it, so it runs at
    // 3.3. The third row shows that the delay must be strictly exceeded for a run to happen at
    // once.
    const Case cases[] = {
        {"within the delay: a full delay later, later calls dropped", 1.0, {0.2, 0.5, 1.1}, {1.2}},
        {"more than the delay since creation: at once", 1.0, {1.5}, {1.5}},
        {"exactly the delay: a full delay later", 1.0, {1.0}, {2.0}},
        {"after a run, measured from that run", 1.0, {0.2, 1.3, 2.3}, {1.2, 2.3, 3.3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VirtualTime time;
        time.advance(5); // creation need not be at time zero
        const double created = time.monotonic();
        Throttler throttler(c.delay, &time);
        std::vector<double> runs;
        auto call = throttler.throttled([&] { runs.push_back(time.monotonic() - created); });
        for (double at : c.calls) {
            time.advance(created + at - time.monotonic());
            call();
        }
        // Ten seconds is past every expected run, so all scheduled work has fired before the runs
        // are compared.
        time.advance(10);
        ASSERT_EQ(runs.size(), c.expectedRuns.size());
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_NEAR(runs[i], c.expectedRuns[i], 1e-9);
    }
}

TEST(Throttler, ClosuresOfOneThrottlerShareThePendingRun)
{
    VirtualTime time;
    Throttler throttler(1.0, &time);
    int a = 0, b = 0;
    auto runA = throttler.throttled([&] { ++a; });
    auto runB = throttler.throttled([&] { ++b; });
    // Both closures share one pending slot, so runB's call while runA's run is pending is dropped.
    // The fire time is 1.0, a full delay after creation at 0, because the call came no more than
    // the delay after creation.
    runA();
    runB();
    EXPECT_TRUE(throttler.isPending());
    time.advance(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_DOUBLE_EQ(throttler.lastFireDate(), 1.0);
}

TEST(Throttler, ImmediateRunIsStillAsynchronous)
{
    VirtualTime time;
    Throttler throttler(0.1, &time);
    time.advance(1);
    int runs = 0;
    // The clock is a second past creation, more than the 0.1 delay, so the run is due at once.
    // Even so, it is queued rather than run inside the call, and runPending() executes it.
    throttler.throttled([&] { ++runs; })();
    EXPECT_EQ(runs, 0);
    time.runPending();
    EXPECT_EQ(runs, 1);
}

TEST(Debouncer, ClosuresOfAReleasedOwnerDoNothing)
{
    VirtualTime time;
    int runs = 0;
    std::function<void()> debounced, throttled;
    {
        Debouncer debouncer(0.2, &time);
        Throttler throttler(0.2, &time);
        debounced = debouncer.debounced([&] { ++runs; });
        throttled = throttler.throttled([&] { ++runs; });
        debounced();
        // The closures outlive both owners; leaving the scope releases them while each has a run
        // pending.
        throttled();
    }
    time.advance(1);
    EXPECT_EQ(runs, 0) << "pending work of a released owner never runs";
    debounced();
    throttled();
    time.advance(1);
    EXPECT_EQ(runs, 0);
    // Calls on orphaned closures schedule nothing, so no entry is left in the virtual clock's
    // queue.
    EXPECT_EQ(time.pendingCount(), 0u);
}

// The real worker queue: calls come from several threads, the action runs on the worker.
TEST(Debouncer, RunsOnItsWorkerQueueWhenCalledFromManyThreads)
{
    platform::WorkerQueue queue;
    std::atomic<int> runs {0};
    std::atomic<QThread *> ranOn {nullptr};
    {
        Debouncer debouncer(0.05, &queue);
        auto call = debouncer.debounced([&] {
            ranOn = QThread::currentThread();
            ++runs;
        });
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 4; ++i) {
            // Four threads call 200 times each; calls arriving faster than the 50 ms delay
            // collapse into the single run the test expects.
            threads.emplace_back(QThread::create([&] {
                for (int n = 0; n < 200; ++n)
                    call();
            }));
            threads.back()->start();
        }
        for (auto &t : threads)
            t->wait();
        QElapsedTimer waited;
        waited.start();
        // The loop polls every 5 ms for up to five seconds while the debouncer is still alive, so
        // its pending run can fire.
        while (runs == 0 && waited.elapsed() < 5000)
            QThread::msleep(5);
    }
    // Comparing ranOn with the queue's thread shows the action ran on the worker and not on a
    // calling thread.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn.load(), queue.thread());
}
