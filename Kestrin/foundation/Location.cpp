/*
 * Converts map zoom steps to and from their degree values and JSON numbers, and holds the location
 * helpers: the authorization check, the region for a zoom, a place's display name and a
 * reverse-geocoding request. A placemark request gives the geocoder a callback that reaches the
 * caller's completion through a shared pointer, so only the first answer gets through. The
 * scheduler overload builds an UnavailableGeocoder and keeps it alive inside that callback chain.
 */
#include "Kestrin/foundation/Location.h"

#include <cstdio>

namespace kestrin {

// The table is matched by exact floating-point equality, so 0.5 finds level5 but a value that is
// only close to a table entry, such as 0.50000001, finds nothing.
std::optional<MapZoom> mapZoomFromRaw(double raw)
{
    for (const auto &info : kMapZooms)
        if (info.rawValue == raw)
            return info.zoom;
    return std::nullopt;
}

QJsonValue toJson(MapZoom zoom)
{
    return QJsonValue(rawValue(zoom));
}

std::optional<MapZoom> mapZoomFromJson(const QJsonValue &value, QString *error)
{
    // Strings, bools, null and undefined values all fail here before any lookup. The error pointer
    // is optional, so a caller that passes none just gets nullopt.
    if (!value.isDouble()) {
        if (error)
            *error = QStringLiteral("Expected to decode Double but found another kind of value.");
        return std::nullopt;
    }
    const double raw = value.toDouble();
    const auto zoom = mapZoomFromRaw(raw);
    if (!zoom && error) {
        // Seventeen significant digits let any double round-trip. A whole number such as 3 prints
        // as "3", so ".0" is added to give "3.0"; a number already showing a point or an exponent
        // stays as printed.
        QString number = QString::number(raw, 'g', 17);
        if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')))
            number += QStringLiteral(".0");
        *error
            = QStringLiteral("Cannot initialize MapZoom from invalid Double value %1").arg(number);
    }
    return zoom;
}

void UnavailableGeocoder::reverseGeocode(const Coordinate &, Answer answer)
{
    // The answer is passed to the scheduler rather than called inline. Each request gets an empty
    // placemark list and kUnavailableError.
    m_scheduler.async(&m_context,
        [answer = std::move(answer)] { answer({}, QString::fromLatin1(kUnavailableError)); });
}

const platform::Logger &LocationExtension::logger()
{
    // A function-local static: it is built on the first call and then shared by every caller,
    // including both placemark overloads.
    static const platform::Logger log(QStringLiteral("Extension CLLocation"));
    return log;
}

bool LocationExtension::isAuthorized(AuthorizationStatus status)
{
    // Stays null only for a value outside the five cases, such as a status cast from a raw 7. That
    // path returns false before anything is printed.
    const char *name = nullptr;
    switch (status) {
    case AuthorizationStatus::notDetermined:
        name = "notDetermined";
        break;
    case AuthorizationStatus::restricted:
        name = "restricted";
        break;
    case AuthorizationStatus::denied:
        name = "denied";
        break;
    case AuthorizationStatus::authorized:
        name = "authorized";
        break;
    case AuthorizationStatus::authorizedWhenInUse:
        name = "authorizedWhenInUse";
        break;
    }
    if (!name)
        return false;
    // Flushed at once so the line appears even when stdout is a fully buffered pipe.
    std::printf("%s\n", name);
    std::fflush(stdout);
    return status == AuthorizationStatus::authorized
        || status == AuthorizationStatus::authorizedWhenInUse;
}

CoordinateRegion LocationExtension::region(const Coordinate &coordinate, MapZoom zoom)
{
    const double degrees = rawValue(zoom);
    return {coordinate, {degrees, degrees}};
}

std::optional<QString> LocationExtension::placeName(const Placemark &placemark)
{
    if (placemark.locality)
        return placemark.locality;
    if (placemark.administrativeArea)
        return placemark.administrativeArea;
    return placemark.country;
}

void LocationExtension::placemark(const Coordinate &coordinate, Geocoder &geocoder,
    std::function<void(const std::optional<Placemark> &)> completion)
{
    // A geocoder that answers twice must not call the completion twice.
    auto pending = std::make_shared<std::function<void(const std::optional<Placemark> &)>>(
        std::move(completion));
    geocoder.reverseGeocode(coordinate,
        [pending](const QList<Placemark> &placemarks, const std::optional<QString> &error) {
            // Empty once the first answer has been handled, so later answers return here without
            // logging.
            if (!*pending)
                return;
            // std::exchange takes the completion out and empties the shared slot before the call.
            // A second answer arriving from inside done therefore also finds the slot empty.
            const auto done = std::exchange(*pending, nullptr);
            // An error is logged even when placemarks came with it, and the placemarks are still
            // delivered.
            if (error)
                logger().error("%s", *error);
            if (!placemarks.isEmpty()) {
                done(placemarks.first());
                return;
            }
            // Reached for an empty list, whether or not an error text came with it.
            logger().error("No Placemark for Location.");
            done(std::nullopt);
        });
}

void LocationExtension::placemark(const Coordinate &coordinate, platform::Scheduler &scheduler,
    std::function<void(const std::optional<Placemark> &)> completion)
{
    // The geocoder lives until it has answered.
    auto geocoder = std::make_shared<UnavailableGeocoder>(scheduler);
    // The wrapper captures the shared geocoder, so the callback chain owns it and releases it only
    // after the completion has run and been dropped. The result is forwarded unchanged.
    placemark(coordinate, *geocoder,
        [geocoder, completion = std::move(completion)](
            const std::optional<Placemark> &result) { completion(result); });
}

} // namespace kestrin
