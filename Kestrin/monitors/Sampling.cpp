/*
 * Starts a monitor's repeating sample on the scheduler, or logs one error and returns task id 0
 * when the interval is NaN, infinite, zero or negative.
 */
#include "Kestrin/monitors/Sampling.h"

#include <cmath>

namespace kestrin {

platform::TaskId startSampling(platform::Scheduler &scheduler, double interval, QObject *context,
    std::function<void()> sample, const platform::Logger &log)
{
    if (!std::isfinite(interval) || interval <= 0) {
        log.error("Refused update interval %f: it must be a positive number of seconds.", interval);
        return 0;
    }
    return scheduler.every(interval, context, std::move(sample));
}

} // namespace kestrin
