// The strict reading of the update service's reply: a table of bodies and what each gives.
#include "Kestrin/updates/AppUpdate.h"

#include <gtest/gtest.h>

using kestrin::AppUpdate;
using kestrin::AppUpdateDecoder;
using kestrin::AppUpdateDecodingError;

namespace {

// Splices raw JSON text into a one-entry list whose other members are valid, so any refusal comes
// from buildVersion alone; "1.5" gives ..."buildVersion":1.5}].
QByteArray withBuild(const char *build)
{
    return QByteArray(R"([{"appIdentifier":"a","marketingVersion":"1","url":"u","buildVersion":)")
        + build + "}]";
}

} // namespace

// Accepted values must come out exactly as a qint64; anything that is not a whole number within
// that range is refused with a single message.
TEST(AppUpdateDecoder, ReadsWholeBuildNumbersExactlyAndRefusesTheRest)
{
    struct Row
    {
        const char *build;
        // Empty means the body must be refused.
        std::optional<qint64> value;
    } rows[] = {
        {"0", 0},
        {"-1", -1},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        // 2^53 + 1 cannot be held by a double: read exactly or not at all.
        {"9007199254740993", 9007199254740993LL},
        {"12.0", 12},
        {"1e3", 1000},
        {"9223372036854775808", std::nullopt},
        {"1e300", std::nullopt},
        {"1.5", std::nullopt},
        {"\"5\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[5]", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.build);
        const auto result = AppUpdateDecoder::decodeList(withBuild(row.build));
        // Each row checks either the decoded build of the first entry or the exact refusal text.
        if (row.value) {
            ASSERT_TRUE(std::holds_alternative<std::vector<AppUpdate>>(result));
            EXPECT_EQ(std::get<std::vector<AppUpdate>>(result).at(0).buildVersion, *row.value);
        } else {
            ASSERT_TRUE(std::holds_alternative<AppUpdateDecodingError>(result));
            // Entries are counted from 1 in the message, so the only entry is "Entry 1".
            EXPECT_EQ(std::get<AppUpdateDecodingError>(result).localizedDescription,
                QStringLiteral("Entry 1 of the reply has a member \"buildVersion\" that is not a "
                               "whole number."));
        }
    }
}

// Each malformed body must produce a fixed description, and nothing in a description may be copied
// from the body itself.
TEST(AppUpdateDecoder, DescribesWhatIsWrongWithoutQuotingTheBody)
{
    struct Row
    {
        QByteArray body;
        const char *description;
    } rows[] = {
        {"", "The reply is empty."},
        {"  \n", "The reply is empty."},
        {"{}", "The reply is not a list of updates."},
        {"[1]", "Entry 1 of the reply is not an object."},
        {R"([{"appIdentifier":"a","marketingVersion":"1","buildVersion":1,"url":"u"},{}])",
            "Entry 2 of the reply has no member \"appIdentifier\"."},
        {R"([{"appIdentifier":"a","marketingVersion":1,"buildVersion":1,"url":"u"}])",
            "Entry 1 of the reply has a member \"marketingVersion\" that is not a string."},
        {R"([{"appIdentifier":null,"marketingVersion":"1","buildVersion":1,"url":"u"}])",
            "Entry 1 of the reply has a member \"appIdentifier\" that is not a string."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body.toStdString());
        // The decoder is static and takes raw bytes, so each row decodes independently of the
        // others.
        const auto result = AppUpdateDecoder::decodeList(row.body);
        ASSERT_TRUE(std::holds_alternative<AppUpdateDecodingError>(result));
        EXPECT_EQ(std::get<AppUpdateDecodingError>(result).localizedDescription,
            QString::fromUtf8(row.description));
    }
    // A body that is not JSON at all; its content must not appear in the description.
    const auto html = AppUpdateDecoder::decodeList("<html>secret-token-123</html>");
    ASSERT_TRUE(std::holds_alternative<AppUpdateDecodingError>(html));
    const QString description = std::get<AppUpdateDecodingError>(html).localizedDescription;
    // Only the start of the message is fixed, so the parser's own detail may follow it.
    EXPECT_TRUE(description.startsWith(QStringLiteral("The reply is not valid JSON")));
    EXPECT_FALSE(description.contains(QStringLiteral("secret")));
}

TEST(AppUpdateDecoder, KeepsOrderIgnoresOtherMembersAndRoundTripsTheStoredForm)
{
    // The first entry has a markup-looking version and an extra "notes" member holding an object.
    const auto result = AppUpdateDecoder::decodeList(
        R"([{"appIdentifier":"b","marketingVersion":"2 <b>beta</b>","buildVersion":7,"url":"x",)"
        R"("notes":{"any":[1,2]}},{"appIdentifier":"a","marketingVersion":"1","buildVersion":1,)"
        R"("url":"y"}])");
    ASSERT_TRUE(std::holds_alternative<std::vector<AppUpdate>>(result));
    const auto &updates = std::get<std::vector<AppUpdate>>(result);
    ASSERT_EQ(updates.size(), 2u);
    // The markup in the version is kept as plain text, the extra member is dropped, and the
    // entries keep the reply's order.
    EXPECT_EQ(updates[0],
        (AppUpdate {QStringLiteral("b"), QStringLiteral("2 <b>beta</b>"), 7, QStringLiteral("x")}));
    EXPECT_EQ(updates[1].appIdentifier, QStringLiteral("a"));
    // An empty list is a valid reply with no updates, not an error.
    EXPECT_TRUE(std::get<std::vector<AppUpdate>>(AppUpdateDecoder::decodeList("[]")).empty());

    // The largest qint64 build must survive encoded() and decodeOne() without any loss.
    const AppUpdate big {QStringLiteral("a"), QStringLiteral("1"),
        std::numeric_limits<qint64>::max(), QStringLiteral("https://lumaro.app")};
    const auto again = AppUpdateDecoder::decodeOne(big.encoded());
    ASSERT_TRUE(std::holds_alternative<AppUpdate>(again));
    EXPECT_EQ(std::get<AppUpdate>(again), big);
    // The stored form of "no update" is a JSON null, which is no update.
    EXPECT_TRUE(
        std::holds_alternative<AppUpdateDecodingError>(AppUpdateDecoder::decodeOne("null")));
    // decodeOne wants a single object, so a list is refused just as a null is.
    EXPECT_TRUE(std::holds_alternative<AppUpdateDecodingError>(AppUpdateDecoder::decodeOne("[]")));
}
