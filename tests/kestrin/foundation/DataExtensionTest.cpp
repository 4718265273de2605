/*
 * Exercises free helpers around data: turning empty containers into nothing, strict base64 and
 * UTF-8 decoding, archiving colour lists, byte-count text, user directory lookup, saving an object
 * context only when it has changes, and the active test for control states. FakeContext stands in
 * for a context, so the save calls and error path of saveIfNeeded can be counted.
 */
#include "Kestrin/foundation/DataExtension.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ColorUtilities.h"

#include "platform/testing/LogCapture.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

using kestrin::DataExtension;

TEST(DataExtension, NilIfEmpty)
{
    // An empty string, list or vector becomes an empty optional; non-empty values come back
    // unchanged.
    EXPECT_FALSE(kestrin::nilIfEmpty(QString()));
    EXPECT_FALSE(kestrin::nilIfEmpty(QList<int>()));
    EXPECT_FALSE(kestrin::nilIfEmpty(std::vector<int>()));
    EXPECT_EQ(kestrin::nilIfEmpty(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(kestrin::nilIfEmpty(QList<int> {1, 2}), (QList<int> {1, 2}));
}

TEST(DataExtension, Base64DecodesOnlyStrictTextOfText)
{
    struct Case
    {
        QByteArray input;
        std::optional<QByteArray> expected;
    };
    // Decoding accepts only padded text in the standard alphabet with no whitespace, and both the
    // input and the decoded bytes must be valid UTF-8. Empty input decodes to empty bytes, not to
    // failure.
    const Case cases[] = {
        {"YWJj", QByteArray("abc")}, {"YWI=", QByteArray("ab")}, {"", QByteArray()},
        {"YWJj\n", std::nullopt}, // line break
        {"YW Jj", std::nullopt}, // space
        {"YWI", std::nullopt}, // unpadded
        {"YWJj*A==", std::nullopt}, // outside the alphabet
        {"/w==", std::nullopt}, // decodes to 0xFF, not UTF-8
        {"\xff\xfe", std::nullopt}, // the text itself is not UTF-8
        {"w6k=", QByteArray("\xc3\xa9")}, // é
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataExtension::base64Decoded(c.input), c.expected) << c.input.toStdString();

    EXPECT_EQ(DataExtension::utf8String(QByteArray("caf\xc3\xa9")), QStringLiteral("café"));
    EXPECT_FALSE(DataExtension::utf8String(QByteArray("caf\xc3")));
    // A leading byte-order mark is not stripped, so "\xef\xbb\xbfx" decodes to two characters.
    EXPECT_EQ(DataExtension::utf8String(QByteArray("\xef\xbb\xbfx"))->size(), 2); // BOM kept
}

TEST(DataExtension, ArchivedDataLeavesOutColoursThatCannotBeArchived)
{
    // An empty input list gives an empty result.
    EXPECT_TRUE(DataExtension::archivedData({}).isEmpty());
    platform::testing::LogCapture log;
    // The invalid colour in the middle is dropped, so blue moves to index 1, and exactly one
    // message is logged for it.
    const QList<QByteArray> archived
        = DataExtension::archivedData({QColor(Qt::red), QColor(), QColor(Qt::blue)});
    ASSERT_EQ(archived.size(), 2);
    EXPECT_EQ(kestrin::ColorUtilities::unarchived(archived[1]), QColor(Qt::blue));
    EXPECT_EQ(log.messages(QStringLiteral("NSColor Extension")).size(), 1);
}

TEST(DataExtension, SizeTextCountsInThousandsOrIn1024s)
{
    const QLocale saved;
    // The default locale is pinned so decimal points and unit names match, and it is restored at
    // the end. For example, 1500 bytes in decimal style is 1500/1000 = 1.50 kB, 1536 in memory
    // style is 1536/1024 = 1.50 kB and is still labelled kB, and an empty array is "0 bytes".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DataExtension::sizeText(QByteArray(1500, 'x'), kestrin::ByteCountStyle::file),
        QStringLiteral("1.50 kB"));
    EXPECT_EQ(
        DataExtension::sizeText(1500, kestrin::ByteCountStyle::decimal), QStringLiteral("1.50 kB"));
    EXPECT_EQ(
        DataExtension::sizeText(1536, kestrin::ByteCountStyle::memory), QStringLiteral("1.50 kB"));
    EXPECT_EQ(DataExtension::sizeText(3 * 1024 * 1024, kestrin::ByteCountStyle::binary),
        QStringLiteral("3.00 MB"));
    EXPECT_EQ(DataExtension::sizeText(QByteArray(), kestrin::ByteCountStyle::file),
        QStringLiteral("0 bytes"));
    QLocale::setDefault(saved);
}

TEST(DataExtension, UserDirectoriesOnlyWhereTheDesktopHasThem)
{
    const QString home = QDir::homePath();
    const auto caches
        = DataExtension::userDirectoryURL(kestrin::SearchPathDirectory::cachesDirectory);
    ASSERT_TRUE(caches);
    // The cache and support paths must equal XDG_CACHE_HOME and XDG_DATA_HOME, so the test expects
    // those variables to be set in its environment.
    EXPECT_EQ(caches->toLocalFile(), qEnvironmentVariable("XDG_CACHE_HOME"));
    const auto support = DataExtension::userDirectoryURL(
        kestrin::SearchPathDirectory::applicationSupportDirectory);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->toLocalFile(), qEnvironmentVariable("XDG_DATA_HOME"));
    const auto documents
        = DataExtension::userDirectoryURL(kestrin::SearchPathDirectory::documentDirectory);
    ASSERT_TRUE(documents);
    EXPECT_TRUE(documents->toLocalFile().startsWith(home));

    // Directories with no desktop counterpart return an empty optional.
    for (auto none : {kestrin::SearchPathDirectory::libraryDirectory,
             kestrin::SearchPathDirectory::userDirectory,
             kestrin::SearchPathDirectory::trashDirectory})
        EXPECT_FALSE(DataExtension::userDirectoryURL(none));
}

namespace {

struct SaveFailed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class FakeContext : public kestrin::ObjectContext
{
public:
    bool hasChanges() const override { return changes; }
    void save() override
    {
        // Every attempt is counted before the possible throw, so a failed save still counts and
        // leaves changes set.
        ++saves;
        if (failure)
            throw *failure;
        changes = false;
    }
    bool changes = false;
    int saves = 0;
    std::optional<SaveFailed> failure;
};

} // namespace

TEST(DataExtension, SaveIfNeeded)
{
    FakeContext context;
    // With no changes, nothing is saved and false is returned.
    EXPECT_FALSE(DataExtension::saveIfNeeded(context));
    EXPECT_EQ(context.saves, 0);

    context.changes = true;
    EXPECT_TRUE(DataExtension::saveIfNeeded(context));
    EXPECT_EQ(context.saves, 1);

    context.changes = true;
    context.failure = SaveFailed("disk full");
    try {
        // A save error must leave saveIfNeeded with its message intact.
        DataExtension::saveIfNeeded(context);
        ADD_FAILURE() << "the save error was swallowed";
    } catch (const SaveFailed &error) {
        EXPECT_STREQ(error.what(), "disk full");
    }
}

TEST(DataExtension, ControlActiveStates)
{
    // Key and active both count as active; only inactive does not.
    EXPECT_TRUE(kestrin::isActive(kestrin::ControlActiveState::key));
    EXPECT_TRUE(kestrin::isActive(kestrin::ControlActiveState::active));
    EXPECT_FALSE(kestrin::isActive(kestrin::ControlActiveState::inactive));
}
