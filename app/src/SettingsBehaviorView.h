#pragma once

#include "app/src/SettingsTabView.h"
#include "engine/src/CursorSettings.h"

#include "Kestrin/foundation/AppDisplayModeHelper.h"

#include <array>

class QCheckBox;
class QComboBox;

namespace kestrin {
class SettingsHotKeyPicker;
}

namespace lumaro {

// The Behavior tab: the hide-and-pulse preview, when the highlight hides and pulses, the global
// hot key, where the application shows itself and starting at login.
class SettingsBehaviorView : public SettingsTabView
{
    Q_OBJECT
public:
    // An entry of a pop-up: its case, its text key and whether the key is in our own table.
    template<typename E>
    struct Option
    {
        E value;
        const char *key;
        bool ownTable;
    };
    static constexpr std::array<Option<HideBehavior>, 3> kHideOptions {{
        {HideBehavior::whenResting, "when_inactive", true},
        {HideBehavior::whenMoving, "when_moving", true},
        {HideBehavior::never, "never", false},
    }};
    static constexpr std::array<Option<PulseBehavior>, 2> kPulseOptions {{
        {PulseBehavior::whenResting, "when_inactive", true},
        {PulseBehavior::never, "never", true},
    }};
    // The dock alone is not offered.
    static constexpr std::array<kestrin::AppDisplayMode, 2> kDisplayModes {
        kestrin::AppDisplayMode::statusBarAndDock, kestrin::AppDisplayMode::statusBarOnly};

    explicit SettingsBehaviorView(
        const SettingsEnvironment &environment, QWidget *parent = nullptr);

    QComboBox *hidePicker() const { return m_hide; }
    QComboBox *pulsePicker() const { return m_pulse; }
    kestrin::SettingsHotKeyPicker *hotKeyPicker() const { return m_hotKey; }
    QComboBox *displayModePicker() const { return m_displayMode; }
    QCheckBox *launchAtLoginCheckBox() const { return m_autostart; }

private:
    QComboBox *m_hide = nullptr;
    QComboBox *m_pulse = nullptr;
    kestrin::SettingsHotKeyPicker *m_hotKey = nullptr;
    QComboBox *m_displayMode = nullptr;
    QCheckBox *m_autostart = nullptr;
};

} // namespace lumaro
