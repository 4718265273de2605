/*
 * Trailing-edge debouncing through a Scheduler. The debouncer and every debounced closure share
 * one State: the closures hold it weakly, the debouncer strongly. Each call of a closure cancels
 * the queued run and queues a new one under the state's mutex. The queued run takes the run lock
 * for as long as the action runs, while the destructor takes the run lock and then the mutex,
 * marks the state dead and cancels the queued run, so it waits for a running action to finish.
 */
#include "Kestrin/foundation/Debouncer.h"

#include <mutex>

namespace kestrin {

struct Debouncer::State
{
    // `run` is held while the action runs, so the destructor can wait for it; recursive so that an
    // action may release its own debouncer.
    std::recursive_mutex run;
    // Guards alive and workItem; it is never held while the action runs, so an action may call its
    // own debounced closure without deadlocking.
    mutable std::mutex mutex;
    bool alive = true;
    double delay = 0;
    platform::Scheduler *queue = nullptr;
    platform::TaskId workItem = 0;
};

Debouncer::Debouncer(double delay, platform::Scheduler *queue) : m_state(std::make_shared<State>())
{
    m_state->delay = delay;
    m_state->queue = queue;
}

Debouncer::~Debouncer()
{
    // The run lock is taken before the mutex, in the same order as the queued run, so the two
    // cannot wait on each other.
    std::lock_guard run(m_state->run);
    std::lock_guard lock(m_state->mutex);
    m_state->alive = false;
    m_state->queue->cancel(m_state->workItem);
    m_state->workItem = 0;
}

double Debouncer::delay() const
{
    return m_state->delay;
}

bool Debouncer::isPending() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->workItem != 0 && m_state->queue->isPending(m_state->workItem);
}

std::function<void()> Debouncer::debounced(std::function<void()> action)
{
    // The action is shared between all runs this closure queues instead of being copied into each
    // one.
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    return [weak = std::weak_ptr<State>(m_state), shared] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        std::lock_guard lock(state->mutex);
        if (!state->alive)
            return;
        state->queue->cancel(state->workItem);
        // The queued run holds only the weak reference, so a pending run keeps the state alive
        // only while it executes.
        state->workItem = state->queue->after(state->delay, nullptr, [weak, shared] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            std::lock_guard run(state->run);
            {
                // The mutex is released before the action runs; alive is checked under it because
                // the destructor may have run since the run was queued.
                std::lock_guard lock(state->mutex);
                if (!state->alive)
                    return;
            }
            (*shared)();
        });
    };
}

} // namespace kestrin
