/*
 * Coalesces closures so that only the most recent one runs after the delay; each enqueue replaces
 * whatever was pending.
 */
#include "Kestrin/foundation/Queuer.h"

namespace kestrin {

Queuer::Queuer(platform::Scheduler *scheduler, double delay, QObject *context)
    : m_scheduler(scheduler), m_delay(delay), m_context(context), m_hasContext(context != nullptr)
{
}

void Queuer::enqueue(std::function<void()> work)
{
    // Cancel before scheduling, so that at most one closure is ever queued.
    m_scheduler->cancel(m_workItem);
    m_workItem = 0;
    // A context that was given but has since been destroyed schedules nothing, and isPending()
    // then reports false.
    if (m_hasContext && !m_context)
        return;
    m_workItem = m_scheduler->after(m_delay, m_context.data(), std::move(work));
}

bool Queuer::isPending() const
{
    return m_workItem != 0 && m_scheduler->isPending(m_workItem);
}

} // namespace kestrin
