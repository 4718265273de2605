/*
 * Reads the kernel's power_supply uevent files into key maps and sorts each supply into system
 * battery or online external power. Batteries are turned into the same description maps that the
 * daemon path produces. read lists the supply directories and parses each file with parseUevent,
 * and the provider then applies isSystemBattery, isOnlineMains and describe to the maps.
 * isPowerSupplyEvent works on raw netlink messages instead, telling the model when to refresh.
 */
#include "Kestrin/monitors/PowerSupplyFiles.h"

#include "Kestrin/monitors/KernelFiles.h"
#include "Kestrin/monitors/PowerSourceInfoProvider.h"
#include "Kestrin/monitors/SinglePowerSourceInfo.h"

#include <QDir>
#include <QFile>

#include <limits>

namespace kestrin {

namespace {

constexpr QByteArrayView kPrefix = "POWER_SUPPLY_";

// Surrounding whitespace, such as a trailing newline, is ignored. Empty or non-numeric text gives
// none.
std::optional<std::int64_t> parseInteger(const QByteArray &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::int64_t(value);
}

QString field(const QMap<QByteArray, QByteArray> &fields, const char *key)
{
    // A missing key gives an empty string, which callers treat as absent.
    return QString::fromUtf8(fields.value(key)).trimmed();
}

} // namespace

QMap<QByteArray, QByteArray> PowerSupplyFiles::parseUevent(QByteArrayView text)
{
    QMap<QByteArray, QByteArray> fields;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // A last line with no newline runs to the end of the text. start then moves past the size,
        // which ends the loop.
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (!line.startsWith(kPrefix))
            continue;
        const qsizetype equals = line.indexOf('=');
        // This rejects a line with no '=' (indexOf gives -1) and a line with an empty key such as
        // "POWER_SUPPLY_=1". "POWER_SUPPLY_CAPACITY=87" is stored as key CAPACITY with value 87.
        // Values keep their whitespace; readers trim them.
        if (equals <= kPrefix.size())
            continue;
        fields.insert(line.sliced(kPrefix.size(), equals - kPrefix.size()).toByteArray(),
            line.sliced(equals + 1).toByteArray());
    }
    return fields;
}

bool PowerSupplyFiles::isPowerSupplyEvent(QByteArrayView message)
{
    // The header is "action@devpath"; udev's own re-broadcasts start with "libudev" and are not
    // read here.
    const qsizetype headerEnd = message.indexOf('\0');
    // A message with no NUL, an empty header, or a header without '@' is not treated as a kernel
    // event.
    if (headerEnd <= 0 || !message.first(headerEnd).contains('@'))
        return false;
    qsizetype start = headerEnd + 1;
    while (start < message.size()) {
        qsizetype end = message.indexOf('\0', start);
        if (end < 0)
            end = message.size();
        if (message.sliced(start, end - start) == QByteArrayView("SUBSYSTEM=power_supply"))
            return true;
        start = end + 1;
    }
    return false;
}

bool PowerSupplyFiles::isSystemBattery(const QMap<QByteArray, QByteArray> &fields)
{
    const QByteArray type = fields.value("TYPE");
    // Only TYPE and SCOPE decide. A supply with no SCOPE counts as the system's own.
    if (type != "Battery" && type != "UPS")
        return false;
    // Mice, keyboards and headsets report their batteries here too, scoped to their device.
    return fields.value("SCOPE") != "Device";
}

bool PowerSupplyFiles::isOnlineMains(const QMap<QByteArray, QByteArray> &fields)
{
    // ONLINE must parse to exactly 1. A missing or unparseable value counts as offline.
    if (parseInteger(fields.value("ONLINE")) != 1)
        return false;
    const QByteArray type = fields.value("TYPE");
    if (type == "Mains")
        return true;
    // Many laptops charge over USB-C / USB PD and list only that port's supply, not a Mains
    // one; a peripheral's own USB supply is scoped to its device.
    return (type == "USB" || type.startsWith("USB_")) && fields.value("SCOPE") != "Device";
}

QVariantMap PowerSupplyFiles::describe(const Supply &supply)
{
    using Info = SinglePowerSourceInfo;
    const auto &f = supply.fields;
    QVariantMap d;
    const QString model = field(f, "MODEL_NAME");
    // The name is always present: it falls back to the directory name when MODEL_NAME is empty.
    d.insert(QLatin1String(Info::kName), model.isEmpty() ? supply.directory : model);
    const QString serial = field(f, "SERIAL_NUMBER");
    if (!serial.isEmpty())
        d.insert(QLatin1String(Info::kHardwareSerialNumber), serial);
    // Any value other than 0 or 1 leaves presence out.
    if (const auto present = parseInteger(f.value("PRESENT")); present == 0 || present == 1)
        d.insert(QLatin1String(Info::kIsPresent), *present == 1);
    if (f.contains("STATUS")) {
        // Statuses such as Full or Not charging set both flags to false. With no STATUS line,
        // neither key is written.
        const QByteArray status = f.value("STATUS").trimmed();
        d.insert(QLatin1String(Info::kIsCharging), status == "Charging");
        d.insert(QLatin1String(PowerSourceInfoProvider::kIsDischarging), status == "Discharging");
    }
    // Seconds in the kernel, minutes in the description (rounded).
    auto minutes = [](std::optional<std::int64_t> seconds) -> std::optional<std::int64_t> {
        if (!seconds || *seconds < 0 || *seconds > std::numeric_limits<std::int64_t>::max() - 30)
            return std::nullopt;
        return (*seconds + 30) / 60;
    };
    if (const auto m = minutes(parseInteger(f.value("TIME_TO_EMPTY_NOW"))))
        d.insert(QLatin1String(Info::kTimeToEmpty), qint64(*m));
    if (const auto m = minutes(parseInteger(f.value("TIME_TO_FULL_NOW"))))
        d.insert(QLatin1String(Info::kTimeToFullCharge), qint64(*m));
    // Rounds half up: 12345678 µV gives 12345 plus 1 for the remainder of 678, so 12346 mV. A
    // negative reading is omitted.
    if (const auto microvolts = parseInteger(f.value("VOLTAGE_NOW"));
        microvolts && *microvolts >= 0)
        d.insert(QLatin1String(Info::kVoltage),
            qint64(*microvolts / 1000 + (*microvolts % 1000 >= 500 ? 1 : 0)));
    d.insert(QLatin1String(Info::kMaxCapacity), qint64(100));
    // CAPACITY is already a percentage, which is why the maximum is fixed at 100. A reading
    // outside [0, 100] is omitted.
    if (const auto capacity = parseInteger(f.value("CAPACITY"));
        capacity && *capacity >= 0 && *capacity <= 100)
        d.insert(QLatin1String(Info::kCurrentCapacity), qint64(*capacity));
    return d;
}

std::vector<PowerSupplyFiles::Supply> PowerSupplyFiles::read(const QString &root)
{
    std::vector<Supply> supplies;
    const QDir dir(KernelFiles::path(root, "sys/class/power_supply"));
    // Only directories are listed, sorted by name, so the order is the same on every read.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        // Only supplies whose uevent file was read count toward the cap. Unreadable ones are
        // skipped without using up a slot.
        if (int(supplies.size()) >= kMaxSupplies)
            break;
        const QString relative
            = QStringLiteral("sys/class/power_supply/") + name + QStringLiteral("/uevent");
        const auto text = KernelFiles::read(root, QFile::encodeName(relative).constData());
        if (!text)
            continue;
        supplies.push_back({name, parseUevent(*text)});
    }
    return supplies;
}

} // namespace kestrin
