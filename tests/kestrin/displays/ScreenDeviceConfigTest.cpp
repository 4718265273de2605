/*
 * Covers how one display's settings are decoded from stored JSON, and how a list of them
 * round-trips through stored bytes while keeping elements it cannot read. It also checks the fixed
 * case lists, raw values and defaults of placement and edge distance. decodeText parses the text
 * into an object and hands it to decode, which returns either a config or an error string.
 */
#include "Kestrin/displays/ScreenDeviceConfig.h"

#include "Kestrin/foundation/ImageCatalog.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using kestrin::ScreenDeviceConfig;
using Placement = ScreenDeviceConfig::Placement;
using EdgeDistance = ScreenDeviceConfig::EdgeDistance;

namespace {

std::variant<ScreenDeviceConfig, QString> decodeText(const char *json)
{
    // Text that is not a JSON object yields an empty object here, so decode sees every key missing
    // and must reject it.
    return ScreenDeviceConfig::decode(QJsonDocument::fromJson(json).object());
}

} // namespace

TEST(ScreenDeviceConfig, StoredElementsDecodeOnlyWithStrictTypesAndKnownCases)
{
    // Valid rows decode to the given config: 16 written as an integer or as 16.0 is verySmall, and
    // an unknown extra key such as x is ignored. Every other row must fail. These include
    // placement 4 or outside 0–8, and a placement or distance given as a string, as a fraction, as
    // a huge number or as a value that is not an exact case like 15.9. They also include a missing
    // edgeDistance, a numeric uuidString, and displaysContents given as 1 or as a string.
    const struct
    {
        const char *json;
        std::optional<ScreenDeviceConfig> expected;
    } cases[] {
        {R"({"uuidString":"A","displaysContents":true,"placement":1,"edgeDistance":16})",
            ScreenDeviceConfig {
                QStringLiteral("A"), true, Placement::topCenter, EdgeDistance::verySmall}},
        {R"({"uuidString":"A","displaysContents":false,"placement":8,"edgeDistance":16.0})",
            ScreenDeviceConfig {
                QStringLiteral("A"), false, Placement::bottomTrailing, EdgeDistance::verySmall}},
        {R"({"uuidString":"A","displaysContents":true,"placement":0,"edgeDistance":168,"x":1})",
            ScreenDeviceConfig {
                QStringLiteral("A"), true, Placement::topLeading, EdgeDistance::veryLarge}},
        {R"({"uuidString":"A","displaysContents":true,"placement":4,"edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":9,"edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":-1,"edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":"1","edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":1.5,"edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":1e300,"edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":1,"edgeDistance":15.9})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":1,"edgeDistance":1e300})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":1,"edgeDistance":"16"})", {}},
        {R"({"uuidString":"A","displaysContents":true,"placement":1})", {}},
        {R"({"uuidString":7,"displaysContents":true,"placement":1,"edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":1,"placement":1,"edgeDistance":16})", {}},
        {R"({"uuidString":"A","displaysContents":"true","placement":1,"edgeDistance":16})", {}},
    };
    for (const auto &c : cases) {
        const auto decoded = decodeText(c.json);
        if (c.expected) {
            ASSERT_TRUE(std::holds_alternative<ScreenDeviceConfig>(decoded)) << c.json;
            EXPECT_EQ(std::get<ScreenDeviceConfig>(decoded), *c.expected) << c.json;
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(decoded)) << c.json;
            // A rejection must also explain itself with a non-empty message.
            EXPECT_FALSE(std::get<QString>(decoded).isEmpty());
        }
    }
    // A value that is not an object at all is rejected too.
    EXPECT_TRUE(std::holds_alternative<QString>(ScreenDeviceConfig::decode(QJsonValue(3))));
}

TEST(ScreenDeviceConfig, ListRoundTripIsEqualInOrderAndCompact)
{
    const QList<ScreenDeviceConfig> list {
        {QStringLiteral("B"), false, Placement::bottomLeading, EdgeDistance::spaceless},
        {QStringLiteral("A"), true, Placement::centerTrailing, EdgeDistance::regular},
        {QStringLiteral("C"), true, Placement::topCenter, EdgeDistance::veryLarge},
    };
    const QByteArray stored = ScreenDeviceConfig::encodeList(list);
    // Encoding is compact, with no line breaks, and whole-valued distances are written as
    // integers, so 168 appears as 168.
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_TRUE(stored.contains("\"edgeDistance\":168,")) << stored.constData();
    const auto back = ScreenDeviceConfig::decodeList(stored);
    // The list's order survives the round trip, including B before A.
    EXPECT_TRUE(back.isArray);
    EXPECT_EQ(back.configs, list);
    EXPECT_TRUE(back.unreadable.isEmpty());
    EXPECT_TRUE(back.errors.isEmpty());
}

TEST(ScreenDeviceConfig, AListKeepsItsUnreadableElementsAsTheyWere)
{
    // A has placement 4 and "junk" is not an object, so only B decodes. Both bad elements are kept
    // verbatim in unreadable, with one error each.
    const QByteArray stored = R"([{"uuidString":"A","displaysContents":true,"placement":4,)"
                              R"("edgeDistance":16},{"uuidString":"B","displaysContents":true,)"
                              R"("placement":2,"edgeDistance":8},"junk"])";
    const auto list = ScreenDeviceConfig::decodeList(stored);
    ASSERT_TRUE(list.isArray);
    ASSERT_EQ(list.configs.size(), 1);
    EXPECT_EQ(list.configs[0].uuidString, QStringLiteral("B"));
    ASSERT_EQ(list.unreadable.size(), 2);
    EXPECT_EQ(list.errors.size(), 2);
    // Encoding the good configs together with unreadable, then decoding again, gives back the same
    // two groups, so bad entries survive a save.
    const auto again = ScreenDeviceConfig::decodeList(
        ScreenDeviceConfig::encodeList(list.configs, list.unreadable));
    EXPECT_EQ(again.configs, list.configs);
    EXPECT_EQ(again.unreadable, list.unreadable);

    // An object, empty text, truncated JSON and a bare number are all not lists: each gives
    // isArray false with exactly one error.
    for (const char *notAList : {"{}", "", "[", "16"}) {
        const auto none = ScreenDeviceConfig::decodeList(notAList);
        EXPECT_FALSE(none.isArray) << notAList;
        EXPECT_EQ(none.errors.size(), 1) << notAList;
    }
}

TEST(ScreenDeviceConfig, CaseListsRawValuesAndWindowIdentifier)
{
    // Placement raw values skip 4, which is why 4 fails to decode above.
    const QList<int> raws {0, 1, 2, 3, 5, 6, 7, 8};
    QList<int> seen;
    for (Placement p : ScreenDeviceConfig::allPlacements()) {
        seen << ScreenDeviceConfig::rawValue(p);
        EXPECT_EQ(ScreenDeviceConfig::placementFromRaw(ScreenDeviceConfig::rawValue(p)), p);
        EXPECT_FALSE(ScreenDeviceConfig::image(p).isNull());
        EXPECT_FALSE(
            ScreenDeviceConfig::localizedName(p).endsWith(QStringLiteral("not_localized")));
    }
    EXPECT_EQ(seen, raws);
    for (int bad : {4, -1, 9})
        EXPECT_FALSE(ScreenDeviceConfig::placementFromRaw(bad));
    EXPECT_EQ(
        ScreenDeviceConfig::alignment(Placement::bottomTrailing), Qt::AlignRight | Qt::AlignBottom);

    // Edge distances run from 0 to 168 points. 15.9 matches none of them, so it is not rounded to
    // 16.
    QList<float> distances;
    for (EdgeDistance d : ScreenDeviceConfig::allEdgeDistances()) {
        distances << ScreenDeviceConfig::rawValue(d);
        EXPECT_FALSE(
            ScreenDeviceConfig::localizedName(d).endsWith(QStringLiteral("not_localized")));
    }
    EXPECT_EQ(distances, (QList<float> {0, 8, 16, 32, 64, 96, 128, 168}));
    EXPECT_EQ(ScreenDeviceConfig::edgeDistanceFromRaw(16.0f), EdgeDistance::verySmall);
    EXPECT_FALSE(ScreenDeviceConfig::edgeDistanceFromRaw(15.9f));
    EXPECT_EQ(ScreenDeviceConfig::localizedName(EdgeDistance::spaceless), QStringLiteral("None"));

    EXPECT_EQ(ScreenDeviceConfig::windowIdentifier(QStringLiteral("A-1")),
        QStringLiteral("screenDeviceConfigWindow-A-1"));
    // The default shows contents, at topCenter, 16 points from the edge.
    EXPECT_EQ(ScreenDeviceConfig::makeDefault(QStringLiteral("X")),
        (ScreenDeviceConfig {
            QStringLiteral("X"), true, Placement::topCenter, EdgeDistance::verySmall}));
}
