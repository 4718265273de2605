#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::UserDefaults;
using platform::testing::VirtualTime;

namespace {

struct StoreFixture : ::testing::Test
{
    QTemporaryDir dir;
    VirtualTime time;
    QString path() const { return dir.path() + QStringLiteral("/lumaro/defaults.json"); }
};

int fileWrites(const QString &path)
{
    return QFile::exists(path) ? 1 : 0;
}

} // namespace

TEST_F(StoreFixture, EveryKindRoundTripsThroughAFreshInstance)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    const QVariantMap dict{{"a", QVariant(qint64(1))}, {"b", QVariantList{true, QStringLiteral("x")}}};
    {
        UserDefaults store(path(), &time);
        store.set("bool", true);
        store.set("int", qint64(-9007199254740993LL));
        store.set("uint", quint64(18446744073709551615ULL));
        store.set("real", 0.1);
        store.set("string", QStringLiteral("héllo"));
        store.set("data", QByteArray("\x00\x01\xff", 3));
        store.set("date", when);
        store.set("array", QVariantList{1.5, QStringLiteral("two")});
        store.set("dict", dict);
        store.flush();
    }
    UserDefaults again(path(), &time);
    EXPECT_EQ(again.boolean("bool"), true);
    EXPECT_EQ(again.integer("int"), -9007199254740993LL);
    EXPECT_EQ(again.object("uint").toULongLong(), 18446744073709551615ULL);
    EXPECT_EQ(again.real("real"), 0.1);
    EXPECT_EQ(again.string("string"), QStringLiteral("héllo"));
    EXPECT_EQ(again.data("data"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(again.date("date"), when);
    EXPECT_EQ(again.array("array"), (QVariantList{1.5, QStringLiteral("two")}));
    EXPECT_EQ(again.dictionary("dict")->value("b").toList().size(), 2);
    const auto perms = QFile::permissions(path());
    EXPECT_TRUE(perms & QFileDevice::ReadOwner && perms & QFileDevice::WriteOwner);
    EXPECT_EQ(perms & 0x77, 0) << "no access for group or others";
}

TEST_F(StoreFixture, AnotherKindIsNotAbsent)
{
    UserDefaults store;
    store.set("flag", QStringLiteral("yes"));
    EXPECT_TRUE(store.contains("flag"));
    EXPECT_FALSE(store.boolean("flag").has_value());
    EXPECT_FALSE(store.contains("never"));
    EXPECT_FALSE(store.set("nan", std::nan("")));
    EXPECT_FALSE(store.contains("nan"));
}

TEST_F(StoreFixture, ABurstOfChangesIsOneWriteAfterTheLastChange)
{
    UserDefaults store(path(), &time);
    for (int i = 0; i < 50; ++i) {
        store.set("colour", qint64(i));
        time.advance(0.1);
    }
    EXPECT_EQ(fileWrites(path()), 0) << "still within 0.5 s of the last change";
    EXPECT_EQ(store.integer("colour"), 49) << "the value changes in memory at once";
    time.advance(0.4);
    EXPECT_EQ(fileWrites(path()), 1);
    EXPECT_EQ(UserDefaults(path(), &time).integer("colour"), 49);
}

TEST_F(StoreFixture, PendingChangesAreWrittenOnFlush)
{
    UserDefaults store(path(), &time);
    store.set("x", true);
    EXPECT_TRUE(store.hasPendingWrite());
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(UserDefaults(path(), &time).boolean("x"), true);
}

TEST_F(StoreFixture, AnUnreadableFileIsMovedAsideAndReportedOnce)
{
    QDir().mkpath(dir.path() + QStringLiteral("/lumaro"));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();

    platform::testing::LogCapture capture;
    UserDefaults store(path(), &time);
    EXPECT_TRUE(store.keys().isEmpty());
    EXPECT_EQ(capture.messages("UserDefaults").size(), 1);
    const QStringList aside = QDir(dir.path() + QStringLiteral("/lumaro"))
                                  .entryList({QStringLiteral("defaults.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.path() + QStringLiteral("/lumaro/") + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{ not json"));
}

TEST_F(StoreFixture, GlobalDomainIsReadBehindTheStandardOne)
{
    UserDefaults store;
    store.setGlobalValue("AppleInterfaceStyle", QStringLiteral("Dark"));
    EXPECT_EQ(store.string("AppleInterfaceStyle"), QStringLiteral("Dark"));
    store.setGlobalValue("AppleInterfaceStyle", QVariant());
    EXPECT_FALSE(store.contains("AppleInterfaceStyle"));
}
