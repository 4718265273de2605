#pragma once

#include "app/src/SettingsTabView.h"
#include "engine/src/CursorSettings.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kestrin {
class HelpButton;
}

namespace lumaro {

class KeyCapButton;
class PopoverWindow;

// The Magnifier tab: the magnifier preview, the lens settings, the key held to magnify with the
// switch that turns the magnifier off, and whether screen capture works here, with the way to
// the capture tutorial.
class SettingsMagnifierView : public SettingsTabView
{
    Q_OBJECT
public:
    struct KeyCap
    {
        const char *nameKey; // common table
        const char *imageName;
        ModifierKey key; // selected by, and written on press
    };
    // Super stands in for Fn on this desktop.
    static constexpr std::array<KeyCap, 3> kKeyCaps {{
        {"key_function", "keyFunction", ModifierKey::function},
        {"key_control", "keyControl", ModifierKey::controlLeft},
        {"key_option", "keyOption", ModifierKey::optionLeft},
    }};
    static constexpr float kKeySoundVolume = 0.5f;
    static constexpr double kPrivacyPaneDelay = 0.5;
    static constexpr double kTutorialDelay = 1.0;
    static constexpr int kTutorialInitialStep = 2;

    explicit SettingsMagnifierView(
        const SettingsEnvironment &environment, QWidget *parent = nullptr);
    ~SettingsMagnifierView() override;

    QComboBox *sizePicker() const { return m_size; }
    QComboBox *scalePicker() const { return m_scale; }
    QComboBox *qualityPicker() const { return m_quality; }
    KeyCapButton *keyCap(std::size_t index) const { return m_caps[index]; }
    QCheckBox *disableCheckBox() const { return m_disable; }
    QLabel *statusLabel() const { return m_statusText; }
    QPushButton *systemSettingsButton() const { return m_systemSettings; }
    kestrin::HelpButton *helpButton() const { return m_help; }

    // Whether a cap's popover is shown.
    bool presentsKeyPopover(std::size_t index) const;
    PopoverWindow *tutorialPopover() const;

    // The popover's texts: with the key name in bold (Markdown), and the plain tooltip.
    static QString keyPopoverMarkdown(const QString &keyName);
    static QString keyTooltip(const QString &keyName);
    // Whether screen capture works, read afresh.
    bool captureAllowed() const;
    // Reads capture availability again and redraws the status line.
    void refreshStatus();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void pressCap(std::size_t index);
    void showKeyPopover(std::size_t index);
    void closeKeyPopover(std::size_t index);
    void refreshCaps();
    void refreshEnabled();
    void openSystemSettings();
    void presentTutorial(bool presents);

    QComboBox *m_size = nullptr;
    QComboBox *m_scale = nullptr;
    QComboBox *m_quality = nullptr;
    QWidget *m_lensControls = nullptr;
    std::array<KeyCapButton *, 3> m_caps {};
    std::array<QPointer<PopoverWindow>, 3> m_keyPopovers {};
    QCheckBox *m_disable = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_statusText = nullptr;
    QPushButton *m_systemSettings = nullptr;
    kestrin::HelpButton *m_help = nullptr;
    QPointer<PopoverWindow> m_tutorial;
    bool m_closingTutorial = false;
};

} // namespace lumaro
