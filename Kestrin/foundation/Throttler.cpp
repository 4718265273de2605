/*
 * Queues at most one run of an action at a time and spaces runs by the delay. The throttler and
 * its closures share one State, which closures and queued items hold only weakly.
 */
#include "Kestrin/foundation/Throttler.h"

#include <mutex>

namespace kestrin {

struct Throttler::State
{
    // Held across each run and by the destructor, so destruction waits for a run in progress. It
    // is recursive so an action may destroy its own throttler on the same thread.
    std::recursive_mutex run;
    mutable std::mutex mutex;
    bool alive = true;
    double delay = 0;
    platform::Scheduler *queue = nullptr;
    platform::TaskId workItem = 0;
    double lastFireDate = 0;
};

Throttler::Throttler(double delay, platform::Scheduler *queue) : m_state(std::make_shared<State>())
{
    m_state->delay = delay;
    m_state->queue = queue;
    m_state->lastFireDate = queue->clock().monotonic();
}

Throttler::~Throttler()
{
    std::lock_guard run(m_state->run);
    std::lock_guard lock(m_state->mutex);
    m_state->alive = false;
    m_state->queue->cancel(m_state->workItem);
    m_state->workItem = 0;
}

double Throttler::delay() const
{
    return m_state->delay;
}

bool Throttler::isPending() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->workItem != 0;
}

double Throttler::lastFireDate() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lastFireDate;
}

std::function<void()> Throttler::throttled(std::function<void()> action)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    return [weak = std::weak_ptr<State>(m_state), shared] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        std::lock_guard lock(state->mutex);
        if (!state->alive || state->workItem != 0)
            return;
        auto item = [weak, shared] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            std::lock_guard run(state->run);
            {
                std::lock_guard lock(state->mutex);
                if (!state->alive)
                    return;
                // Both are recorded before the action runs, so a call made from inside the action
                // schedules a new run instead of being dropped.
                state->lastFireDate = state->queue->clock().monotonic();
                state->workItem = 0;
            }
            (*shared)();
        };
        // The wait is the full delay, not the remainder. With delay 2 and the last run at 10, a
        // call at 11 runs at 13, and a call at 13 runs at once.
        const double elapsed = state->queue->clock().monotonic() - state->lastFireDate;
        if (elapsed > state->delay)
            state->workItem = state->queue->async(nullptr, std::move(item));
        else
            state->workItem = state->queue->after(state->delay, nullptr, std::move(item));
    };
}

} // namespace kestrin
