/*
 * Tests how colours and geometry are kept in UserDefaults through UserDefaultsStorage, and how
 * AppGroups hands out stores. Colours are stored as a binary archive that records their spec, so
 * each reads back in its own space. A read of absent or non-data values is silent, and data that
 * is not a valid archive gives nothing and one debug message. Points, sizes and rects are stored
 * as braced text, and unparsable text reads as the zero value rather than as absent. AppGroups
 * refuses unsafe group names with an error log and falls back to the standard store.
 */
#include "Kestrin/foundation/UserDefaultsStorage.h"
#include "Kestrin/foundation/AppGroups.h"
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <limits>

using kestrin::UserDefaultsStorage;
using platform::LogLevel;
using platform::UserDefaults;
using platform::testing::LogCapture;

TEST(UserDefaultsStorage, ColoursRoundTripInTheirOwnSpace)
{
    QTemporaryDir dir;
    platform::testing::VirtualTime time;
    const QString path = dir.path() + QStringLiteral("/defaults.json");
    // A hue of −1 is Qt's achromatic marker; setting it after construction gives a colour with an
    // undefined hue.
    QColor achromatic = QColor::fromHsvF(0, 0, 0.5);
    achromatic.setHsv(-1, 0, 128);
    const QColor colours[] = {
        QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f), QColor(255, 0, 128),
        QColor::fromHsvF(0.75f, 0.5f, 0.25f, 1.0f), achromatic,
        QColor::fromHslF(0.3f, 0.6f, 0.9f, 0.5f), QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f, 1.0f),
        QColor::fromRgbF(1.5f, -0.25f, 0.5f, 1.0f), // extended range
    };
    {
        // One store writes and flushes the file, then a fresh store reads the same file, so the
        // round trip goes through disk.
        UserDefaults store(path, &time);
        for (std::size_t i = 0; i < std::size(colours); ++i)
            UserDefaultsStorage::setColor(store, colours[i], QString::number(i));
        store.flush();
    }
    UserDefaults again(path, &time);
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        const auto read = UserDefaultsStorage::color(again, QString::number(i));
        ASSERT_TRUE(read.has_value()) << i;
        // The spec is compared as well as the value, so an HSV, HSL or CMYK colour must not come
        // back converted to RGB.
        EXPECT_EQ(read->spec(), colours[i].spec()) << i;
        EXPECT_EQ(*read, colours[i]) << i;
    }
}

TEST(UserDefaultsStorage, ColourReadsAbsentForAnythingButItsArchive)
{
    UserDefaults store;
    LogCapture capture;
    EXPECT_FALSE(UserDefaultsStorage::color(store, "never").has_value());
    store.set("number", 3);
    store.set("text", QStringLiteral("red"));
    EXPECT_FALSE(UserDefaultsStorage::color(store, "number").has_value());
    EXPECT_FALSE(UserDefaultsStorage::color(store, "text").has_value());
    EXPECT_TRUE(capture.records().empty()) << "absent and other kinds are silent";

    // The test treats the archive as byte 4 for the version, byte 5 for the spec, and big-endian
    // 8-byte doubles from byte 6, so component i sits at 6 + 8·i.
    const QByteArray good = UserDefaultsStorage::archiveColor(QColor(10, 20, 30));
    auto withComponent = [&](int index, double v) {
        QByteArray b = good;
        qToBigEndian(std::bit_cast<quint64>(v), b.data() + 6 + 8 * index);
        return b;
    };
    QByteArray otherVersion = good;
    otherVersion[4] = 2;
    QByteArray otherSpace = good;
    otherSpace[5] = 9;
    // Each of these fails: foreign text, empty data, one byte short, one byte extra, another
    // version, an unknown spec, NaN, infinity, a component above 1 and one below 0.
    const QByteArray garbage[] = {
        QByteArray("not an archive"),
        QByteArray(),
        good.left(good.size() - 1),
        good + QByteArray(1, '\0'),
        otherVersion,
        otherSpace,
        withComponent(0, std::nan("")),
        withComponent(1, std::numeric_limits<double>::infinity()),
        withComponent(2, 1.5),
        withComponent(0, -0.1),
    };
    for (const QByteArray &bytes : garbage) {
        capture.clear();
        store.set("colour", bytes);
        EXPECT_FALSE(UserDefaultsStorage::color(store, "colour").has_value())
            << bytes.toHex().constData();
        // Exactly one record is logged in total, and it is at debug level.
        EXPECT_EQ(capture.messages("UserDefaults", LogLevel::Debug).size(), 1);
        EXPECT_EQ(capture.records().size(), 1u);
    }
}

TEST(UserDefaultsStorage, InvalidColourIsNotStored)
{
    UserDefaults store;
    UserDefaultsStorage::setColor(store, QColor(1, 2, 3), "c");
    LogCapture capture;
    // An invalid colour is not written and logs one debug message.
    UserDefaultsStorage::setColor(store, QColor(), "c");
    EXPECT_EQ(UserDefaultsStorage::color(store, "c"), QColor(1, 2, 3)) << "previous value kept";
    EXPECT_EQ(capture.messages("UserDefaults", LogLevel::Debug).size(), 1);
}

TEST(UserDefaultsStorage, GeometryIsStoredAsItsTextForm)
{
    UserDefaults store;
    UserDefaultsStorage::setPoint(store, QPointF(12.5, -3), "p");
    // A point is stored as "{x, y}" and a rect as "{{x, y}, {w, h}}", with integral values written
    // without a decimal point.
    EXPECT_EQ(store.data("p"), QByteArray("{12.5, -3}"));
    EXPECT_EQ(UserDefaultsStorage::point(store, "p"), QPointF(12.5, -3));
    UserDefaultsStorage::setSize(store, QSizeF(640, 480.5), "s");
    EXPECT_EQ(UserDefaultsStorage::size(store, "s"), QSizeF(640, 480.5));
    UserDefaultsStorage::setRect(store, QRectF(-100, -50.25, 30, 40), "r");
    EXPECT_EQ(store.data("r"), QByteArray("{{-100, -50.25}, {30, 40}}"));
    EXPECT_EQ(UserDefaultsStorage::rect(store, "r"), QRectF(-100, -50.25, 30, 40));

    // Non-finite values have no text form: nothing is stored, the previous value stays.
    UserDefaultsStorage::setPoint(store, QPointF(std::nan(""), 1), "p");
    EXPECT_EQ(UserDefaultsStorage::point(store, "p"), QPointF(12.5, -3));
}

TEST(UserDefaultsStorage, UnreadableGeometryIsTheZeroValueNotAbsent)
{
    UserDefaults store;
    // An absent key and a non-data number read as absent. Data that is not geometry text reads as
    // zero, and 1e400 overflows a double, so the whole size is zero.
    EXPECT_FALSE(UserDefaultsStorage::point(store, "none").has_value());
    store.set("number", 1.5);
    EXPECT_FALSE(UserDefaultsStorage::point(store, "number").has_value());
    store.set("word", QByteArray("banana"));
    EXPECT_EQ(UserDefaultsStorage::point(store, "word"), QPointF(0, 0));
    store.set("binary", QByteArray("\xff\xfe\x80", 3));
    EXPECT_EQ(UserDefaultsStorage::rect(store, "binary"), QRectF(0, 0, 0, 0));
    store.set("huge", QByteArray("{1e400, 2}"));
    EXPECT_EQ(UserDefaultsStorage::size(store, "huge"), QSizeF(0, 0));
}

TEST(AppGroups, RefusedNamesFallBackToTheStandardStore)
{
    platform::testing::VirtualTime time;
    UserDefaults standard;
    kestrin::AppGroups groups(standard, &time);
    LogCapture capture;
    // An empty name, a parent step, a leading dot and a slash are each refused. Each logs exactly
    // that one error and has no container path.
    for (const char *bad : {"", "../escape", ".hidden", "a/b"}) {
        capture.clear();
        EXPECT_EQ(&groups.appGroup(QString::fromLatin1(bad)), &standard);
        EXPECT_EQ(capture.messages("UserDefaults", LogLevel::Error),
            QStringList {QStringLiteral("Unable to determine appGroup named '%1'")
                             .arg(QString::fromLatin1(bad))});
        EXPECT_FALSE(groups.appGroupContainerPath(QString::fromLatin1(bad)).has_value());
    }
    // A valid name gets its own store, the same instance on every call, and a container folder
    // that exists on disk.
    platform::UserDefaults &group = groups.appGroup(QStringLiteral("group.app.lumaro"));
    EXPECT_NE(&group, &standard);
    EXPECT_EQ(&groups.appGroup(QStringLiteral("group.app.lumaro")), &group);
    const auto folder = groups.appGroupContainerPath(QStringLiteral("group.app.lumaro"));
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(QFileInfo(*folder).isDir());
}
