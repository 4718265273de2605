#pragma once

#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrin {

// Steps of a map's zoom: the span in degrees used for both the latitude and longitude delta.
enum class MapZoom {
    level1,
    level2,
    level3,
    level4,
    level5,
    level6,
    level7,
    level8,
    level9,
    level10,
    level11,
};

struct MapZoomInfo
{
    MapZoom zoom;
    double rawValue;
};

inline constexpr std::array<MapZoomInfo, 11> kMapZooms {{
    {MapZoom::level1, 0.001},
    {MapZoom::level2, 0.0025},
    {MapZoom::level3, 0.01},
    {MapZoom::level4, 0.1},
    {MapZoom::level5, 0.5},
    {MapZoom::level6, 1.0},
    {MapZoom::level7, 2.0},
    {MapZoom::level8, 4.0},
    {MapZoom::level9, 8.0},
    {MapZoom::level10, 16.0},
    {MapZoom::level11, 64.0},
}};

constexpr double rawValue(MapZoom zoom)
{
    for (const auto &info : kMapZooms)
        if (info.zoom == zoom)
            return info.rawValue;
    return 0;
}

// The case whose raw value is exactly `raw`.
std::optional<MapZoom> mapZoomFromRaw(double raw);
// Stored as its raw value, a single number.
QJsonValue toJson(MapZoom zoom);
// A number that matches no case (or no number) fails with an error naming what was found.
std::optional<MapZoom> mapZoomFromJson(const QJsonValue &value, QString *error = nullptr);

struct Coordinate
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate &) const = default;
};

struct CoordinateSpan
{
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const CoordinateSpan &) const = default;
};

struct CoordinateRegion
{
    Coordinate center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion &) const = default;
};

// What reverse geocoding tells of a place.
struct Placemark
{
    std::optional<QString> locality;
    std::optional<QString> administrativeArea;
    std::optional<QString> country;
    bool operator==(const Placemark &) const = default;
};

// The permission to use the location, by its raw value.
enum class AuthorizationStatus : std::int32_t {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3,
    authorizedWhenInUse = 4,
};

// Turns a coordinate into placemarks. The answer comes later, on the main queue, with
// placemarks or an error text (or both empty).
class Geocoder
{
public:
    using Answer = std::function<void(
        const QList<Placemark> &placemarks, const std::optional<QString> &error)>;
    virtual ~Geocoder() = default;
    virtual void reverseGeocode(const Coordinate &coordinate, Answer answer) = 0;
};

// No location leaves the machine: every request is answered on the next main-queue turn with
// kUnavailableError.
class UnavailableGeocoder final : public Geocoder
{
public:
    static constexpr const char *kUnavailableError = "Reverse geocoding is not available.";
    explicit UnavailableGeocoder(platform::Scheduler &scheduler) : m_scheduler(scheduler) { }
    void reverseGeocode(const Coordinate &coordinate, Answer answer) override;

private:
    platform::Scheduler &m_scheduler;
    QObject m_context;
};

struct LocationExtension
{
    // Writes the status's name as a line on standard output, then answers whether it allows
    // use. A raw value of no case is false and writes nothing.
    static bool isAuthorized(AuthorizationStatus status);
    // The region centred on the coordinate, spanning the zoom's degrees both ways.
    static CoordinateRegion region(const Coordinate &coordinate, MapZoom zoom);
    // The locality, else the administrative area, else the country.
    static std::optional<QString> placeName(const Placemark &placemark);

    // Asks the geocoder for the coordinate's placemarks and calls `completion` exactly once,
    // with the first placemark or with nothing (after logging why).
    static void placemark(const Coordinate &coordinate, Geocoder &geocoder,
        std::function<void(const std::optional<Placemark> &)> completion);
    // The same with a new default geocoder for the call.
    static void placemark(const Coordinate &coordinate, platform::Scheduler &scheduler,
        std::function<void(const std::optional<Placemark> &)> completion);

    static const platform::Logger &logger();
};

} // namespace kestrin
