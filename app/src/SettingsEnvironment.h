#pragma once

namespace platform {
class Animator;
class NotificationCenter;
class ScreenCapture;
class Scheduler;
} // namespace platform
namespace sonvel {
class SoundEffectPlayer;
}
namespace ambrel {
class AppStoreHelper;
}

namespace lumaro {

class CursorModel;
class SettingsController;

// What the settings window and its tabs are handed. The model and controller are required; the
// others may be null (no sounds, no review prompt, no capture: capture counts as unavailable).
struct SettingsEnvironment
{
    CursorModel *model = nullptr;
    SettingsController *controller = nullptr;
    platform::Scheduler *scheduler = nullptr;
    platform::Animator *animator = nullptr;
    platform::NotificationCenter *notifications = nullptr;
    const sonvel::SoundEffectPlayer *sounds = nullptr;
    ambrel::AppStoreHelper *storeHelper = nullptr;
    platform::ScreenCapture *capture = nullptr;
};

} // namespace lumaro
