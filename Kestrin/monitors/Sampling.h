#pragma once

#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QObject>

#include <functional>

namespace kestrin {

// The repeating timer of a sampling monitor. An interval that is not a positive number of
// seconds is refused with one error line and no timer (a zero interval would spin the main
// thread); the monitor's first sample, taken while it is built, stays published.
platform::TaskId startSampling(platform::Scheduler &scheduler, double interval, QObject *context,
    std::function<void()> sample, const platform::Logger &log);

} // namespace kestrin
