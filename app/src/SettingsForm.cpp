/*
 * Lays out a settings tab as a vertical stack of sections, with a divider before each section
 * after the first. Each section is its own two-column grid, centred between stretches: trailing
 * labels in column 0 and controls in column 1. addRow places each label and control on the next
 * free row, and addControl is addRow without a label.
 */
#include "app/src/SettingsForm.h"

#include "Kestrin/foundation/AppStyle.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lumaro {

SettingsForm::SettingsForm(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    // The bottom margin is 18 larger than the top: 23 + 18 = 41.
    m_layout->setContentsMargins(
        kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding + 18);
    m_layout->setSpacing(0);
}

QLabel *SettingsForm::makeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    kestrin::AppStyle::applyTextFormat(*label, kestrin::AppStyle::TextFormat::primarySettingsLabel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(kLabelWidth);
    label->setWordWrap(false);
    return label;
}

QWidget *SettingsForm::makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // The background has to be auto-filled, or the Window colour set below would never be painted.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    QColor color = palette.color(QPalette::WindowText);
    // The divider is the text colour at 12% opacity, so it follows the palette's light or dark
    // text.
    color.setAlphaF(0.12);
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

QGridLayout *SettingsForm::addSection()
{
    // The increment happens after the test, so the first call sees 0 and adds no divider, and
    // every later call adds 24, the line, and 24.
    if (m_sections++ > 0) {
        m_layout->addSpacing(kDividerPadding);
        m_layout->addWidget(makeDivider(this));
        m_layout->addSpacing(kDividerPadding);
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(kColumnGap);
    grid->setVerticalSpacing(kRowSpacing);
    // Every section is a separate grid, so it is these equal minimum widths (128 and 270) that
    // line up the columns from one section to the next.
    grid->setColumnMinimumWidth(0, kLabelWidth);
    grid->setColumnMinimumWidth(1, kControlMaxWidth);
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    m_layout->addLayout(row);
    return grid;
}

QLabel *SettingsForm::addRow(
    QGridLayout *section, const QString &label, QWidget *control, int extraTop)
{
    // A fresh grid reports one empty row.
    int row = section->count() == 0 ? 0 : section->rowCount();
    // The extra space is ignored on a section's first row.
    if (extraTop > 0 && row > 0) {
        // The grid adds its spacing on one side of a spacer row only.
        section->addItem(
            new QSpacerItem(0, extraTop, QSizePolicy::Minimum, QSizePolicy::Fixed), row, 0);
        // The spacer takes a whole row, so the label and control move down by one: a spacer at row
        // 2 puts the control at row 3.
        ++row;
    }
    // Null is returned when the label is empty, as it always is for addControl.
    QLabel *text = nullptr;
    if (!label.isEmpty()) {
        text = makeLabel(label, this);
        section->addWidget(text, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    control->setMaximumWidth(kControlMaxWidth);
    section->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return text;
}

void SettingsForm::addControl(QGridLayout *section, QWidget *control, int extraTop)
{
    addRow(section, QString(), control, extraTop);
}

} // namespace lumaro
