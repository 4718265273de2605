// The kernel's power-supply uevent files, read when the power daemon is not on the bus. What
// parses writes back to the same fields, and a described battery holds only checked figures.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/monitors/PowerSupplyFiles.h"
#include "Kestrin/monitors/SinglePowerSourceInfo.h"

namespace {

using kestrin::PowerSupplyFiles;
using kestrin::SinglePowerSourceInfo;

} // namespace

LUMARO_FUZZ_TARGET(power_supply)
{
    const auto fields = PowerSupplyFiles::parseUevent(input);
    QByteArray written;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        FUZZ_CHECK(!it.key().isEmpty());
        FUZZ_CHECK(!it.key().contains('=') && !it.key().contains('\n'));
        FUZZ_CHECK(!it.value().contains('\n'));
        written += "POWER_SUPPLY_" + it.key() + '=' + it.value() + '\n';
    }
    FUZZ_CHECK_MSG(PowerSupplyFiles::parseUevent(written) == fields, QString::fromUtf8(written));

    const QVariantMap d = PowerSupplyFiles::describe({QStringLiteral("BAT0"), fields});
    const SinglePowerSourceInfo info(d);
    FUZZ_CHECK(info.name().has_value());
    FUZZ_CHECK(info.maxCapacity() == 100);
    if (info.currentCapacity())
        FUZZ_CHECK(*info.currentCapacity() >= 0 && *info.currentCapacity() <= 100);
    if (info.voltage())
        FUZZ_CHECK(*info.voltage() >= 0);
    for (const auto minutes : {info.timeToEmpty(), info.timeToFullCharge()}) {
        if (minutes)
            FUZZ_CHECK(*minutes >= 0);
    }
    const float level = info.batteryLevel();
    FUZZ_CHECK(level >= 0.0f && level <= 1.0f);
    FUZZ_CHECK(!info.batteryLevelText().isEmpty());
    (void)info.timeToEmptyText();
    (void)info.timeToFullChargeText();
    (void)PowerSupplyFiles::isSystemBattery(fields);
    (void)PowerSupplyFiles::isOnlineMains(fields);
    (void)PowerSupplyFiles::isPowerSupplyEvent(input);
}
