/*
 * Holds one display's settings (whether its contents are shown, a placement and an edge distance)
 * and reads and writes lists of them as JSON. The kPlacements and kEdgeDistances tables give each
 * case its raw stored value, localisation key and symbol; entry indexes them by case position,
 * while the FromRaw lookups search by raw value. decode validates one object and returns the first
 * error text. decodeList keeps the objects it cannot read, and encodeList writes them back after
 * the readable ones.
 */
#include "Kestrin/displays/ScreenDeviceConfig.h"

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace kestrin {

namespace {

const QString kUuidString = QStringLiteral("uuidString");
const QString kDisplaysContents = QStringLiteral("displaysContents");
const QString kPlacement = QStringLiteral("placement");
const QString kEdgeDistance = QStringLiteral("edgeDistance");

QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

} // namespace

ScreenDeviceConfig ScreenDeviceConfig::makeDefault(const QString &uuidString)
{
    // A new display shows its contents at the top centre, a very small distance from the edge.
    return {uuidString, true, Placement::topCenter, EdgeDistance::verySmall};
}

QList<ScreenDeviceConfig::Placement> ScreenDeviceConfig::allPlacements()
{
    QList<Placement> all;
    for (const auto &e : kPlacements)
        all.append(e.value);
    return all;
}

QList<ScreenDeviceConfig::EdgeDistance> ScreenDeviceConfig::allEdgeDistances()
{
    QList<EdgeDistance> all;
    for (const auto &e : kEdgeDistances)
        all.append(e.value);
    return all;
}

const ScreenDeviceConfig::PlacementEntry &ScreenDeviceConfig::entry(Placement placement)
{
    // Indexes by the case's position in kPlacements, not by its raw value.
    return kPlacements[std::size_t(placement)];
}

const ScreenDeviceConfig::EdgeDistanceEntry &ScreenDeviceConfig::entry(EdgeDistance distance)
{
    return kEdgeDistances[std::size_t(distance)];
}

std::optional<ScreenDeviceConfig::Placement> ScreenDeviceConfig::placementFromRaw(int rawValue)
{
    for (const auto &e : kPlacements) {
        if (e.rawValue == rawValue)
            return e.value;
    }
    return std::nullopt;
}

std::optional<ScreenDeviceConfig::EdgeDistance> ScreenDeviceConfig::edgeDistanceFromRaw(
    float rawValue)
{
    for (const auto &e : kEdgeDistances) {
        // Exact float comparison: the JSON double is narrowed to float first, so it must equal a
        // raw value after that narrowing.
        if (e.rawValue == rawValue)
            return e.value;
    }
    return std::nullopt;
}

QString ScreenDeviceConfig::localizedName(Placement placement)
{
    return localized(text(entry(placement).key), Lindra::LocalizationTable::common);
}

QString ScreenDeviceConfig::localizedName(EdgeDistance distance)
{
    return localized(text(entry(distance).key), Lindra::LocalizationTable::common);
}

CatalogImage ScreenDeviceConfig::image(Placement placement)
{
    return Image::systemSymbol(text(entry(placement).symbol));
}

QString ScreenDeviceConfig::windowIdentifier(const QString &uuidString)
{
    // Gives one window identifier per display: the fixed prefix followed by the display's uuid
    // string.
    return QStringLiteral("screenDeviceConfigWindow-") + uuidString;
}

QJsonObject ScreenDeviceConfig::encode() const
{
    QJsonObject object;
    object.insert(kUuidString, uuidString);
    object.insert(kDisplaysContents, displaysContents);
    object.insert(kPlacement, rawValue(placement));
    // Every raw distance is a whole number, so the compact form writes it without a fraction.
    object.insert(kEdgeDistance, double(rawValue(edgeDistance)));
    return object;
}

std::variant<ScreenDeviceConfig, QString> ScreenDeviceConfig::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return QStringLiteral("the setting is not an object");
    const QJsonObject object = value.toObject();
    // All four keys are checked for presence before any type, so an object missing a key reports
    // that rather than a type error.
    for (const QString &key : {kUuidString, kDisplaysContents, kPlacement, kEdgeDistance}) {
        if (!object.contains(key))
            return QStringLiteral("\"%1\" is missing").arg(key);
    }
    const QJsonValue uuid = object.value(kUuidString);
    if (!uuid.isString())
        return QStringLiteral("\"uuidString\" is not a string");
    const QJsonValue shown = object.value(kDisplaysContents);
    if (!shown.isBool())
        return QStringLiteral("\"displaysContents\" is not a Boolean");

    const QJsonValue placementValue = object.value(kPlacement);
    // A non-number reads as NaN, which fails every comparison in the range test below.
    const double placementNumber
        = placementValue.toDouble(std::numeric_limits<double>::quiet_NaN());
    // Range first: converting a huge number to int is undefined.
    if (!placementValue.isDouble() || !(placementNumber >= 0 && placementNumber <= 8)
        || placementNumber != std::trunc(placementNumber))
        return QStringLiteral("\"placement\" is not a whole number from 0 to 8");
    // The range test only guards the cast; a whole number from 0 to 8 can still match no case,
    // which gives the "names no placement" error. For example, 3.5 fails as not whole and 12 as
    // out of range.
    const auto placement = placementFromRaw(int(placementNumber));
    if (!placement)
        return QStringLiteral("\"placement\" %1 names no placement").arg(int(placementNumber));

    const QJsonValue distanceValue = object.value(kEdgeDistance);
    if (!distanceValue.isDouble())
        return QStringLiteral("\"edgeDistance\" is not a number");
    // An infinite value fails the bound below and reports that it names no distance.
    const double distanceNumber = distanceValue.toDouble();
    // Beyond the float range the conversion is undefined; no distance lies there anyway.
    const auto distance = std::abs(distanceNumber) <= double(std::numeric_limits<float>::max())
        ? edgeDistanceFromRaw(float(distanceNumber))
        : std::nullopt;
    if (!distance)
        return QStringLiteral("\"edgeDistance\" %1 names no distance").arg(distanceNumber);

    return ScreenDeviceConfig {uuid.toString(), shown.toBool(), *placement, *distance};
}

ScreenDeviceConfig::StoredList ScreenDeviceConfig::decodeList(const QByteArray &document)
{
    StoredList list;
    QJsonParseError error {};
    // A parse failure yields only that error, with isArray false and no configs, so the caller can
    // tell an unreadable file from an empty list.
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError) {
        list.errors.append(error.errorString());
        return list;
    }
    if (!json.isArray()) {
        list.errors.append(QStringLiteral("the stored settings are not a list"));
        return list;
    }
    list.isArray = true;
    const QJsonArray array = json.array();
    // Each failed element is kept whole in unreadable, in its original order, with an error
    // prefixed by its index, such as "Index 1: …".
    for (qsizetype i = 0; i < array.size(); ++i) {
        const auto decoded = decode(array.at(i));
        if (const auto *config = std::get_if<ScreenDeviceConfig>(&decoded)) {
            list.configs.append(*config);
        } else {
            list.unreadable.append(array.at(i));
            list.errors.append(
                QStringLiteral("Index %1: %2").arg(i).arg(std::get<QString>(decoded)));
        }
    }
    return list;
}

QByteArray ScreenDeviceConfig::encodeList(
    const QList<ScreenDeviceConfig> &configs, const QJsonArray &unreadable)
{
    // Readable configs come first and unreadable values after, so [good, bad, good], read and
    // rewritten, becomes [good, good, bad]; the output is compact JSON.
    QJsonArray array;
    for (const ScreenDeviceConfig &config : configs)
        array.append(config.encode());
    for (const QJsonValue &value : unreadable)
        array.append(value);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace kestrin
