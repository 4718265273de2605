/*
 * Builds the Behavior tab: a hide-and-pulse preview canvas, then three form sections. The first
 * holds the hide and pulse pickers, made from the option tables in the header. The second holds
 * the hot-key picker on the model's hot-key helper model, and the third the display-mode picker
 * and the launch-at-login checkbox. Pickers are bound to the `CursorModel` through
 * `makeSettingsPicker`. The autostart box is wired by hand because the model may not keep the
 * value it is given.
 */
#include "app/src/SettingsBehaviorView.h"

#include "app/src/SettingsForm.h"
#include "app/src/SettingsPicker.h"
#include "app/src/SettingsPreviewCanvasView.h"
#include "app/src/SettingsTexts.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/hotkeymodel/SettingsHotKeyPicker.h"

#include <QCheckBox>
#include <QGridLayout>

namespace lumaro {

namespace {

template<typename E, std::size_t N>
std::vector<PickerOption<E>> pickerOptions(
    const std::array<SettingsBehaviorView::Option<E>, N> &table)
{
    // Keeps the table's order. Each text is looked up by key in the table its flag names: `never`
    // in `kHideOptions` comes from the common table, the other entries from the tab's own.
    std::vector<PickerOption<E>> options;
    for (const auto &entry : table)
        options.push_back({entry.value, SettingsTexts::text(entry.key, entry.ownTable)});
    return options;
}

} // namespace

SettingsBehaviorView::SettingsBehaviorView(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsTabView(environment, parent)
{
    CursorModel &model = *m_env.model;
    auto *canvas = new SettingsPreviewCanvasView(
        SettingsPreviewCanvasView::DemoType::hidePulseDemo, m_env, this);
    canvas->setToolTip(SettingsTexts::common("behavior_preview"));
    auto *form = new SettingsForm(this);

    QGridLayout *timing = form->addSection();
    const QString hideTitle = SettingsTexts::own("hide_behavior");
    m_hide = makeSettingsPicker(model, pickerOptions(kHideOptions), &CursorModel::hideBehavior,
        &CursorModel::setHideBehavior, &CursorModel::hideBehaviorChanged, hideTitle, form);
    form->addRow(timing, hideTitle, m_hide);
    const QString pulseTitle = SettingsTexts::own("pulse_behavior");
    m_pulse = makeSettingsPicker(model, pickerOptions(kPulseOptions), &CursorModel::pulseBehavior,
        &CursorModel::setPulseBehavior, &CursorModel::pulseBehaviorChanged, pulseTitle, form);
    form->addRow(timing, pulseTitle, m_pulse);

    QGridLayout *hotKey = form->addSection();
    m_hotKey = new kestrin::SettingsHotKeyPicker(model.hotKeyHelperModel(), form);
    // `addRow` returns the title label so it can be realigned below.
    QLabel *hotKeyLabel = form->addRow(hotKey, SettingsTexts::common("hot_key"), m_hotKey);
    // The label sits level with the key caps, above the spelled-out line.
    hotKeyLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    hotKey->setAlignment(hotKeyLabel, Qt::AlignRight | Qt::AlignTop);
    // The 6-pixel top margin lowers the label to the key caps' level.
    hotKeyLabel->setContentsMargins(0, 6, 0, 0);

    QGridLayout *presence = form->addSection();
    std::vector<PickerOption<kestrin::AppDisplayMode>> modes;
    // Only the modes in `kDisplayModes` are offered, in that order.
    for (const auto mode : kDisplayModes)
        modes.push_back({mode, kestrin::AppDisplayModeHelper::title(mode),
            kestrin::AppDisplayModeHelper::systemImage(mode)});
    const QString showTitle = SettingsTexts::common("show_app_in");
    m_displayMode = makeSettingsPicker(model, modes, &CursorModel::appDisplayMode,
        &CursorModel::setAppDisplayMode, &CursorModel::appDisplayModeChanged, showTitle, form);
    form->addRow(presence, showTitle, m_displayMode);
    m_autostart = new QCheckBox(SettingsTexts::common("launch_app_on_login"), form);
    kestrin::AppStyle::applyTextFormat(
        *m_autostart, kestrin::AppStyle::TextFormat::primarySettingsDescription);
    m_autostart->setChecked(model.autostart());
    connect(&model, &CursorModel::autostartChanged, m_autostart, [this](bool on) {
        const QSignalBlocker block(m_autostart);
        m_autostart->setChecked(on);
    });
    connect(m_autostart, &QCheckBox::toggled, &model, [this, &model](bool on) {
        // After writing, the box shows what the model now reports. For example, if enabling fails
        // and `autostart()` stays false, the box unchecks again. Blocking signals keeps this
        // correction from calling `setAutostart` a second time.
        model.setAutostart(on);
        // A login item that could not be written reverts the setting.
        const QSignalBlocker block(m_autostart);
        m_autostart->setChecked(model.autostart());
    });
    // The autostart row sits 12 points below the display-mode row.
    form->addRow(presence, SettingsTexts::common("autostart"), m_autostart, 12);

    finishForm();
}

} // namespace lumaro
