/*
 * Reads what kind of machine this is from Linux sources: the firmware product name and serial
 * under sysfs or the device tree, uname's machine name, the DRM card devices together with the PCI
 * id database, and sysconf's page counts. Each reader that takes a root puts it in front of every
 * path, so the parameterless versions pass an empty root and read the live system. Text readers
 * strip a trailing zero byte and whitespace, and firstReal skips firmware placeholders, so a model
 * or serial is either a real value or nothing. Separate pure functions map the model text to a
 * device type and the machine name to an architecture.
 */
#include "Kestrin/foundation/MacDevice.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/utsname.h>
#include <unistd.h>

namespace kestrin {

namespace {

// A firmware text: may end with the zero the firmware stores and a line feed.
std::optional<QString> readText(const QString &path)
{
    // Only the first 4096 bytes are read. A missing or unreadable file gives nothing, and so does
    // a file that holds only a zero byte or whitespace.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.read(4096);
    // Device-tree strings end in a zero byte. Cutting there drops it and anything after it, so
    // "Board X\0" becomes "Board X".
    const int zero = data.indexOf('\0');
    if (zero >= 0)
        data.truncate(zero);
    const QString text = QString::fromUtf8(data).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Placeholders that firmware writes where the maker left a field empty.
bool isPlaceholder(const QString &text)
{
    // The whole trimmed text is compared without regard to case, so "none" matches but "None yet"
    // does not.
    static const char *const kPlaceholders[] = {"To Be Filled By O.E.M.", "Default string",
        "System Product Name", "None", "Not Specified", "0123456789"};
    for (const char *p : kPlaceholders) {
        if (text.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QString> firstReal(const QString &root, std::initializer_list<const char *> paths)
{
    // Paths are tried in order and the first real value wins. When the DMI name is missing or a
    // placeholder, the device-tree model is read next.
    for (const char *p : paths) {
        const auto text = readText(root + QLatin1String(p));
        if (text && !isPlaceholder(*text))
            return text;
    }
    return std::nullopt;
}

// The device name from the PCI id database, when one is installed.
std::optional<QString> pciDeviceName(
    const QString &root, const QString &vendor, const QString &device)
{
    // Both usual install locations are tried in order. A file that exists but lacks the vendor or
    // the device moves the search on to the next file.
    for (const char *db : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        QFile file(root + QLatin1String(db));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        bool inVendor = false;
        QString vendorName;
        while (!file.atEnd()) {
            const QByteArray raw = file.readLine();
            // The database is text: a line with zeros in it is damaged, and no name.
            if (raw.startsWith('#') || raw.trimmed().isEmpty() || raw.contains('\0'))
                continue;
            // Vendor lines start in column 0 with four hex digits. Device lines start with one tab
            // and subsystem lines with two; the column-1 tab check skips subsystem lines.
            if (raw.at(0) != '\t') {
                // The vendor's section has ended without the device, so nothing later in this file
                // can match.
                if (inVendor)
                    break;
                // The line's id is lower-cased before comparison; the caller has already
                // lower-cased its own ids.
                inVendor = raw.left(4).toLower() == vendor.toLatin1();
                if (inVendor)
                    vendorName = QString::fromUtf8(raw.mid(4)).trimmed();
            } else if (inVendor && raw.size() > 5 && raw.at(1) != '\t'
                && raw.mid(1, 4).toLower() == device.toLatin1()) {
                // Joins the vendor's name and the device's name with a space. A vendor line "1a2b
                // Vendor" and a device line "\t3c4d  Chip" give "Vendor Chip".
                const QString name
                    = (vendorName + QLatin1Char(' ') + QString::fromUtf8(raw.mid(5)).trimmed())
                          .trimmed();
                return name.isEmpty() ? std::nullopt : std::optional(name);
            }
        }
    }
    return std::nullopt;
}

} // namespace

QString MacDevice::systemImageName(DeviceType type)
{
    for (const auto &[t, name] : kSystemImageNames) {
        if (t == type)
            return QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    return {};
}

QString MacDevice::title(DeviceArchitecture architecture)
{
    for (const auto &[a, text] : kTitles) {
        if (a == architecture)
            return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    return {};
}

MacDevice::DeviceType MacDevice::deviceType(const std::optional<QString> &modelIdentifier)
{
    if (!modelIdentifier)
        return DeviceType::Unknown;
    const QString lower = modelIdentifier->toLower();
    // The checks run in this order, so an identifier that contains both "macbook" and "imac"
    // counts as a MacBook.
    if (lower.contains(QLatin1String("macbook")))
        return DeviceType::MacBook;
    if (lower.contains(QLatin1String("macmini")))
        return DeviceType::MacMini;
    if (lower.contains(QLatin1String("imac")))
        return DeviceType::iMac;
    return DeviceType::Unknown;
}

// Names are compared exactly and with case, so "armv7l" and "AMD64" both come back unknown.
MacDevice::DeviceArchitecture MacDevice::architecture(const QString &machine)
{
    // Linux names the 64-bit ARM machine "aarch64" and 32-bit x86 "i686" (and kin).
    if (machine == QLatin1String("arm64") || machine == QLatin1String("aarch64"))
        return DeviceArchitecture::silicon;
    if (machine == QLatin1String("x86_64") || machine == QLatin1String("i386")
        || machine == QLatin1String("i486") || machine == QLatin1String("i586")
        || machine == QLatin1String("i686"))
        return DeviceArchitecture::intel;
    return DeviceArchitecture::unknown;
}

std::optional<QString> MacDevice::modelIdentifier(const QString &root)
{
    return firstReal(root,
        {"/sys/class/dmi/id/product_name", "/sys/firmware/devicetree/base/model",
            "/proc/device-tree/model"});
}

std::optional<QString> MacDevice::serialNumber(const QString &root)
{
    // Readable only with privileges on most systems; absent otherwise.
    return firstReal(
        root, {"/sys/class/dmi/id/product_serial", "/sys/firmware/devicetree/base/serial-number"});
}

std::optional<QString> MacDevice::gpuName(const QString &root)
{
    const QDir drm(root + QStringLiteral("/sys/class/drm"));
    QStringList cards = drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::System);
    // Connector entries such as "card0-HDMI-A-1" contain a dash and are dropped, which leaves the
    // cards themselves.
    cards.erase(std::remove_if(cards.begin(), cards.end(),
                    [](const QString &c) { return c.contains(QLatin1Char('-')); }),
        cards.end());
    // Sorted so that card0 is tried before card1. Plain text order also puts card10 before card2.
    cards.sort();
    for (const QString &card : cards) {
        const QString device = drm.filePath(card) + QStringLiteral("/device");
        const auto vendorId = readText(device + QStringLiteral("/vendor"));
        const auto deviceId = readText(device + QStringLiteral("/device"));
        // A database lookup needs both ids. Without them the card falls through to its driver
        // name.
        if (vendorId && deviceId) {
            const QString v = vendorId->mid(2).toLower(); // "0x8086"
            const QString d = deviceId->mid(2).toLower();
            // The first card with a PCI name ends the search.
            if (auto name = pciDeviceName(root, v, d))
                return name;
        }
        // Without a PCI name, the kernel driver's name still tells the graphics family.
        if (const auto uevent = readText(device + QStringLiteral("/uevent"))) {
            for (const QString &line : uevent->split(QLatin1Char('\n'))) {
                // mid(7) is the text after "DRIVER=". It is returned only when the line begins
                // with that key, so "DRIVER=xyz" gives "xyz".
                const QString driver = line.mid(7).trimmed();
                if (line.startsWith(QLatin1String("DRIVER=")) && !driver.isEmpty())
                    return driver;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> MacDevice::modelIdentifier()
{
    // With an empty root each path stays absolute and names the live system.
    return modelIdentifier(QString());
}

MacDevice::DeviceType MacDevice::deviceType()
{
    return deviceType(modelIdentifier());
}

MacDevice::DeviceArchitecture MacDevice::architecture()
{
    // Zero-initialised. If uname fails, the result is unknown without the struct being read.
    utsname name {};
    if (uname(&name) != 0)
        return DeviceArchitecture::unknown;
    return architecture(QString::fromLatin1(name.machine));
}

std::optional<QString> MacDevice::serialNumber()
{
    return serialNumber(QString());
}

std::optional<QString> MacDevice::gpuName()
{
    return gpuName(QString());
}

std::optional<std::int64_t> MacDevice::physicalMemory()
{
    // Memory is pages times page size, in 64 bits: 4194304 pages of 4096 bytes give 17179869184
    // bytes. A -1 or 0 from sysconf gives nothing.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::nullopt;
    return std::int64_t(pages) * std::int64_t(pageSize);
}

} // namespace kestrin
