/*
 * Holds the displays seen at construction and their placement settings, loaded from user defaults
 * and merged over per-display defaults. Reads look an element up by uuid at every call. Every
 * write goes through `save()`, which stores the list, logs, posts the notification and emits
 * `screenDeviceConfigsChanged`. Stored elements that cannot be read are kept and written back with
 * the list. A stored value that is not a list is moved once to a side key. Arrangement bounds, the
 * display label and the primary screen's top panel thickness are derived on request.
 */
#include "Kestrin/displays/ScreenDevicesHelperModel.h"

#include "Kestrin/foundation/Alert.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/MacDevice.h"
#include "Kestrin/foundation/ScreenExtension.h"
#include "platform/Logger.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/Screens.h"

#include <algorithm>

namespace kestrin {

namespace {

// Looks the key up in the common localization table.
QString common(const char *key)
{
    return localized(QString::fromLatin1(key), Lindra::LocalizationTable::common);
}

} // namespace

const platform::Logger &ScreenDevicesHelperModel::logger()
{
    // Built once, on the first call.
    static const platform::Logger log(QStringLiteral("ScreenDevicesHelperModel"));
    return log;
}

QString ScreenDevicesHelperModel::didChangeScreenDeviceConfigsNotification()
{
    return QString::fromLatin1(kDidChangeNotification);
}

ScreenDevicesHelperModel::ScreenDevicesHelperModel(platform::Screens &screens,
    platform::UserDefaults &defaults, platform::NotificationCenter &notifications, QObject *parent)
    : QObject(parent), m_screens(screens), m_defaults(defaults), m_notifications(notifications)
{
    // Must run before the settings are loaded, as the loading starts from one default per listed
    // display.
    m_screenDevices = currentScreenDevices(screens);
    m_screenDeviceConfigs = loadScreenDeviceConfigs();
    // The settings button title ends in a horizontal ellipsis character.
    m_alert = Alert::make(common("no_display_selected"), common("no_display_selected_description"),
        AlertStyle::warning, common("ok"), common("settings") + QChar(0x2026), false);
}

ScreenDevicesHelperModel::~ScreenDevicesHelperModel() = default;

QList<ScreenDevice> ScreenDevicesHelperModel::currentScreenDevices(const platform::Screens &screens)
{
    QList<ScreenDevice> devices;
    for (const platform::Screen &screen : screens.screens())
        devices.append(ScreenDevice::make(screen));
    return devices;
}

QList<ScreenDeviceConfig> ScreenDevicesHelperModel::loadScreenDeviceConfigs()
{
    QList<ScreenDeviceConfig> configs;
    // One default per attached display, in display order, so each listed display has a setting
    // even with nothing stored.
    for (const ScreenDevice &device : std::as_const(m_screenDevices))
        configs.append(ScreenDeviceConfig::makeDefault(device.screenIdentifier));

    const QString key = QString::fromLatin1(kStoreKey);
    const QVariant stored = m_defaults.object(key);
    // Nothing stored under the key gives only the defaults.
    if (!stored.isValid())
        return configs;
    const auto data = m_defaults.data(key);
    // A stored value that is not data is treated as a document that is not a list, with an error
    // to log.
    const auto list = data ? ScreenDeviceConfig::decodeList(*data)
                           : ScreenDeviceConfig::StoredList {
                               false, {}, {}, {QStringLiteral("the stored settings are not data")}};
    if (!list.errors.isEmpty())
        logger().debug("%s", list.errors.join(QStringLiteral("; ")));
    // The whole stored value is kept aside for `save()` to move under the side key; the defaults
    // are used meanwhile.
    if (!list.isArray) {
        m_unreadableDocument = stored;
        return configs;
    }
    // Elements that could not be decoded are kept for writing back unchanged.
    m_unreadable = list.unreadable;
    // A stored element replaces the default with its uuid in place; others are appended in stored
    // order. Displays A, B and stored B′, C give A, B′, C. A second stored element with the same
    // uuid replaces the first.
    for (const ScreenDeviceConfig &config : list.configs) {
        const auto at = std::find_if(configs.begin(), configs.end(),
            [&](const ScreenDeviceConfig &c) { return c.uuidString == config.uuidString; });
        if (at != configs.end())
            *at = config;
        else
            configs.append(config);
    }
    return configs;
}

void ScreenDevicesHelperModel::setScreenDevices(const QList<ScreenDevice> &devices)
{
    // Changes only the display list; the settings, the store and the signal are untouched.
    m_screenDevices = devices;
}

void ScreenDevicesHelperModel::setScreenDeviceConfigs(const QList<ScreenDeviceConfig> &configs)
{
    // Replaces the whole list unchecked, then stores it and notifies.
    m_screenDeviceConfigs = configs;
    save();
}

std::optional<ScreenDeviceConfig> ScreenDevicesHelperModel::screenDeviceConfig(
    const QString &uuidString) const
{
    const auto at = index(uuidString);
    if (!at)
        return std::nullopt;
    // Returns a copy; changes take effect only through `setScreenDeviceConfig()`.
    return m_screenDeviceConfigs.at(*at);
}

bool ScreenDevicesHelperModel::setScreenDeviceConfig(
    const QString &uuidString, const ScreenDeviceConfig &config)
{
    const auto at = index(uuidString);
    if (!at)
        return false;
    m_screenDeviceConfigs[*at] = config;
    save();
    return true;
}

void ScreenDevicesHelperModel::save()
{
    const QString key = QString::fromLatin1(kStoreKey);
    // The side copy is written once and then cleared, so later saves do not write it again.
    if (m_unreadableDocument.isValid()) {
        m_defaults.set(QString::fromLatin1(kUnreadableStoreKey), m_unreadableDocument);
        m_unreadableDocument = QVariant();
    }
    // The store refuses what it cannot keep (an oversized list); nothing is stored then.
    if (!m_defaults.set(key, ScreenDeviceConfig::encodeList(m_screenDeviceConfigs, m_unreadable)))
        logger().debug("%s", QStringLiteral("The display settings could not be stored."));
    // The log, the notification and the signal follow even when the store refused the list.
    logger().debug("didSet 'availableScreenDeviceConfigs'");
    m_notifications.post(didChangeScreenDeviceConfigsNotification());
    emit screenDeviceConfigsChanged();
}

std::optional<qsizetype> ScreenDevicesHelperModel::index(const QString &uuidString) const
{
    // Linear search returning the first match, so a later element with the same uuid is never
    // reached.
    for (qsizetype i = 0; i < m_screenDeviceConfigs.size(); ++i) {
        if (m_screenDeviceConfigs.at(i).uuidString == uuidString)
            return i;
    }
    return std::nullopt;
}

bool ScreenDevicesHelperModel::anyDisplaysContents() const
{
    // False for an empty list.
    return std::any_of(m_screenDeviceConfigs.begin(), m_screenDeviceConfigs.end(),
        [](const ScreenDeviceConfig &c) { return c.displaysContents; });
}

ScreenDevicesHelperModel::Label ScreenDevicesHelperModel::displaysLabel() const
{
    // More than one display gives the plural title and the two-display symbol.
    if (m_screenDevices.size() > 1)
        return {common("displays"), Image::systemSymbol(QStringLiteral("display.2"))};
    return {common("display"),
        Image::systemSymbol(MacDevice::systemImageName(MacDevice::deviceType()))};
}

QRectF ScreenDevicesHelperModel::arrangementBounds() const
{
    return arrangementBounds(m_screenDevices);
}

QRectF ScreenDevicesHelperModel::arrangementBounds(const QList<ScreenDevice> &devices)
{
    // No devices gives a null rect.
    if (devices.isEmpty())
        return {};
    // The primary comes first; by convention its bottom-left corner is the global origin.
    const QRectF main = devices.first().frame;
    // Seeded with the first device's frame; devices at the global origin are then skipped.
    double minX = main.left(), minY = main.top(), maxX = main.right(), maxY = main.bottom();
    for (const ScreenDevice &device : devices) {
        if (device.isAtGlobalOrigin())
            continue;
        // In y-up coordinates QRectF's top() is the frame's lowest y.
        minX = std::min(minX, device.frame.left());
        minY = std::min(minY, device.frame.top());
        maxX = std::max(maxX, device.frame.right());
        maxY = std::max(maxY, device.frame.bottom());
    }
    // Main (0, 0, 1440×900) and a display at (−1920, 0, 1920×1080) give minX −1920, maxX 1440 and
    // maxY 1080, so the result is (1920, 0, 3360×1080).
    return QRectF(-minX, minY, maxX - minX, maxY - minY);
}

double ScreenDevicesHelperModel::statusBarThickness() const
{
    const auto primary = m_screens.primaryScreen();
    // Without a primary screen the thickness is 0.
    return primary ? ScreenExtension::statusBarThickness(*primary) : 0.0;
}

} // namespace kestrin
