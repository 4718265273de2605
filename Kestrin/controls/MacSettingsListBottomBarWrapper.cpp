/*
 * Puts the caller's controls in a fixed-height bar widget that a stretch above it pushes to the
 * bottom of the wrapper, and gives each StyledButton among them, the control itself included, the
 * header/footer button style with 2-point corners unless the button already has its own. Painting
 * is handed to MacSettingsListTopBarWrapper::paintBar with barRect, which lies kBarHeight up from
 * the bottom edge.
 */
#include "Kestrin/controls/MacSettingsListBottomBarWrapper.h"

#include "Kestrin/controls/MacListHeaderFooterButtonStyle.h"
#include "Kestrin/controls/MacSettingsListTopBarWrapper.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

MacSettingsListBottomBarWrapper::MacSettingsListBottomBarWrapper(
    QList<QWidget *> bottomBarContents, QWidget *parent)
    : ControlView(parent), m_contents(std::move(bottomBarContents))
{
    m_contents.removeAll(nullptr);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto *barWidget = new QWidget(this);
    barWidget->setObjectName(QStringLiteral("bar"));
    barWidget->setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(barWidget);
    row->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    row->setSpacing(0);
    for (QWidget *w : m_contents) {
        row->addWidget(w, 0, Qt::AlignVCenter);
        // Buttons nested inside a control are found as well as the control itself, which goes
        // first in the list.
        QList<StyledButton *> buttons = w->findChildren<StyledButton *>();
        if (auto *button = qobject_cast<StyledButton *>(w))
            buttons.prepend(button);
        for (StyledButton *button : buttons) {
            if (!button->hasOwnButtonStyle()) {
                button->setInheritedButtonStyle(
                    std::make_unique<MacListHeaderFooterButtonStyle>(kButtonCornerRadius,
                        kButtonCornerRadius, kButtonCornerRadius, kButtonCornerRadius));
            }
        }
    }
    // The row is centred unless a control in it stretches, as in the sheet's bottom bar.
    const bool stretches = std::any_of(m_contents.begin(), m_contents.end(),
        [](QWidget *w) { return w->sizePolicy().expandingDirections() & Qt::Horizontal; });
    if (!stretches) {
        // The controls are already in the row, so the leading stretch has to be inserted at index
        // 0 while the trailing one is appended; together they centre the row.
        row->insertStretch(0, 1);
        row->addStretch(1);
    }
    column->addWidget(barWidget);
}

void MacSettingsListBottomBarWrapper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    MacSettingsListTopBarWrapper::paintBar(painter, rect(), barRect(), false, environment());
}

} // namespace kestrin
