#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin {

// What kind of machine the program runs on, read afresh on every call (nothing is cached).
// Linux sources: the firmware's product name (DMI, or the device tree's model on ARM boards),
// uname's machine field, the DRM devices and the memory size. The serial number is personal
// and is never logged.
struct MacDevice
{
    enum class DeviceType { Unknown, MacBook, MacMini, iMac };
    enum class DeviceArchitecture { unknown, intel, silicon };

    static constexpr std::array<std::pair<DeviceType, std::string_view>, 4> kSystemImageNames {{
        {DeviceType::Unknown, "display"},
        {DeviceType::MacBook, "laptopcomputer"},
        {DeviceType::MacMini, "macmini"},
        {DeviceType::iMac, "desktopcomputer"},
    }};
    static constexpr std::array<std::pair<DeviceArchitecture, std::string_view>, 3> kTitles {{
        {DeviceArchitecture::unknown, "Unkown"},
        {DeviceArchitecture::intel, "Intel"},
        {DeviceArchitecture::silicon, "Apple silicon"},
    }};

    static QString systemImageName(DeviceType type);
    static QString title(DeviceArchitecture architecture);

    static std::optional<QString> modelIdentifier();
    static DeviceType deviceType();
    static DeviceArchitecture architecture();
    static std::optional<QString> serialNumber();
    static std::optional<QString> gpuName();
    static std::optional<std::int64_t> physicalMemory();

    // The decisions behind the answers, and the readers with the file-system root as argument
    // so that tests can hand in a prepared tree.
    static DeviceType deviceType(const std::optional<QString> &modelIdentifier);
    static DeviceArchitecture architecture(const QString &machine);
    static std::optional<QString> modelIdentifier(const QString &root);
    static std::optional<QString> serialNumber(const QString &root);
    static std::optional<QString> gpuName(const QString &root);
};

} // namespace kestrin
