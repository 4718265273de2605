#pragma once

#include <QDateTime>

namespace platform {

// "Now", injectable: wall time for dates that are stored or shown, monotonic seconds for
// deadlines (setting the wall clock back must not stretch a delay).
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual double monotonic() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    double monotonic() const override;
};

} // namespace platform
