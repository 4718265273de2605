/*
 * Real clocks: the local wall time from Qt, and steady_clock seconds from its own epoch for
 * deadlines.
 */
#include "platform/Clock.h"

#include <chrono>

namespace platform {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

double SystemClock::monotonic() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace platform
