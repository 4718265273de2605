#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace lumaro {

// The two-column form of a settings tab: trailing-aligned labels 128 points wide, controls at
// most 270 wide, 16 apart, in sections separated by dividers.
class SettingsForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 128;
    static constexpr int kControlMaxWidth = 270;
    static constexpr int kColumnGap = 16;
    static constexpr int kRowSpacing = 8;
    static constexpr int kVerticalPadding = 23;
    static constexpr int kHorizontalPadding = 18;
    static constexpr int kDividerPadding = 24;

    explicit SettingsForm(QWidget *parent = nullptr);

    // A new section; every section after the first is preceded by a divider.
    QGridLayout *addSection();
    // A row of `section`: the label (empty for none) and the control. `extraTop` adds space above.
    QLabel *addRow(QGridLayout *section, const QString &label, QWidget *control, int extraTop = 0);
    // A control without a label on its own row (under the previous one).
    void addControl(QGridLayout *section, QWidget *control, int extraTop = 0);

    static QLabel *makeLabel(const QString &text, QWidget *parent = nullptr);
    static QWidget *makeDivider(QWidget *parent = nullptr);

private:
    QVBoxLayout *m_layout;
    int m_sections = 0;
};

} // namespace lumaro
