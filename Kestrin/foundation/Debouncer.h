#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <memory>

namespace kestrin {

// Trailing-edge debounce on a given queue (the main queue's scheduler or a platform::WorkerQueue):
// each call of a debounced closure cancels the pending run and schedules the action `delay`
// seconds later. The closures may be called from any thread; the debouncer's state is guarded.
// A debounced closure holds the debouncer weakly: once the debouncer is gone, calling it does
// nothing and no pending run starts. Destroying the debouncer waits for a run in progress.
class Debouncer
{
public:
    Debouncer(double delay, platform::Scheduler *queue);
    ~Debouncer();
    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    double delay() const;
    bool isPending() const;
    std::function<void()> debounced(std::function<void()> action);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrin
