/*
 * Checks the JSON coding of a grid item's frame and of its constraints: exact round trips,
 * decoding failures and encoding failures. `fromJson` returns either the decoded value or a
 * `DecodingError`. `toJson` returns either a `QJsonObject` or an `EncodingError`. Both accept a
 * coding path prefix, and every error reports its path as that prefix followed by the keys and
 * array indexes leading to the failing value. The tests only compare results and error fields, so
 * they do not depend on the order in which they run.
 */
#include "Kestrin/grid/GridItemFrame.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrin;

namespace {

// `QJsonDocument` gives an empty object for text that fails to parse or is not an object, so a
// typo in a case's text would show up as a missing key rather than as a parse failure.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(GridItemFrame, RoundTripsAsWidthHeightAndALocationArray)
{
    // The values 112.5 and 32.25 are exact binary fractions, so the round trip can be compared
    // with plain equality and needs no tolerance.
    const GridItemFrame frame(96, 112.5, QPointF(-16, 32.25));
    const auto json = frame.toJson();
    ASSERT_TRUE(std::holds_alternative<QJsonObject>(json));
    const QJsonObject object = std::get<QJsonObject>(json);
    // The location is written as a two-element `[x, y]` array rather than as an object with named
    // members, and the decoder rejects the object form.
    EXPECT_EQ(object, parse(R"({"width": 96, "height": 112.5, "location": [-16, 32.25]})"));
    const auto back = GridItemFrame::fromJson(object);
    ASSERT_TRUE(std::holds_alternative<GridItemFrame>(back));
    EXPECT_EQ(std::get<GridItemFrame>(back), frame);

    const GridItemFrameConstraints constraints(GridResolution::x16, 64, 128, 48, 96);
    const QJsonObject c = std::get<QJsonObject>(constraints.toJson());
    // The grid resolution is written as an object with a single key naming the case and an empty
    // object as its payload, so an unknown key such as `x12` cannot decode.
    EXPECT_EQ(c, parse(R"({"gridResolution": {"x16": {}}, "minWidth": 64, "maxWidth": 128,
                  "minHeight": 48, "maxHeight": 96})"));
    const auto cBack = GridItemFrameConstraints::fromJson(c);
    ASSERT_TRUE(std::holds_alternative<GridItemFrameConstraints>(cBack));
    EXPECT_EQ(std::get<GridItemFrameConstraints>(cBack), constraints);
    // Nothing checks the bounds against each other: they are kept as stored.
    const GridItemFrameConstraints odd(GridResolution::x10, 200, 100, 0, -5);
    // Here the minimum width 200 is above the maximum 100 and the maximum height is -5, yet the
    // constraints still decode unchanged.
    EXPECT_EQ(std::get<GridItemFrameConstraints>(
                  GridItemFrameConstraints::fromJson(std::get<QJsonObject>(odd.toJson()))),
        odd);
}

TEST(GridItemFrame, AMissingOrMistypedKeyNamesItAndGivesNoObject)
{
    struct Case
    {
        const char *what;
        const char *json;
        bool constraints;
        DecodingError::Kind kind;
        QStringList path;
        const char *mentions;
    };
    // Each case's path is appended to the root. For example, `[5]` fails at `items / Index 0 /
    // location / Index 1`. A missing key is reported at the object that lacks it, so its path is
    // the root alone. In the last case the width is reported missing before the height's text
    // value is looked at.
    const Case cases[] = {
        {"no maxHeight",
            R"({"gridResolution": {"x10": {}}, "minWidth": 1, "maxWidth": 2, "minHeight": 3})",
            true, DecodingError::Kind::keyNotFound, {}, "\"maxHeight\""},
        {"text width", R"({"width": "96", "height": 1, "location": [0, 0]})", false,
            DecodingError::Kind::typeMismatch, {"width"}, "\"width\""},
        {"location an object", R"({"width": 1, "height": 1, "location": {"x": 0, "y": 0}})", false,
            DecodingError::Kind::typeMismatch, {"location"}, "\"location\""},
        {"location short", R"({"width": 1, "height": 1, "location": [5]})", false,
            DecodingError::Kind::valueNotFound, {"location", "Index 1"}, "\"location\""},
        {"location text", R"({"width": 1, "height": 1, "location": [5, "6"]})", false,
            DecodingError::Kind::typeMismatch, {"location", "Index 1"}, nullptr},
        {"null height", R"({"width": 1, "height": null, "location": [0, 0]})", false,
            DecodingError::Kind::typeMismatch, {"height"}, "\"height\""},
        {"unknown grid", R"({"gridResolution": {"x12": {}}, "minWidth": 1, "maxWidth": 2,
                            "minHeight": 3, "maxHeight": 4})",
            true, DecodingError::Kind::typeMismatch, {}, nullptr},
        {"first failure wins", R"({"height": "x"})", false, DecodingError::Kind::keyNotFound, {},
            "\"width\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonValue value = parse(c.json);
        ASSERT_TRUE(value.isObject());
        // The prefix stands for the first element of an `items` array, which shows that errors
        // keep the caller's path in front of their own.
        const QStringList root {QStringLiteral("items"), QStringLiteral("Index 0")};
        std::optional<DecodingError> error;
        if (c.constraints) {
            const auto r = GridItemFrameConstraints::fromJson(value, root);
            ASSERT_TRUE(std::holds_alternative<DecodingError>(r));
            error = std::get<DecodingError>(r);
        } else {
            const auto r = GridItemFrame::fromJson(value, root);
            ASSERT_TRUE(std::holds_alternative<DecodingError>(r));
            error = std::get<DecodingError>(r);
        }
        EXPECT_EQ(error->kind, c.kind);
        // A type mismatch with no expected path, as for the unknown grid key, is left unchecked,
        // so where such an error points is not pinned down by this test.
        if (c.kind != DecodingError::Kind::typeMismatch || !c.path.isEmpty()) {
            EXPECT_EQ(error->codingPath, root + c.path);
        }
        if (c.mentions) {
            EXPECT_TRUE(error->debugDescription.contains(QLatin1String(c.mentions)))
                << error->debugDescription.toStdString();
        }
    }
    // Not an object at all.
    EXPECT_TRUE(std::holds_alternative<DecodingError>(GridItemFrame::fromJson(QJsonArray {1, 2})));
}

TEST(GridItemFrame, NumbersThatAreNotFiniteFailToEncode)
{
    struct Case
    {
        GridItemFrame frame;
        QStringList path;
    };
    // A frame built from non-finite numbers can be constructed, but encoding it fails at the first
    // such field. The location's y value is reported as `Index 1` of the array.
    const Case cases[] = {
        {GridItemFrame(NAN, 1, {}), {"width"}},
        {GridItemFrame(1, INFINITY, {}), {"height"}},
        {GridItemFrame(1, 1, {0, -INFINITY}), {"location", "Index 1"}},
    };
    for (const Case &c : cases) {
        const auto r = c.frame.toJson({QStringLiteral("frame")});
        ASSERT_TRUE(std::holds_alternative<EncodingError>(r));
        EXPECT_EQ(std::get<EncodingError>(r).codingPath, QStringList {"frame"} + c.path);
    }
    // With no prefix given, the path is just the key. The minimum width 1 is finite, so `maxWidth`
    // is the first field to fail.
    const auto r = GridItemFrameConstraints(GridResolution::x10, 1, NAN, 1, 2).toJson();
    ASSERT_TRUE(std::holds_alternative<EncodingError>(r));
    EXPECT_EQ(std::get<EncodingError>(r).codingPath, QStringList {"maxWidth"});
}

} // namespace
