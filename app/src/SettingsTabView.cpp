#include "app/src/SettingsTabView.h"

#include "app/src/SettingsForm.h"
#include "app/src/SettingsPreviewCanvasView.h"

#include "Kestrin/foundation/Geometry.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lumaro {

double SettingsTabView::scrollMaximumHeight(double availableHeight, double minimum)
{
    return std::max(minimum, availableHeight - (kestrin::Geometry::chromeHeight + kReservedHeight));
}

double SettingsTabView::scrollHeight(double formHeight, double availableHeight, double minimum)
{
    return std::clamp(formHeight, minimum, scrollMaximumHeight(availableHeight, minimum));
}

SettingsTabView::SettingsTabView(const SettingsEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_env(environment)
{
}

void SettingsTabView::finishForm()
{
    // Subclasses build their canvas and form first; they are handed in through the children.
    m_canvas = findChild<SettingsPreviewCanvasView *>(QString(), Qt::FindDirectChildrenOnly);
    m_form = findChild<SettingsForm *>(QString(), Qt::FindDirectChildrenOnly);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_canvas)
        layout->addWidget(m_canvas);
    layout->addWidget(SettingsForm::makeDivider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_form);
    m_scroll->viewport()->setAutoFillBackground(false);
    if (m_form)
        m_form->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    if (m_form)
        m_form->installEventFilter(this);
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    updateScrollHeight();
}

bool SettingsTabView::eventFilter(QObject *watched, QEvent *event)
{
    // A form shown whole has nothing to scroll: the wheel goes on to the window, which scrolls
    // the whole tab. Left to it, the scroll area would end the wheel's way there.
    if (event->type() == QEvent::Wheel && m_scroll
        && (watched == m_scroll || watched == m_scroll->viewport())
        && m_scroll->verticalScrollBar()->maximum() == 0) {
        event->ignore();
        return true;
    }
    // The form's layout is redone after a child's size limits change: the scroll area follows.
    if (watched == m_form && event->type() == QEvent::LayoutRequest) {
        const int before = m_scroll->maximumHeight();
        updateScrollHeight();
        if (m_scroll->maximumHeight() != before)
            emit heightHintChanged();
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsTabView::setAvailableWindowSpace(const QRectF &rect)
{
    if (rect.isEmpty())
        return; // no screen: keep what we had
    if (rect == m_available)
        return;
    m_available = rect;
    updateScrollHeight();
}

void SettingsTabView::setMinimumScrollHeight(std::optional<double> minimum)
{
    if (minimum == m_minimumScroll)
        return;
    m_minimumScroll = minimum;
    updateScrollHeight();
}

void SettingsTabView::updateScrollHeight()
{
    if (!m_scroll || !m_form)
        return;
    const double formHeight = m_form->sizeHint().height();
    m_scroll->setFixedHeight(
        int(m_minimumScroll ? scrollHeight(formHeight, m_available.height(), *m_minimumScroll)
                            : formHeight));
    updateGeometry();
}

QSize SettingsTabView::sizeHint() const
{
    const int canvas = m_canvas ? m_canvas->height() : 0;
    const int scroll = m_scroll ? m_scroll->height() : 0;
    return QSize(int(SettingsPreviewCanvasView::kWidth), canvas + 1 + scroll);
}

} // namespace lumaro
