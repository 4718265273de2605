#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QToolButton;

namespace kestrin {

class HotKeyHelperModel;

// The settings control for the global hot key: four modifier key caps that toggle on click, a
// menu of the allowed characters, and a line that spells out the chosen hot key or invites the
// user to set one. Every click changes the model at once; the model saves and reports later.
class SettingsHotKeyPicker : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsHotKeyPicker(HotKeyHelperModel &model, QWidget *parent = nullptr);

    // Read by tests and by the settings window's layout.
    enum class Cap { shift, control, option, command };
    QToolButton *capButton(Cap cap) const { return m_caps[std::size_t(cap)]; }
    QComboBox *characterMenu() const { return m_characterMenu; }
    QLabel *descriptionLabel() const { return m_description; }
    // 1.0 while at least one modifier is on, 0.5 otherwise.
    double panelOpacity() const;
    double capOpacity(Cap cap) const;
    // The description line as plain text (the hot key, a space and the suffix, or the
    // invitation).
    QString descriptionText() const;

    // The chosen hot key with the modifier names of Linux keyboards, in the order shift,
    // control, option, command ("Shift+Super+M"); empty while no modifier is set.
    static std::optional<QString> displayedHotKey(const HotKeyHelperModel &model);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    // The description's height follows its wrapped text at the width it was given, within its
    // line limit.
    void fitDescription();

    HotKeyHelperModel &m_model;
    QString m_activeSuffix;
    QString m_inactiveDescription;
    std::array<QToolButton *, 4> m_caps {};
    QComboBox *m_characterMenu = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_panel = nullptr;
    bool m_refreshing = false;
};

} // namespace kestrin
