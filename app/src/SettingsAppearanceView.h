#pragma once

#include "app/src/SettingsTabView.h"

class QCheckBox;
class QComboBox;

namespace kestrin {
class CustomColorWell;
}

namespace lumaro {

class SegmentedControl;

// The Appearance tab: the click preview and the highlight's shape, size, border, glow, clicks
// and colours, each control bound straight to the model.
class SettingsAppearanceView : public SettingsTabView
{
    Q_OBJECT
public:
    static constexpr float kStyleSoundVolume = 0.5f;
    // Extra space above the click-style and colour rows.
    static constexpr int kGroupTopPadding = 12;

    explicit SettingsAppearanceView(
        const SettingsEnvironment &environment, QWidget *parent = nullptr);

    QComboBox *shapePicker() const { return m_shape; }
    QComboBox *sizePicker() const { return m_size; }
    QComboBox *borderWidthPicker() const { return m_borderWidth; }
    SegmentedControl *borderStylePicker() const { return m_borderStyle; }
    QComboBox *glowPicker() const { return m_glow; }
    QComboBox *clickPicker() const { return m_click; }
    QCheckBox *perspectiveCheckBox() const { return m_perspective; }
    kestrin::CustomColorWell *primaryWell() const { return m_primaryWell; }
    QCheckBox *accentCheckBox() const { return m_accent; }
    kestrin::CustomColorWell *leftClickWell() const { return m_leftWell; }
    QCheckBox *leftClickCheckBox() const { return m_leftEnabled; }
    kestrin::CustomColorWell *rightClickWell() const { return m_rightWell; }
    QCheckBox *rightClickCheckBox() const { return m_rightEnabled; }

    // What the primary well shows now: the accent while it is used, else the stored colour.
    static QColor primaryWellColor(const CursorModel &model);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshColors();

    QComboBox *m_shape = nullptr;
    QComboBox *m_size = nullptr;
    QComboBox *m_borderWidth = nullptr;
    SegmentedControl *m_borderStyle = nullptr;
    QComboBox *m_glow = nullptr;
    QComboBox *m_click = nullptr;
    QCheckBox *m_perspective = nullptr;
    kestrin::CustomColorWell *m_primaryWell = nullptr;
    QCheckBox *m_accent = nullptr;
    kestrin::CustomColorWell *m_leftWell = nullptr;
    QCheckBox *m_leftEnabled = nullptr;
    kestrin::CustomColorWell *m_rightWell = nullptr;
    QCheckBox *m_rightEnabled = nullptr;
};

} // namespace lumaro
