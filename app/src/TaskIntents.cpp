/*
 * Maps response codes to and from their raw numbers through the kTaskIntentResponseCodes table,
 * and answers the three intents from the stored enabled flag.
 */
#include "app/src/TaskIntents.h"

#include "engine/src/Model.h"

#include "platform/NotificationCenter.h"

namespace lumaro {

std::optional<TaskIntentResponseCode> taskIntentResponseCodeFromRaw(long long raw)
{
    // A linear search of the table: 4 gives success, while 7 or -1 give nothing.
    for (const auto &entry : kTaskIntentResponseCodes)
        if (entry.rawValue == raw)
            return entry.code;
    return std::nullopt;
}

int rawValue(TaskIntentResponseCode code)
{
    for (const auto &entry : kTaskIntentResponseCodes)
        if (entry.code == code)
            return entry.rawValue;
    // Gives 0, unspecified's number, for a code not in the table.
    return 0;
}

TaskIntents::TaskIntents(
    platform::NotificationCenter &notifications, const platform::UserDefaults &defaults)
    : m_notifications(notifications), m_defaults(defaults)
{
}

TaskIntentResponse TaskIntents::handleGetStateTask() const
{
    return {TaskIntentResponseCode::success, CursorModel::loadIsEnabled(m_defaults)};
}

TaskIntentResponse TaskIntents::handleTurnOnTask()
{
    // Posting comes before reading the flag, so the answer reflects what the observer did; the
    // result is success only if the flag is now set.
    m_notifications.post(CursorModel::kTurnOnIntentReceived);
    const bool enabled = CursorModel::loadIsEnabled(m_defaults);
    return {enabled ? TaskIntentResponseCode::success : TaskIntentResponseCode::failure, enabled};
}

TaskIntentResponse TaskIntents::handleTurnOffTask()
{
    m_notifications.post(CursorModel::kTurnOffIntentReceived);
    // Here the flag must now be clear for success.
    const bool enabled = CursorModel::loadIsEnabled(m_defaults);
    return {enabled ? TaskIntentResponseCode::failure : TaskIntentResponseCode::success, enabled};
}

} // namespace lumaro
