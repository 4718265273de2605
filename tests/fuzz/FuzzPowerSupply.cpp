// The kernel's power-supply uevent files, read when the power daemon is not on the bus. What
// parses writes back to the same fields, and a described battery holds only checked figures.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/PowerSourceInfoChecks.h"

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
    lumaro::fuzz::checkPowerSourceInfo(info);
    (void)PowerSupplyFiles::isSystemBattery(fields);
    (void)PowerSupplyFiles::isOnlineMains(fields);
    (void)PowerSupplyFiles::isPowerSupplyEvent(input);
}
