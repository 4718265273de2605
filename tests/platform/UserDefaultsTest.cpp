/*
 * Tests a settings store that keeps typed values in a JSON file, using a temporary folder and a
 * virtual clock. It covers several behaviours: every kind of value survives a write and a fresh
 * read, a burst of changes becomes one delayed write, and unreadable files or entries are logged
 * and kept rather than lost. Values or changes that the file could not read back are refused, the
 * settings folder never gains a permission, and pending changes reach the disk when the process
 * exits. The clock moves only when a test advances it, so a delayed write happens inside
 * advance().
 */
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::UserDefaults;
using platform::testing::VirtualTime;

namespace {

// Each test gets a fresh temporary directory and its own clock. The store's folder under it does
// not exist yet, so the store or the test has to create it.
struct StoreFixture : ::testing::Test
{
    QTemporaryDir dir;
    VirtualTime time;
    QString path() const { return dir.path() + QStringLiteral("/lumaro/defaults.json"); }
};

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails, so a
// missing folder compares unequal to any expected mode.
mode_t folderMode(const QString &folder)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

TEST_F(StoreFixture, EveryKindRoundTripsThroughAFreshInstance)
{
    // Milliseconds and UTC are set so the round trip has to keep both.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    const QVariantMap dict {
        {"a", QVariant(qint64(1))}, {"b", QVariantList {true, QStringLiteral("x")}}};
    {
        UserDefaults store(path(), &time);
        store.set("bool", true);
        // 9007199254740993 is 2^53 + 1, which no double can hold exactly, so reading it back
        // unchanged shows integers are not stored as doubles.
        store.set("int", qint64(-9007199254740993LL));
        // The largest quint64 lies beyond qint64, so it is read through object() and not
        // integer().
        store.set("uint", quint64(18446744073709551615ULL));
        store.set("real", 0.1);
        store.set("string", QStringLiteral("héllo"));
        // The explicit length of 3 keeps the leading NUL from ending the literal; NUL and 0xff
        // have no direct text form in JSON.
        store.set("data", QByteArray("\x00\x01\xff", 3));
        store.set("date", when);
        store.set("array", QVariantList {1.5, QStringLiteral("two")});
        store.set("dict", dict);
        // Flushing before the store is destroyed makes the instance below read from the disk.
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
    EXPECT_EQ(again.array("array"), (QVariantList {1.5, QStringLiteral("two")}));
    EXPECT_EQ(again.dictionary("dict")->value("b").toList().size(), 2);
    const auto perms = QFile::permissions(path());
    EXPECT_TRUE(perms & QFileDevice::ReadOwner && perms & QFileDevice::WriteOwner);
    // In QFileDevice::Permissions, 0x70 holds the group flags and 0x07 holds the others' flags.
    EXPECT_EQ(perms & 0x77, 0) << "no access for group or others";
}

TEST_F(StoreFixture, AnotherKindIsNotAbsent)
{
    UserDefaults store;
    store.set("flag", QStringLiteral("yes"));
    EXPECT_TRUE(store.contains("flag"));
    // A value of another kind yields no value rather than a conversion, yet contains() still finds
    // it.
    EXPECT_FALSE(store.boolean("flag").has_value());
    EXPECT_FALSE(store.contains("never"));
    // NaN is refused: set() returns false and stores nothing.
    EXPECT_FALSE(store.set("nan", std::nan("")));
    EXPECT_FALSE(store.contains("nan"));
}

TEST_F(StoreFixture, ABurstOfChangesIsOneWriteWithinHalfASecondOfTheLastChange)
{
    UserDefaults store(path(), &time);
    // A colour drag: a change every frame for two seconds.
    for (int i = 0; i < 120; ++i) {
        store.set("colour", qint64(i));
        EXPECT_EQ(store.integer("colour"), i) << "the value changes in memory at once";
        time.advance(1.0 / 60.0);
    }
    EXPECT_EQ(store.writeCount(), 0u);
    EXPECT_FALSE(QFile::exists(path()));
    // 120 steps of 1/60 s take 2 s, and the last set came one step before now.
    const double lastChange = time.monotonic() - 1.0 / 60.0;
    // This advances 0.5 − 1/60 − 0.001 ≈ 0.482 s, which ends 1 ms short of the write's deadline.
    time.advance(lastChange + 0.5 - time.monotonic() - 0.001);
    EXPECT_EQ(store.writeCount(), 0u);
    time.advance(0.001);
    EXPECT_EQ(store.writeCount(), 1u) << "written 0.5 s after the last change";
    // With no further change, no second write is made.
    time.advance(5);
    EXPECT_EQ(store.writeCount(), 1u);
    EXPECT_EQ(UserDefaults(path(), &time).integer("colour"), 119);

    store.set("colour", qint64(119));
    time.advance(1);
    EXPECT_EQ(store.writeCount(), 1u) << "setting the same value writes nothing";
}

TEST_F(StoreFixture, PendingChangesAreWrittenOnFlush)
{
    UserDefaults store(path(), &time);
    store.set("x", true);
    // A write is pending as soon as a value changes, before any delay has passed.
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
    // The unreadable file produces exactly one message, not one per attempt to read it.
    EXPECT_EQ(capture.messages("UserDefaults").size(), 1);
    const QStringList aside = QDir(dir.path() + QStringLiteral("/lumaro"))
                                  .entryList({QStringLiteral("defaults.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.path() + QStringLiteral("/lumaro/") + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The moved-aside copy keeps the original bytes unchanged.
    EXPECT_EQ(kept.readAll(), QByteArray("{ not json"));
}

TEST_F(StoreFixture, GlobalDomainIsReadBehindTheStandardOne)
{
    UserDefaults store;
    // Lookups fall through to the global domain when the standard domain has no such key, and an
    // invalid QVariant clears the global entry.
    store.setGlobalValue("AppleInterfaceStyle", QStringLiteral("Dark"));
    EXPECT_EQ(store.string("AppleInterfaceStyle"), QStringLiteral("Dark"));
    store.setGlobalValue("AppleInterfaceStyle", QVariant());
    EXPECT_FALSE(store.contains("AppleInterfaceStyle"));
}

TEST_F(StoreFixture, AnUnreadableValueIsReportedAndKeptInTheFile)
{
    QDir().mkpath(dir.path() + QStringLiteral("/lumaro"));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In the file format, each key maps to a kind tag "t" and a value "v". "bad" has a value that
    // does not fit its tag, and "future" has a tag this store does not know.
    f.write(R"({"version": 1, "values": {
        "good": {"t": "bool", "v": true},
        "bad": {"t": "real", "v": "not a number"},
        "future": {"t": "colour-v9", "v": [1, 2]}}})");
    f.close();
    platform::testing::LogCapture capture;
    {
        UserDefaults store(path(), &time);
        EXPECT_EQ(store.boolean("good"), true);
        EXPECT_FALSE(store.contains("bad"));
        // One message is logged for each of the two unreadable entries.
        EXPECT_EQ(capture.messages("UserDefaults").size(), 2);
        store.set("good", false);
        store.remove("future");
        store.flush();
    }
    QFile written(path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("not a number")) << "an unreadable value is not lost by a write";
    // remove() works even on a key whose entry the store could not read.
    EXPECT_FALSE(text.contains("colour-v9")) << "removing the key removes it";
}

TEST_F(StoreFixture, ADateBeyondTheWritableRangeIsUnreadableAndKeptAsItWas)
{
    // 23:00 at UTC−5 on the last day of 9999 is already year 10000 in UTC, which has no text form.
    const QByteArray stored[] = {
        "9999-12-31T23:00:00.000-05:00",
        "0001-01-01T00:30:00.000+01:00",
    };
    for (const QByteArray &text : stored) {
        QDir().mkpath(dir.path() + QStringLiteral("/lumaro"));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The stored text is spliced, as it stands, into a minimal version-1 file. The file is
        // rewritten on each pass, and mkpath does nothing when the folder already exists.
        f.write(R"({"version":1,"values":{"d":{"t":"date","v":")" + text + R"("}}})");
        f.close();
        platform::testing::LogCapture capture;
        {
            UserDefaults store(path(), &time);
            EXPECT_FALSE(store.contains("d")) << text.constData();
            EXPECT_EQ(capture.messages("UserDefaults").size(), 1);
            store.set("other", true);
            ASSERT_TRUE(store.flush());
        }
        QFile written(path());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The surrounding quotes make the check match the whole stored string.
        EXPECT_TRUE(written.readAll().contains("\"" + text + "\""))
            << "the stored text survives the write: " << text.constData();
    }
}

TEST_F(StoreFixture, EachUnreadableFileGetsItsOwnPlaceAside)
{
    QDir().mkpath(dir.path() + QStringLiteral("/lumaro"));
    for (int i = 0; i < 2; ++i) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first content is not JSON at all, and the second is valid JSON whose top level is an
        // array. Both are unreadable.
        f.write(i == 0 ? "garbage one" : "[\"garbage two\"]");
        f.close();
        UserDefaults store(path(), &time);
        store.set("after", true);
        store.flush();
    }
    const QStringList aside = QDir(dir.path() + QStringLiteral("/lumaro"))
                                  .entryList({QStringLiteral("defaults.json.unreadable-*")});
    // Two files aside show that the second move did not overwrite the first.
    EXPECT_EQ(aside.size(), 2);
    EXPECT_EQ(UserDefaults(path(), &time).boolean("after"), true);
}

TEST_F(StoreFixture, ValuesThatCannotBeReadBackAreRefused)
{
    UserDefaults store;
    platform::testing::LogCapture capture;
    // One inner list plus 40 wrappings gives 41 levels of nesting.
    QVariant deep = QVariantList {1};
    for (int i = 0; i < 40; ++i)
        deep = QVariantList {deep};
    // Each entry is refused for its own reason: nesting depth, a year beyond 9999, an invalid
    // date, an infinite number inside a list, a const char * that has no stored kind, and one byte
    // over the per-value limit.
    const QVariant refused[] = {
        deep,
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(),
        QVariantList {1.0, std::numeric_limits<double>::infinity()},
        QVariant::fromValue(QObject::staticMetaObject.className()),
        QByteArray(UserDefaults::kMaxValueBytes + 1, 'x'),
    };
    for (const QVariant &v : refused) {
        EXPECT_FALSE(store.set("k", v)) << v.typeName();
        EXPECT_FALSE(store.contains("k"));
    }
    // Each refused value logs exactly one error.
    EXPECT_EQ(capture.messages("UserDefaults", platform::LogLevel::Error).size(),
        int(std::size(refused)));
}

TEST_F(StoreFixture, ANestedValueOfAnotherKindIsAChange)
{
    UserDefaults store;
    store.set("list", QVariantList{QStringLiteral("3"), QStringLiteral("4")});
    // Only the kind of the second element differs. Reading it back shows the new kind was stored
    // rather than the set being taken as no change.
    store.set("list", QVariantList{QStringLiteral("3"), qint64(4)});
    EXPECT_EQ(store.array("list")->at(1).typeId(), QMetaType::LongLong);
    store.set("map", QVariantMap{{"a", QStringLiteral("1")}});
    store.set("map", QVariantMap{{"a", 1.0}});
    EXPECT_EQ(store.dictionary("map")->value("a").typeId(), QMetaType::Double);
}

// Each value is under the per-value limit, but together they would make a file too large to be
// read again: the change that would cross the limit is refused, and all the rest reads back.
TEST_F(StoreFixture, AChangeThatWouldMakeTheFileTooLargeToReadIsRefused)
{
    // Each blob is 1024 bytes under the per-value limit, so only the limit on the whole file can
    // refuse it.
    const QByteArray blob(UserDefaults::kMaxValueBytes - 1024, 'x');
    QStringList kept;
    QString refusedKey;
    {
        UserDefaults store(path(), &time);
        store.set("small", true);
        // Text that the file escapes and nests, beside the blobs.
        const QString text = QStringLiteral("\"\\\n\x01é€a").repeated(100000);
        ASSERT_TRUE(store.set("text", QVariantMap {{"nested", QVariantList {text, 1.5}}}));
        platform::testing::LogCapture capture;
        // The loop stops at the first refusal, so the refused key is the one that would have
        // crossed the limit.
        for (int i = 0; i < 10 && refusedKey.isEmpty(); ++i) {
            const QString key = QStringLiteral("blob%1").arg(i);
            if (store.set(key, blob))
                kept << key;
            else
                refusedKey = key;
        }
        ASSERT_FALSE(refusedKey.isEmpty()) << "ten such values exceed the file limit";
        EXPECT_EQ(capture.messages("UserDefaults", platform::LogLevel::Error).size(), 1);
        EXPECT_FALSE(store.contains(refusedKey));
        // The two extra keys are "small" and "text".
        EXPECT_EQ(store.keys().size(), kept.size() + 2);

        // A value as large as the one it replaces still fits.
        EXPECT_TRUE(store.set(kept.first(), QByteArray(blob.size(), 'y')));
        EXPECT_EQ(store.data(kept.first()), QByteArray(blob.size(), 'y'));
        // Removing one makes room.
        store.remove(kept.last());
        EXPECT_TRUE(store.set(refusedKey, blob));
        kept.removeLast();
        kept << refusedKey;
        ASSERT_TRUE(store.flush());
    }
    EXPECT_LE(QFileInfo(path()).size(), UserDefaults::kMaxFileBytes);

    platform::testing::LogCapture capture;
    UserDefaults again(path(), &time);
    // Any message here would mean the written file could not be read again.
    EXPECT_TRUE(capture.messages("UserDefaults").isEmpty()) << "read back, not moved aside";
    EXPECT_EQ(again.boolean("small"), true);
    EXPECT_EQ(again.keys().size(), kept.size() + 2);
    EXPECT_EQ(again.dictionary("text")->value("nested").toList().size(), 2);
    for (const QString &key : kept)
        EXPECT_EQ(again.data(key)->size(), blob.size()) << qPrintable(key);
}

// A folder the store makes is private. One that exists keeps what its owner chose, less any
// access for group and others: it never gains a permission, so a folder made read-only stays
// read-only while settings change (and the system refuses the write, which is logged; root is
// not refused, so that part only shows when the tests run as another user).
TEST_F(StoreFixture, TheSettingsFolderNeverGainsAPermission)
{
    struct Case
    {
        const char *name;
        // A value is a mode to chmod onto a folder the test creates first.
        std::optional<mode_t> folderBefore; // none: the store makes it
        bool parentExists;
        mode_t folderAfter;
    };
    // An existing folder ends up with its mode less the group and others bits: 0755-style masks
    // give 0777 & 0700 = 0700 and 0555 & 0700 = 0500.
    const Case cases[] = {
        {"made by the store", std::nullopt, true, 0700},
        {"made by the store with its parent", std::nullopt, false, 0700},
        {"private", 0700, true, 0700},
        {"open to everyone", 0777, true, 0700},
        {"group may look in", 0750, true, 0700},
        {"read-only", 0500, true, 0500},
        {"read-only for everyone", 0555, true, 0500},
        {"owner may not look in", 0300, true, 0300},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets its own parent, numbered by index, so no case inherits a folder from
        // another.
        const QString parent = dir.path() + QStringLiteral("/%1/config").arg(i);
        const QString folder = parent + QStringLiteral("/lumaro");
        if (c.parentExists)
            ASSERT_TRUE(QDir().mkpath(parent));
        if (c.folderBefore) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), *c.folderBefore), 0);
        }
        {
            platform::testing::LogCapture capture;
            UserDefaults store(folder + QStringLiteral("/defaults.json"), &time);
            for (int change = 0; change < 3; ++change) {
                store.set("circleShape", qint64(change));
                // Advancing by the write delay after each change makes a write due, so the mode is
                // checked after every attempted write.
                time.advance(UserDefaults::kWriteDelay);
                EXPECT_EQ(folderMode(folder), c.folderAfter) << "after change " << change;
            }
            if (!c.folderBefore && !c.parentExists)
                EXPECT_EQ(folderMode(parent), 0700u);
            // Root bypasses permission checks, and a folder without owner write refuses the write
            // only for other users.
            if (::geteuid() != 0 && !(c.folderAfter & S_IWUSR)) {
                EXPECT_TRUE(store.hasPendingWrite()) << "a refused write loses nothing";
                EXPECT_FALSE(capture.messages("UserDefaults", platform::LogLevel::Error).isEmpty());
            }
        }
        // Let the temporary folder go.
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

namespace {

// A death-test child runs the test again from its start in a fresh process; it finds the
// parent's folder in the environment.
constexpr char kAtExitFolderVariable[] = "LUMARO_TEST_AT_EXIT_FOLDER";

} // namespace

// The process ends through exit() without quitting (Qt does so when the X connection breaks):
// what is pending is written all the same, by every store still alive; a store that is gone or
// has nothing pending writes nothing.
TEST(UserDefaultsAtExitDeathTest, PendingChangesAreWrittenWhenTheProcessExits)
{
    // The threadsafe style runs the test body again from its start in a new process. This is why
    // the folder is passed through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<QTemporaryDir> own;
    QString folder = qEnvironmentVariable(kAtExitFolderVariable);
    // Only the parent creates and owns the temporary directory. A child finds the variable set and
    // leaves the folder alone.
    if (folder.isEmpty()) {
        own.emplace();
        folder = own->path();
        qputenv(kAtExitFolderVariable, QFile::encodeName(folder));
    }
    const auto file = [&](const char *name) {
        return folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".json");
    };
    const QByteArray replaced("written by someone else");
    // Replacing a file after it was written shows whether the exit writes it a second time.
    const auto replace = [&](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(replaced) > 0;
    };

    // The stores made with new are never deleted, so they are still alive when exit() runs. Exit
    // code 2 marks a failure to replace the files rather than a failure of the store.
    EXPECT_EXIT(
        {
            VirtualTime time; // never advanced: only the exit can write
            auto *pending = new UserDefaults(file("pending"), &time);
            auto *another = new UserDefaults(file("another"), &time);
            auto *written = new UserDefaults(file("written"), &time);
            pending->set("isEnabled", false);
            another->set("circleShape", qint64(3));
            written->set("isEnabled", false);
            written->flush();
            {
                UserDefaults gone(file("gone"), &time);
                gone.set("isEnabled", false);
            }
            if (!replace(file("written")) || !replace(file("gone")))
                std::exit(2);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    // Unsetting the variable keeps later tests from mistaking themselves for a child.
    qunsetenv(kAtExitFolderVariable);

    EXPECT_EQ(UserDefaults(file("pending"), nullptr).boolean("isEnabled"), false);
    EXPECT_EQ(UserDefaults(file("another"), nullptr).integer("circleShape"), 3);
    // Neither a flushed store nor a destroyed one writes again at exit, so the replaced text
    // remains.
    for (const char *name : {"written", "gone"}) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.readAll(), replaced) << name << " is not written again";
    }
}
