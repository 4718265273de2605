#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <memory>

namespace kestrin {

// At most one pending run on a given queue. A call while a run is pending is dropped; otherwise
// the action runs at once (asynchronously) when more than `delay` seconds have passed since the
// last run (or since creation), else a full `delay` later. All closures handed out by one
// throttler share its pending run. Thread-safe like Debouncer; a closure holds the throttler
// weakly, and nothing runs once the throttler is gone.
class Throttler
{
public:
    Throttler(double delay, platform::Scheduler *queue);
    ~Throttler();
    Throttler(const Throttler &) = delete;
    Throttler &operator=(const Throttler &) = delete;

    double delay() const;
    bool isPending() const;
    // Monotonic seconds of the queue's clock: the last run, or the creation.
    double lastFireDate() const;
    std::function<void()> throttled(std::function<void()> action);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrin
