#include "Kestrin/foundation/MacDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::MacDevice;
using Type = MacDevice::DeviceType;
using Arch = MacDevice::DeviceArchitecture;

namespace {

void write(const QString &root, const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(root + path).absolutePath());
    QFile f(root + path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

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
    EXPECT_NE(MacDevice::architecture(), Arch::unknown) << "this machine is x86 or ARM";
}

TEST(MacDevice, ReadsFirmwareTextsAndSkipsPlaceholders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    EXPECT_FALSE(MacDevice::modelIdentifier(root));
    EXPECT_FALSE(MacDevice::serialNumber(root));

    // A device-tree model ends with the zero the firmware stores.
    write(root, QStringLiteral("/sys/firmware/devicetree/base/model"),
        QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    EXPECT_EQ(MacDevice::modelIdentifier(root), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));

    write(root, QStringLiteral("/sys/class/dmi/id/product_name"), "To Be Filled By O.E.M.\n");
    EXPECT_EQ(MacDevice::modelIdentifier(root), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));
    write(root, QStringLiteral("/sys/class/dmi/id/product_name"), "MacBookPro16,1\n");
    EXPECT_EQ(MacDevice::modelIdentifier(root), QStringLiteral("MacBookPro16,1"));

    write(root, QStringLiteral("/sys/class/dmi/id/product_serial"), "C02ABC123\n");
    EXPECT_EQ(MacDevice::serialNumber(root), QStringLiteral("C02ABC123"));
}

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

TEST(MacDevice, PhysicalMemoryIsKnown)
{
    const auto memory = MacDevice::physicalMemory();
    ASSERT_TRUE(memory);
    EXPECT_GT(*memory, 64LL * 1024 * 1024);
}
