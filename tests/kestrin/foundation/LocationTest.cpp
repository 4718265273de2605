/*
 * Tests the location helpers: MapZoom levels with their raw values and JSON form, a region built
 * from a centre and zoom, the place name picked from a placemark, the printed authorization
 * status, and reverse geocoding through a Geocoder. ScriptedGeocoder lets a test choose the
 * placemarks, the error and how many times the answer callback runs. VirtualTime drives the
 * default geocoder's deferred answer. Log lines are checked in the "Extension CLLocation" category
 * through LogCapture.
 */
#include "Kestrin/foundation/Location.h"

#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using kestrin::LocationExtension;
using kestrin::MapZoom;
using kestrin::Placemark;

TEST(Location, MapZoomRawValuesAndJson)
{
    // Raw values in case order, so index i of this array belongs to MapZoom(i).
    const double raws[] = {0.001, 0.0025, 0.01, 0.1, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0, 64.0};
    ASSERT_EQ(std::size(raws), kestrin::kMapZooms.size());
    for (std::size_t i = 0; i < kestrin::kMapZooms.size(); ++i) {
        EXPECT_EQ(kestrin::kMapZooms[i].zoom, MapZoom(i)); // listed in case order
        EXPECT_EQ(kestrin::rawValue(MapZoom(i)), raws[i]);
        EXPECT_EQ(kestrin::mapZoomFromRaw(raws[i]), MapZoom(i));
    }
    EXPECT_EQ(kestrin::mapZoomFromRaw(0.0025), MapZoom::level2);
    // mapZoomFromRaw needs an exact match. Both 3.0, between two levels, and 0.00250001, next to
    // level2, give nothing rather than the nearest level.
    EXPECT_FALSE(kestrin::mapZoomFromRaw(3.0));
    EXPECT_FALSE(kestrin::mapZoomFromRaw(0.00250001));

    // The JSON form is the bare raw number: level11 writes 64, and reading that number back gives
    // level11.
    const QByteArray json = QJsonDocument(QJsonArray {kestrin::toJson(MapZoom::level11)})
                                .toJson(QJsonDocument::Compact);
    EXPECT_EQ(json, QByteArray("[64]"));
    const QJsonValue read = QJsonDocument::fromJson(json).array().at(0);
    EXPECT_EQ(kestrin::mapZoomFromJson(read), MapZoom::level11);

    // A number matching no level gives an error naming the value. The string "64" is refused even
    // though its text is a valid raw value, so only JSON numbers are read.
    QString error;
    EXPECT_FALSE(kestrin::mapZoomFromJson(QJsonValue(3.0), &error));
    EXPECT_EQ(error, QStringLiteral("Cannot initialize MapZoom from invalid Double value 3.0"));
    EXPECT_FALSE(kestrin::mapZoomFromJson(QJsonValue(QStringLiteral("64")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Location, RegionAndPlaceName)
{
    // level6 has raw value 1.0, giving a span of 1.0 by 1.0 around the unchanged centre.
    const auto region = LocationExtension::region({48.1, 11.6}, MapZoom::level6);
    EXPECT_EQ(region.center, (kestrin::Coordinate {48.1, 11.6}));
    EXPECT_EQ(region.span, (kestrin::CoordinateSpan {1.0, 1.0}));

    const QString munich = QStringLiteral("Munich"), bavaria = QStringLiteral("Bavaria"),
                  germany = QStringLiteral("Germany");
    struct Case
    {
        Placemark placemark;
        std::optional<QString> name;
    };
    // The name is the first set field of the placemark's three, taken in order. With none set, the
    // name is absent.
    const Case cases[] = {
        {{munich, bavaria, germany}, munich},
        {{munich, std::nullopt, germany}, munich},
        {{std::nullopt, bavaria, germany}, bavaria},
        {{std::nullopt, std::nullopt, germany}, germany},
        {{}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocationExtension::placeName(c.placemark), c.name);
}

TEST(Location, IsAuthorizedWritesTheStatusName)
{
    using kestrin::AuthorizationStatus;
    struct Case
    {
        AuthorizationStatus status;
        bool authorized;
        std::string printed;
    };
    // Only the two authorized statuses return true. Each known status prints its name and a
    // newline, while values outside the enum, 5 and -1, print nothing and count as unauthorized.
    const Case cases[] = {
        {AuthorizationStatus::notDetermined, false, "notDetermined\n"},
        {AuthorizationStatus::restricted, false, "restricted\n"},
        {AuthorizationStatus::denied, false, "denied\n"},
        {AuthorizationStatus::authorized, true, "authorized\n"},
        {AuthorizationStatus::authorizedWhenInUse, true, "authorizedWhenInUse\n"},
        {AuthorizationStatus(5), false, ""},
        {AuthorizationStatus(-1), false, ""},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        const bool authorized = LocationExtension::isAuthorized(c.status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(authorized, c.authorized) << c.printed;
    }
}

namespace {

// Answers with what the test scripts, as often as it is told to.
class ScriptedGeocoder : public kestrin::Geocoder
{
public:
    // Calls the answer callback `answers` times per request. This lets a test deliver a second
    // answer the completion must ignore.
    void reverseGeocode(const kestrin::Coordinate &, Answer answer) override
    {
        ++requests;
        for (int i = 0; i < answers; ++i)
            answer(placemarks, error);
    }
    QList<Placemark> placemarks;
    std::optional<QString> error;
    int answers = 1;
    int requests = 0;
};

} // namespace

// Whatever the geocoder does, the completion runs exactly once with the first placemark. An error
// is logged at Error level, followed by "No Placemark for Location." when no placemark came. An
// error that arrives with placemarks is logged, but the placemark is still returned.
TEST(Location, PlacemarkCallsTheCompletionOnceWithTheFirstPlacemark)
{
    const Placemark first {QStringLiteral("Munich"), {}, {}};
    const Placemark second {QStringLiteral("Freising"), {}, {}};
    struct Case
    {
        const char *what;
        QList<Placemark> placemarks;
        std::optional<QString> error;
        int answers;
        std::optional<Placemark> result;
        QStringList lines;
    };
    const QString none = QStringLiteral("No Placemark for Location.");
    const Case cases[] = {
        {"error", {}, QStringLiteral("The operation couldn’t be completed."), 1, std::nullopt,
            {QStringLiteral("The operation couldn’t be completed."), none}},
        {"empty", {}, std::nullopt, 1, std::nullopt, {none}},
        {"two", {first, second}, std::nullopt, 1, first, {}},
        {"answered twice", {first}, std::nullopt, 2, first, {}},
        {"error and places", {second}, QStringLiteral("partial"), 1, second,
            {QStringLiteral("partial")}},
    };
    for (const Case &c : cases) {
        platform::testing::LogCapture log;
        ScriptedGeocoder geocoder;
        geocoder.placemarks = c.placemarks;
        geocoder.error = c.error;
        geocoder.answers = c.answers;
        int calls = 0;
        std::optional<Placemark> result;
        // The completion records each call so the count proves a second geocoder answer was
        // ignored.
        LocationExtension::placemark({1, 2}, geocoder, [&](const std::optional<Placemark> &p) {
            ++calls;
            result = p;
        });
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(log.messages(QStringLiteral("Extension CLLocation"), platform::LogLevel::Error),
            c.lines)
            << c.what;
    }
}

// Passing VirtualTime instead of a Geocoder uses the default geocoder. It answers only when
// pending tasks run, with no placemark and two log lines. Advancing 10 afterwards shows that no
// further call was scheduled.
TEST(Location, TheDefaultGeocoderAnswersLaterThatItCannot)
{
    platform::testing::LogCapture log;
    platform::testing::VirtualTime time;
    int calls = 0;
    // Starts holding a value, so EXPECT_FALSE later proves the completion stored an empty result.
    std::optional<Placemark> result = Placemark {};
    LocationExtension::placemark({48.1, 11.6}, time, [&](const std::optional<Placemark> &p) {
        ++calls;
        result = p;
    });
    EXPECT_EQ(calls, 0); // never inline
    time.runPending();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(log.messages(QStringLiteral("Extension CLLocation")),
        (QStringList {QStringLiteral("Reverse geocoding is not available."),
            QStringLiteral("No Placemark for Location.")}));
    time.advance(10);
    EXPECT_EQ(calls, 1);
}
