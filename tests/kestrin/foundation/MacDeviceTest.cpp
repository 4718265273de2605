/*
 * Tests MacDevice's reading of device facts. It covers the type from a model identifier and the
 * architecture from a machine name, with their titles and image names. It also covers the model,
 * serial number and graphics name read from files below a root directory passed in. The write
 * helper puts each file under a QTemporaryDir with its parent folders, so a test builds only the
 * sysfs and pci.ids files it needs. The last test reads the running machine's memory.
 */
#include "Kestrin/foundation/MacDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::MacDevice;
using Type = MacDevice::DeviceType;
using Arch = MacDevice::DeviceArchitecture;

namespace {

// Parent folders are made first, because QFile does not create them. The ASSERT returns from this
// helper only, ending the write but not the test.
void write(const QString &root, const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(root + path).absolutePath());
    QFile f(root + path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// Case is ignored: "MACBOOKAIR10,1" is a MacBook like "MacBookPro18,3". A generic "Mac13,1", an
// unrelated name and no model all give Unknown.
TEST(MacDevice, DeviceTypeFromTheModelIdentifier)
{
    struct Case
    {
        std::optional<QString> model;
        Type type;
    } cases[] = {
        {QStringLiteral("MacBookPro18,3"), Type::MacBook},
        {QStringLiteral("MACBOOKAIR10,1"), Type::MacBook},
        {QStringLiteral("Macmini9,1"), Type::MacMini},
        {QStringLiteral("iMac21,1"), Type::iMac},
        {QStringLiteral("Mac13,1"), Type::Unknown},
        {QStringLiteral("ThinkPad X1 Carbon"), Type::Unknown},
        {std::nullopt, Type::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MacDevice::deviceType(c.model), c.type)
            << c.model.value_or(QStringLiteral("-")).toStdString();
}

TEST(MacDevice, ArchitectureFromTheMachineName)
{
    // Both spellings of 64-bit ARM map to silicon, and both 32- and 64-bit x86 names map to intel.
    EXPECT_EQ(MacDevice::architecture(QStringLiteral("arm64")), Arch::silicon);
    EXPECT_EQ(MacDevice::architecture(QStringLiteral("aarch64")), Arch::silicon);
    EXPECT_EQ(MacDevice::architecture(QStringLiteral("x86_64")), Arch::intel);
    EXPECT_EQ(MacDevice::architecture(QStringLiteral("i386")), Arch::intel);
    EXPECT_EQ(MacDevice::architecture(QStringLiteral("i686")), Arch::intel);
    EXPECT_EQ(MacDevice::architecture(QStringLiteral("riscv64")), Arch::unknown);
    EXPECT_EQ(MacDevice::title(Arch::unknown), QStringLiteral("Unkown"));
    EXPECT_EQ(MacDevice::title(Arch::silicon), QStringLiteral("Apple silicon"));
    EXPECT_EQ(MacDevice::systemImageName(Type::MacBook), QStringLiteral("laptopcomputer"));
    EXPECT_EQ(MacDevice::systemImageName(Type::Unknown), QStringLiteral("display"));
    // With no name passed, the running machine is read, which must be x86 or ARM.
    EXPECT_NE(MacDevice::architecture(), Arch::unknown) << "this machine is x86 or ARM";
}

TEST(MacDevice, ReadsFirmwareTextsAndSkipsPlaceholders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // With no files present, both readers give nothing.
    EXPECT_FALSE(MacDevice::modelIdentifier(root));
    EXPECT_FALSE(MacDevice::serialNumber(root));

    // A device-tree model ends with the zero the firmware stores.
    write(root, QStringLiteral("/sys/firmware/devicetree/base/model"),
        QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    // The 31 bytes are the 30 characters plus the trailing zero, which is dropped from the result.
    EXPECT_EQ(MacDevice::modelIdentifier(root), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));

    write(root, QStringLiteral("/sys/class/dmi/id/product_name"), "To Be Filled By O.E.M.\n");
    // A DMI placeholder name is skipped, so the device-tree model still answers. A real DMI name
    // then takes precedence.
    EXPECT_EQ(MacDevice::modelIdentifier(root), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));
    write(root, QStringLiteral("/sys/class/dmi/id/product_name"), "MacBookPro16,1\n");
    EXPECT_EQ(MacDevice::modelIdentifier(root), QStringLiteral("MacBookPro16,1"));

    write(root, QStringLiteral("/sys/class/dmi/id/product_serial"), "C02ABC123\n");
    // The trailing newline is trimmed from the serial number.
    EXPECT_EQ(MacDevice::serialNumber(root), QStringLiteral("C02ABC123"));
}

// Without a database, the name is the DRIVER value from uevent. With pci.ids, the vendor name and
// device name are joined. Only the vendor's 9a49 line matches; the 9a40 line, the two-tab
// subsystem line and the next vendor are passed over.
TEST(MacDevice, GraphicsNameFromThePciDatabaseOrTheDriver)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    EXPECT_FALSE(MacDevice::gpuName(root));
    const QString device = QStringLiteral("/sys/class/drm/card0/device");
    write(root, device + QStringLiteral("/vendor"), "0x8086\n");
    write(root, device + QStringLiteral("/device"), "0x9a49\n");
    write(root, device + QStringLiteral("/uevent"), "DRIVER=i915\nPCI_CLASS=30000\n");
    QDir().mkpath(root + QStringLiteral("/sys/class/drm/card0-eDP-1"));
    EXPECT_EQ(MacDevice::gpuName(root), QStringLiteral("i915"));

    write(root, QStringLiteral("/usr/share/misc/pci.ids"),
        "# comment\n8086  Intel Corporation\n\t9a40  Other\n\t9a49  TigerLake-LP GT2 [Iris Xe "
        "Graphics]\n"
        "\t\t1028 0a1f  subsystem\n8087  Intel Corporation\n");
    EXPECT_EQ(MacDevice::gpuName(root),
        QStringLiteral("Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]"));
}

// Vendor and device IDs stay fixed while each case swaps the uevent and database contents.
TEST(MacDevice, GraphicsNamesAreOneCleanLineOrNothing)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString device = QStringLiteral("/sys/class/drm/card0/device");
    const QString database = QStringLiteral("/usr/share/misc/pci.ids");
    write(root, device + QStringLiteral("/vendor"), "0x8086\n");
    write(root, device + QStringLiteral("/device"), "0x9a49\n");

    struct Case
    {
        QByteArray uevent;
        QByteArray pciIds;
        std::optional<QString> name;
    };
    // Trailing blanks are trimmed from the driver, and a blank driver gives nothing. A database
    // line holding zero bytes is no name, so the driver answers. A nameless vendor leaves the
    // device name alone, and a nameless device leaves the vendor name alone.
    const Case cases[] = {
        // Blanks after the driver's name, or a driver line with nothing but blanks.
        {"DRIVER=i915 \t\nPCI_CLASS=30000\n", {}, QStringLiteral("i915")},
        {"DRIVER=   \nPCI_CLASS=30000\n", {}, std::nullopt},
        // A damaged database line with zeros is no name; the driver still tells the family.
        {"DRIVER=i915\n", QByteArray("8086  Intel Corp\0\0ora\n\t9a49  GT2\n", 33),
            QStringLiteral("i915")},
        // A vendor without a name, a device without a name.
        {{}, "8086\n\t9a49  TigerLake GT2\n", QStringLiteral("TigerLake GT2")},
        {{}, "8086  Intel Corporation\n\t9a49  \n", QStringLiteral("Intel Corporation")},
    };
    // Both files are removed first, so a previous case cannot leak in. An empty field leaves that
    // file absent.
    for (const Case &c : cases) {
        QFile::remove(root + device + QStringLiteral("/uevent"));
        QFile::remove(root + database);
        if (!c.uevent.isEmpty())
            write(root, device + QStringLiteral("/uevent"), c.uevent);
        if (!c.pciIds.isEmpty())
            write(root, database, c.pciIds);
        EXPECT_EQ(MacDevice::gpuName(root), c.name)
            << c.uevent.constData() << '|' << c.pciIds.constData();
    }
}

// Only a lower bound is checked: more than 64 MiB.
TEST(MacDevice, PhysicalMemoryIsKnown)
{
    const auto memory = MacDevice::physicalMemory();
    ASSERT_TRUE(memory);
    EXPECT_GT(*memory, 64LL * 1024 * 1024);
}
