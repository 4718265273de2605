/*
 * Checks FixedAngles' table of angles at multiples of 45 degrees: raw values, opposites, titles
 * and the unit-square gradient points. It also covers the JSON encoding as a single integer, with
 * typed errors for anything else. Lastly it checks that each angle's arrow symbol in the shipped
 * resource bundle points towards its gradient's end.
 */
#include "Kestrin/grid/FixedAngle.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/LibraryResources.h"

#include "platform/BuildInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

TEST(FixedAngle, RawValuesAreFortyFiveTimesThePositionAndNothingElseIsACase)
{
    for (std::size_t i = 0; i < FixedAngles::kTable.size(); ++i) {
        const auto &e = FixedAngles::kTable[i];
        // Each entry's raw value is 45 times its index and its enum value is the index, so the
        // table order is the enum order.
        EXPECT_EQ(e.rawValue, int(45 * i));
        EXPECT_EQ(std::size_t(e.angle), i);
        EXPECT_EQ(FixedAngles::fromRaw(e.rawValue), e.angle);
        // A gradient's start is always the point opposite its end.
        EXPECT_EQ(e.startPoint, QPointF(1, 1) - e.endPoint);
        EXPECT_EQ(FixedAngles::opposite(FixedAngles::opposite(e.angle)), e.angle);
        // Opposite adds 180 modulo 360: for 315 that is 495 % 360 = 135, as checked just below.
        EXPECT_EQ(FixedAngles::rawValue(FixedAngles::opposite(e.angle)), (e.rawValue + 180) % 360);
    }
    // Values off the 45-degree grid, 360 itself and negatives are all rejected rather than wrapped
    // or rounded.
    for (int raw : {46, 360, -45, 1, 44})
        EXPECT_FALSE(FixedAngles::fromRaw(raw).has_value()) << raw;
    EXPECT_EQ(FixedAngles::opposite(FixedAngle::degree315), FixedAngle::degree135);
    EXPECT_EQ(FixedAngles::title(FixedAngle::degree45), QStringLiteral("45°"));
    EXPECT_EQ(FixedAngles::title(FixedAngle::degree0), QStringLiteral("0°"));
    // y down: 45° runs from the bottom-leading corner up to the top-trailing one.
    EXPECT_EQ(FixedAngles::startPoint(FixedAngle::degree45), QPointF(0, 1));
    EXPECT_EQ(FixedAngles::endPoint(FixedAngle::degree45), QPointF(1, 0));
    // 90° ends at the middle of the trailing edge, (1, 0.5), so by the start/end rule it starts at
    // (0, 0.5).
    EXPECT_EQ(FixedAngles::endPoint(FixedAngle::degree90), QPointF(1, 0.5));
}

TEST(FixedAngle, StoresOneIntegerAndRefusesAnythingThatNamesNoCase)
{
    for (const auto &e : FixedAngles::kTable) {
        const QJsonValue json = FixedAngles::toJson(e.angle);
        // toJson writes a plain JSON number, which QJsonValue reports as double, holding the raw
        // value.
        ASSERT_TRUE(json.isDouble());
        EXPECT_EQ(json.toInt(), e.rawValue);
        const auto back = FixedAngles::fromJson(json);
        ASSERT_TRUE(std::holds_alternative<FixedAngle>(back));
        EXPECT_EQ(std::get<FixedAngle>(back), e.angle);
    }
    // Inside a document, as a progress bar stores its direction.
    const QJsonDocument doc = QJsonDocument::fromJson(R"([135])");
    EXPECT_EQ(
        std::get<FixedAngle>(FixedAngles::fromJson(doc.array().at(0))), FixedAngle::degree135);

    struct Case
    {
        QJsonValue value;
        DecodingError::Kind kind;
        const char *description;
    };
    // A non-integer or out-of-table number is dataCorrupted, and a string, null or array is
    // typeMismatch; a null description skips the message check.
    const Case cases[] = {
        {QJsonValue(360), DecodingError::Kind::dataCorrupted,
            "Cannot initialize FixedAngle from invalid Int value 360"},
        {QJsonValue(46), DecodingError::Kind::dataCorrupted,
            "Cannot initialize FixedAngle from invalid Int value 46"},
        {QJsonValue(45.5), DecodingError::Kind::dataCorrupted,
            "Parsed JSON number <45.5> does not fit in Int."},
        {QJsonValue(1e300), DecodingError::Kind::dataCorrupted, nullptr},
        {QJsonValue(QStringLiteral("45")), DecodingError::Kind::typeMismatch, nullptr},
        {QJsonValue(QJsonValue::Null), DecodingError::Kind::typeMismatch, nullptr},
        {QJsonValue(QJsonArray {45}), DecodingError::Kind::typeMismatch, nullptr},
    };
    for (const Case &c : cases) {
        // The coding path passed in must come back unchanged on the error.
        const auto result = FixedAngles::fromJson(c.value, {QStringLiteral("foregroundAngle")});
        ASSERT_TRUE(std::holds_alternative<DecodingError>(result));
        const auto &error = std::get<DecodingError>(result);
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.codingPath, QStringList {QStringLiteral("foregroundAngle")});
        if (c.description)
            EXPECT_EQ(error.debugDescription, QString::fromLatin1(c.description));
    }
}

TEST(FixedAngle, EveryArrowSymbolIsInTheShippedBundleAndPointsItsWay)
{
    // Points library resources at the bundle in the source tree, so that Image::systemSymbol finds
    // the shipped symbols; it is reset at the end.
    setLibraryResourcesForTesting(
        platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
            + QStringLiteral("/Kestrin/Kestrin_Kestrin.bundle")));
    for (const auto &e : FixedAngles::kTable) {
        const CatalogImage symbol = Image::systemSymbol(FixedAngles::arrowSymbolName(e.angle));
        ASSERT_FALSE(symbol.isNull()) << FixedAngles::arrowSymbolName(e.angle).toStdString();
        QSvgRenderer renderer(symbol.filePath());
        ASSERT_TRUE(renderer.isValid());
        // The arrow's head is where most of its ink is: the ink's centre lies towards the end
        // point, away from the start point.
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, 48, 48));
        painter.end();
        QPointF sum;
        double weight = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Builds an alpha-weighted centroid of the rendered arrow, with each pixel's
                // centre weighted by its alpha.
                const double a = qAlpha(image.pixel(x, y));
                sum += QPointF(x + 0.5, y + 0.5) * a;
                weight += a;
            }
        ASSERT_GT(weight, 0);
        // Dividing by the total weight gives pixel coordinates, and dividing by 48 maps them into
        // the same 0…1 square as the gradient points.
        const QPointF centre = sum / weight / 48;
        const QPointF direction = e.endPoint - e.startPoint;
        const QPointF fromMiddle = centre - QPointF(0.5, 0.5);
        // A positive dot product with end minus start puts the ink's centre on the end side of the
        // middle; the 0.01 margin keeps a nearly symmetric shape from passing on rounding.
        EXPECT_GT(QPointF::dotProduct(fromMiddle, direction), 0.01)
            << FixedAngles::arrowSymbolName(e.angle).toStdString();
    }
    setLibraryResourcesForTesting(std::nullopt);
}

} // namespace
