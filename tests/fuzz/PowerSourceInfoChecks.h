#pragma once

#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/monitors/SinglePowerSourceInfo.h"

namespace lumaro::fuzz {

// What any described power source must show, wherever its description came from: whole
// percentages, no negative voltage or time, a level between empty and full, and its texts.
inline void checkPowerSourceInfo(const kestrin::SinglePowerSourceInfo &info)
{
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
}

} // namespace lumaro::fuzz
