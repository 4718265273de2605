/*
 * Checks the virtual clock that the store tests depend on. Scheduled work runs only inside
 * advance(), in deadline order, with monotonic() reading each task's own deadline. Work whose
 * context object is deleted, or that is cancelled, never runs, and repeating work fires once per
 * elapsed period.
 */
#include "platform/testing/VirtualTime.h"

#include <gtest/gtest.h>

using platform::testing::VirtualTime;

TEST(VirtualTime, RunsTasksInDeadlineOrderAtTheirDeadline)
{
    VirtualTime time;
    const double start = time.monotonic();
    std::vector<std::pair<int, double>> ran;
    time.after(0.5, nullptr, [&] { ran.push_back({2, time.monotonic() - start}); });
    time.after(0.2, nullptr, [&] { ran.push_back({1, time.monotonic() - start}); });
    // async() work has no delay, so the first advance runs it before the 0.2 s task.
    time.async(nullptr, [&] { ran.push_back({0, time.monotonic() - start}); });
    EXPECT_TRUE(ran.empty()) << "nothing runs inline";
    time.advance(0.3);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0].first, 0);
    EXPECT_EQ(ran[1].first, 1);
    // The task sees its deadline of 0.2, not the 0.3 reached by advance().
    EXPECT_DOUBLE_EQ(ran[1].second, 0.2);
    time.advance(1);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_DOUBLE_EQ(ran[2].second, 0.5);
}

TEST(VirtualTime, DropsWorkWhoseContextIsGoneAndCancelledWork)
{
    VirtualTime time;
    int runs = 0;
    auto *owner = new QObject;
    time.after(1, owner, [&] { ++runs; });
    const auto id = time.after(1, nullptr, [&] { ++runs; });
    time.cancel(id);
    delete owner;
    time.advance(2);
    EXPECT_EQ(runs, 0);
}

TEST(VirtualTime, RepeatsUntilCancelled)
{
    VirtualTime time;
    int ticks = 0;
    platform::TaskId id = time.every(1, nullptr, [&] { ++ticks; });
    time.advance(3.5);
    // 3.5 s with a period of 1 gives ticks at 1, 2 and 3.
    EXPECT_EQ(ticks, 3);
    time.cancel(id);
    time.advance(3);
    EXPECT_EQ(ticks, 3);
}
