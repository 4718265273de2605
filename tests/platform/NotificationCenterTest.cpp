/*
 * Tests NotificationCenter. post calls each observer of that name at once, in registration order,
 * and passes the posted value. Observers may add, remove and post while they are being called, and
 * an observer bound to a QObject context stops being called once that object is deleted.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

using platform::NotificationCenter;

TEST(NotificationCenter, DeliversSynchronouslyInOrderWithTheObject)
{
    NotificationCenter center;
    QStringList seen;
    center.addObserver(
        "isEnabledHasChanged", nullptr, [&](const QVariant &o) { seen << "a" + o.toString(); });
    center.addObserver("other", nullptr, [&](const QVariant &) { seen << "x"; });
    center.addObserver(
        "isEnabledHasChanged", nullptr, [&](const QVariant &o) { seen << "b" + o.toString(); });
    center.post("isEnabledHasChanged", true);
    EXPECT_EQ(seen, (QStringList {"atrue", "btrue"}));
    seen.clear();
    center.post("nobody");
    EXPECT_TRUE(seen.isEmpty());
}

TEST(NotificationCenter, ObserversMayChangeTheCentreWhileCalled)
{
    NotificationCenter center;
    QStringList seen;
    NotificationCenter::ObserverId second = 0;
    center.addObserver("n", nullptr, [&](const QVariant &) {
        seen << "first";
        center.removeObserver(second); // removed before its turn: not called
        center.addObserver("n", nullptr, [&](const QVariant &) { seen << "late"; });
        center.post("nested");
    });
    second = center.addObserver("n", nullptr, [&](const QVariant &) { seen << "second"; });
    center.addObserver("nested", nullptr, [&](const QVariant &) { seen << "nested"; });
    // "second" is removed before its turn and is skipped. "late" is added during this post and is
    // not called for it. The nested post runs in full inside "first".
    center.post("n");
    EXPECT_EQ(seen, (QStringList {"first", "nested"}));
    // The two are "first" and "late".
    EXPECT_EQ(center.observerCount("n"), 2u);
}

TEST(NotificationCenter, ObserverOfAGoneContextIsDropped)
{
    NotificationCenter center;
    int calls = 0;
    auto *context = new QObject;
    center.addObserver("n", context, [&](const QVariant &) { ++calls; });
    EXPECT_EQ(center.observerCount("n"), 1u);
    // After the context is deleted, the observer is neither called nor counted by the time post
    // returns.
    delete context;
    center.post("n");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount("n"), 0u);
}
