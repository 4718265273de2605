#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kestrin {

// The kernel's power-supply class (sys/class/power_supply/<name>/uevent), read when the power
// daemon is not on the bus. The files are outside input: a malformed line is skipped.
struct PowerSupplyFiles
{
    // At most this many supplies are read: a machine has a handful.
    static constexpr int kMaxSupplies = 64;

    // The POWER_SUPPLY_* lines of a uevent file, keyed without that prefix ("TYPE",
    // "CAPACITY"). A later line with the same key wins.
    static QMap<QByteArray, QByteArray> parseUevent(QByteArrayView text);
    // Whether a kernel device event (a netlink uevent message: "action@path" and then
    // NUL-separated KEY=value fields) is about a power supply.
    static bool isPowerSupplyEvent(QByteArrayView message);

    struct Supply
    {
        QString directory;
        QMap<QByteArray, QByteArray> fields;
    };
    // Whether the supply is the system's own battery or UPS (not a peripheral's battery).
    static bool isSystemBattery(const QMap<QByteArray, QByteArray> &fields);
    // Whether it is external power that is online: mains, or a USB charger of the system.
    static bool isOnlineMains(const QMap<QByteArray, QByteArray> &fields);
    // A battery's description map (the power-source keys, and whether it discharges); voltage
    // in millivolts from the kernel's microvolts.
    static QVariantMap describe(const Supply &supply);

    // The supplies below a root (empty: this machine), in directory order.
    static std::vector<Supply> read(const QString &root);
};

} // namespace kestrin
