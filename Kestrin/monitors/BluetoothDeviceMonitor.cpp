/*
 * Keeps the paired Bluetooth devices and per-device battery levels by reading the daemon's whole
 * object tree with GetManagedObjects and decoding it into an ObjectTree. Static functions then
 * derive both lists from that tree. A full refresh (construction, update, or a relevant signal)
 * rebuilds both lists and restarts the repeating timer, while the timer itself refreshes only the
 * levels. One signal relay, owned as a child object, feeds PropertiesChanged, InterfacesAdded and
 * InterfacesRemoved into handleSignal, which decides whether a full refresh is due. Each setter
 * emits objectWillChange before storing and a change signal after.
 */
#include "Kestrin/monitors/BluetoothDeviceMonitor.h"

#include "Kestrin/monitors/BusCalls.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

namespace kestrin {

namespace {

// Wraps the header's const char* constants as QString.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// a{sa{sv}} → interface → properties; none when the signature differs.
std::optional<QMap<QString, QVariantMap>> readInterfaces(const QDBusArgument &argument)
{
    // Checked before demarshalling, so a value of another shape yields none instead of being read
    // as the wrong types; an empty map of the right signature still yields a present, empty
    // result.
    if (argument.currentSignature() != QLatin1String("a{sa{sv}}"))
        return std::nullopt;
    QMap<QString, QVariantMap> interfaces;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString name;
        QVariantMap properties;
        argument.beginMapEntry();
        argument >> name >> properties;
        argument.endMapEntry();
        // A repeated interface name keeps the last entry's properties, since insert replaces.
        interfaces.insert(name, properties);
    }
    argument.endMap();
    return interfaces;
}

} // namespace

BluetoothDeviceMonitor::BluetoothDeviceMonitor(
    platform::Scheduler &scheduler, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_bus(bus)
{
    // One tree feeds both lists, so paired devices and levels come from the same snapshot; a null
    // pointer stands for a failed read.
    const auto tree = readObjects();
    refreshPaired(tree ? &*tree : nullptr);
    refreshLevels(tree ? &*tree : nullptr);
    restartTimer();
    // One subscription for the life of the monitor, whatever the number of devices.
    if (m_bus.isConnected()) {
        // The relay is a child of this object, so it is destroyed with the monitor and its
        // destructor removes these matches; the empty path matches every object of the service, so
        // one match per signal covers all devices.
        m_signals = new DBusSignalRelay(
            m_bus, [this](const QDBusMessage &m) { handleSignal(m); }, this);
        m_signals->subscribe(s(kService), {}, kProperties, QStringLiteral("PropertiesChanged"));
        m_signals->subscribe(s(kService), {}, kObjectManager, QStringLiteral("InterfacesAdded"));
        m_signals->subscribe(s(kService), {}, kObjectManager, QStringLiteral("InterfacesRemoved"));
    }
}

BluetoothDeviceMonitor::~BluetoothDeviceMonitor()
{
    // Only the timer needs cancelling here; the relay goes away with the QObject children.
    m_scheduler.cancel(m_timer);
}

void BluetoothDeviceMonitor::setPairedBluetoothDevices(const std::vector<BluetoothDevice> &value)
{
    // Both signals are emitted on every call, even when the new list equals the old one.
    emit objectWillChange();
    m_paired = value;
    emit pairedBluetoothDevicesChanged(m_paired);
}

void BluetoothDeviceMonitor::setBatteryLevels(
    const std::vector<SingleDeviceBatteryLevelInfo> &value)
{
    emit objectWillChange();
    m_levels = value;
    emit batteryLevelsChanged(m_levels);
}

void BluetoothDeviceMonitor::update()
{
    const auto tree = readObjects();
    refreshPaired(tree ? &*tree : nullptr);
    refreshLevels(tree ? &*tree : nullptr);
    // Restarting here makes the periodic schedule start over from this refresh.
    restartTimer();
}

void BluetoothDeviceMonitor::updateBatteryLevels()
{
    const auto tree = readObjects();
    // The paired list is left as it is; only a full refresh reads it.
    refreshLevels(tree ? &*tree : nullptr);
}

void BluetoothDeviceMonitor::restartTimer()
{
    m_scheduler.cancel(m_timer);
    // Cancelling before re-arming keeps at most one repeating task held in m_timer.
    m_timer = m_scheduler.every(kUpdateInterval, this, [this] { updateBatteryLevels(); });
}

void BluetoothDeviceMonitor::refreshPaired(const ObjectTree *tree)
{
    // A failed read keeps the list the monitor had.
    if (tree)
        setPairedBluetoothDevices(pairedDevices(*tree));
}

void BluetoothDeviceMonitor::refreshLevels(const ObjectTree *tree)
{
    // Unlike the paired list, a failed read empties the levels.
    setBatteryLevels(tree ? levels(*tree) : std::vector<SingleDeviceBatteryLevelInfo> {});
}

std::optional<BluetoothDeviceMonitor::ObjectTree> BluetoothDeviceMonitor::readObjects() const
{
    QString error;
    // Blocks for at most BusCalls::kTimeoutMs; on failure `error` holds the bus's text for the log
    // line.
    const auto reply = BusCalls::call(m_bus, s(kService), QStringLiteral("/"), kObjectManager,
        QStringLiteral("GetManagedObjects"), {}, &error);
    // The whole tree arrives as one argument that Qt leaves as a QDBusArgument; anything else
    // counts as a failed read.
    if (!reply || reply->isEmpty() || reply->first().userType() != qMetaTypeId<QDBusArgument>()) {
        m_log.debug("Unable to read the Bluetooth devices: %s", error);
        return std::nullopt;
    }
    const QDBusArgument argument = reply->first().value<QDBusArgument>();
    // Object path → interface → properties, checked before any demarshalling.
    if (argument.currentSignature() != QLatin1String("a{oa{sa{sv}}}")) {
        m_log.debug("Unable to read the Bluetooth devices: a reply of signature %s",
            argument.currentSignature());
        return std::nullopt;
    }
    ObjectTree tree;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        argument.beginMapEntry();
        argument >> path;
        // An object whose interface map has another signature is left out of the tree rather than
        // failing the whole read.
        if (auto interfaces = readInterfaces(argument))
            tree.objects.insert(path.path(), std::move(*interfaces));
        argument.endMapEntry();
    }
    argument.endMap();
    return tree;
}

// Keeps only objects with the device interface whose Paired is a true bool; a missing or non-bool
// Paired skips the object. The order follows the QMap's sorted object paths.
std::vector<BluetoothDevice> BluetoothDeviceMonitor::pairedDevices(const ObjectTree &tree)
{
    std::vector<BluetoothDevice> devices;
    for (auto it = tree.objects.begin(); it != tree.objects.end(); ++it) {
        const auto device = it->constFind(s(kDeviceInterface));
        if (device == it->constEnd())
            continue;
        const QVariant paired = device->value(QStringLiteral("Paired"));
        if (paired.typeId() != QMetaType::Bool || !paired.toBool())
            continue;
        // A missing or non-string Address or Alias gives an empty string, which batteryLevelInfo
        // treats as no address.
        auto text = [&](const char *key) {
            const QVariant v = device->value(QLatin1String(key));
            return v.typeId() == QMetaType::QString ? v.toString() : QString();
        };
        const QVariant connected = device->value(QStringLiteral("Connected"));
        // Connected counts only as a real true bool; an absent value or one of another type reads
        // as disconnected.
        devices.push_back({it.key(), text("Address"), text("Alias"),
            connected.typeId() == QMetaType::Bool && connected.toBool()});
    }
    return devices;
}

QVariantMap BluetoothDeviceMonitor::levelProperties(const QMap<QString, QVariantMap> &interfaces)
{
    QVariantMap properties;
    // value() of a missing interface gives an empty map, so each key is copied only when present,
    // with its value as the bus gave it.
    const QVariantMap device = interfaces.value(s(kDeviceInterface));
    const QVariantMap battery = interfaces.value(s(kBatteryInterface));
    if (device.contains(QStringLiteral("Alias")))
        properties.insert(QStringLiteral("Product"), device.value(QStringLiteral("Alias")));
    if (device.contains(QStringLiteral("Address")))
        properties.insert(QStringLiteral("DeviceAddress"), device.value(QStringLiteral("Address")));
    if (battery.contains(QStringLiteral("Percentage")))
        properties.insert(
            QStringLiteral("BatteryPercent"), battery.value(QStringLiteral("Percentage")));
    return properties;
}

std::vector<SingleDeviceBatteryLevelInfo> BluetoothDeviceMonitor::levels(const ObjectTree &tree)
{
    std::vector<SingleDeviceBatteryLevelInfo> levels;
    for (const auto &interfaces : tree.objects) {
        // Only objects with the battery interface are considered; one that fromProperties rejects
        // is skipped.
        if (!interfaces.contains(s(kBatteryInterface)))
            continue;
        if (auto level = SingleDeviceBatteryLevelInfo::fromProperties(levelProperties(interfaces)))
            levels.push_back(std::move(*level));
    }
    return levels;
}

std::optional<SingleDeviceBatteryLevelInfo> BluetoothDeviceMonitor::batteryLevelInfo(
    const BluetoothDevice &device) const
{
    // An empty address never matches, even a level whose address is also empty.
    if (device.addressString.isEmpty())
        return std::nullopt;
    // Linear scan; the first match wins when several levels share an address.
    for (const auto &level : m_levels) {
        if (level.address() == device.addressString)
            return level;
    }
    return std::nullopt;
}

void BluetoothDeviceMonitor::handleSignal(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    const QString device = s(kDeviceInterface);
    const QString battery = s(kBatteryInterface);
    bool relevant = false;
    // Only a change to Connected on the device interface triggers a refresh; a change on the
    // battery interface fails the args[0] test and waits for the timer.
    if (message.member() == QLatin1String("PropertiesChanged")) {
        // (interface, changed, invalidated): a device's connection state.
        if (args.size() >= 2 && args[0].toString() == device) {
            const auto changed = BusCalls::toMap(args[1]);
            const auto invalidated
                = args.size() >= 3 ? BusCalls::toStringList(args[2]) : std::nullopt;
            // Connected counts whether it came with its new value or was only named as
            // invalidated.
            relevant = (changed && changed->contains(QStringLiteral("Connected")))
                || (invalidated && invalidated->contains(QStringLiteral("Connected")));
        }
    } else if (message.member() == QLatin1String("InterfacesAdded")) {
        // args[0] is the object path and args[1] the a{sa{sv}} map; only objects gaining a device
        // or battery interface matter.
        if (args.size() >= 2 && args[1].userType() == qMetaTypeId<QDBusArgument>()) {
            if (const auto interfaces = readInterfaces(args[1].value<QDBusArgument>()))
                relevant = interfaces->contains(device) || interfaces->contains(battery);
        }
    } else if (message.member() == QLatin1String("InterfacesRemoved")) {
        if (args.size() >= 2) {
            // Removal lists only interface names (as), so the same two names decide.
            if (const auto interfaces = BusCalls::toStringList(args[1]))
                relevant = interfaces->contains(device) || interfaces->contains(battery);
        }
    }
    // Any relevant signal triggers a full blocking read, which also restarts the timer.
    if (relevant)
        update();
}

} // namespace kestrin
