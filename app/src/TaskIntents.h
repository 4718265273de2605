#pragma once

#include <array>
#include <optional>

namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

namespace lumaro {

// The response codes of the get-state, turn-on and turn-off intents, in the intents
// framework's numbering; the handlers answer only success and failure.
enum class TaskIntentResponseCode {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};

struct TaskIntentResponseCodeEntry
{
    TaskIntentResponseCode code;
    int rawValue;
};
inline constexpr std::array<TaskIntentResponseCodeEntry, 7> kTaskIntentResponseCodes {{
    {TaskIntentResponseCode::unspecified, 0},
    {TaskIntentResponseCode::ready, 1},
    {TaskIntentResponseCode::continueInApp, 2},
    {TaskIntentResponseCode::inProgress, 3},
    {TaskIntentResponseCode::success, 4},
    {TaskIntentResponseCode::failure, 5},
    {TaskIntentResponseCode::failureRequiringAppLaunch, 6},
}};

std::optional<TaskIntentResponseCode> taskIntentResponseCodeFromRaw(long long rawValue);
int rawValue(TaskIntentResponseCode code);

struct TaskIntentResponse
{
    TaskIntentResponseCode code = TaskIntentResponseCode::unspecified;
    bool isEnabled = false;
};

// The three intents' handlers. Turning on and off only posts the notification the highlight
// model observes (synchronously, so its change is saved first) and then reports the stored flag.
// Main thread only.
class TaskIntents
{
public:
    TaskIntents(
        platform::NotificationCenter &notifications, const platform::UserDefaults &defaults);

    TaskIntentResponse handleGetStateTask() const;
    TaskIntentResponse handleTurnOnTask();
    TaskIntentResponse handleTurnOffTask();

private:
    platform::NotificationCenter &m_notifications;
    const platform::UserDefaults &m_defaults;
};

} // namespace lumaro
