/*
 * Checks the debouncing queue against virtual time. Each enqueue replaces the pending closure and
 * restarts the delay, so only the latest closure runs, and it runs from the clock rather than
 * inline, even at zero delay. The queue keeps a pending run alive after the queuer is destroyed.
 * Work tied to an owner object is dropped once that owner is destroyed, and later enqueues on that
 * queuer do nothing.
 */
#include "Kestrin/foundation/Queuer.h"
#include "platform/testing/VirtualTime.h"

#include <gtest/gtest.h>

#include <memory>

using kestrin::Queuer;
using platform::testing::VirtualTime;

namespace {

struct QueuedRun
{
    char what;
    double at;
    bool operator==(const QueuedRun &) const = default;
};

std::ostream &operator<<(std::ostream &os, const QueuedRun &r)
{
    return os << r.what << '@' << r.at;
}

} // namespace

TEST(Queuer, RunsOnlyTheLastClosureADelayAfterItWasEnqueued)
{
    VirtualTime time;
    Queuer queuer(&time, 0.5);
    std::vector<QueuedRun> runs;
    // A alone would be due at 0.5; B, enqueued at 0.1, is due at 0.1 + 0.5 = 0.6.
    queuer.enqueue([&] { runs.push_back({'A', time.monotonic()}); });
    time.advance(0.1);
    queuer.enqueue([&] { runs.push_back({'B', time.monotonic()}); });
    // The clock is now 0.59, past A's own deadline, and still nothing has run, so the second
    // enqueue restarted the delay.
    time.advance(0.49);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(queuer.isPending());
    time.advance(0.01);
    // The last 0.01 reaches 0.6 exactly; only B ran and A was discarded.
    EXPECT_EQ(runs, (std::vector<QueuedRun> {{'B', 0.6}}));
    EXPECT_FALSE(queuer.isPending());

    // Enqueueing after the previous run schedules normally.
    queuer.enqueue([&] { runs.push_back({'C', time.monotonic()}); });
    // C is enqueued at 0.6 and runs at 0.6 + 0.5 = 1.1.
    time.advance(1);
    EXPECT_EQ(runs, (std::vector<QueuedRun> {{'B', 0.6}, {'C', 1.1}}));
}

TEST(Queuer, ZeroDelayStillRunsLaterNeverInline)
{
    VirtualTime time;
    Queuer queuer(&time, 0);
    int runs = 0;
    queuer.enqueue([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    // runPending runs work that is due without moving the clock, which shows the zero-delay run
    // was deferred to the clock.
    time.runPending();
    EXPECT_EQ(runs, 1);
}

TEST(Queuer, PendingRunOutlivesTheQueuerButNotItsOwner)
{
    VirtualTime time;
    int runs = 0;
    {
        Queuer queuer(&time, 0.5);
        // The queuer goes out of scope here while its closure is still pending.
        queuer.enqueue([&] { ++runs; });
    }
    time.advance(1);
    EXPECT_EQ(runs, 1) << "the queue holds the pending item";

    auto owner = std::make_unique<QObject>();
    Queuer owned(&time, 0.5, owner.get());
    owned.enqueue([&] { ++runs; });
    // The owner is destroyed at clock 1, before the pending run is due at 1.5.
    owner.reset();
    time.advance(1);
    EXPECT_EQ(runs, 1) << "work of a destroyed owner never runs";
    // Enqueueing on a queuer whose owner is gone is accepted but never runs.
    owned.enqueue([&] { ++runs; });
    time.advance(1);
    EXPECT_EQ(runs, 1);
}
