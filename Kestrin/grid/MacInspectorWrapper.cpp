/*
 * Wraps inspector contents in a fixed-width column whose width comes from a Binding and can be
 * dragged from a thin handle at its leading edge. The handle's mouse events reach eventFilter.
 * Once a drag passes the minimum distance, dragged() turns it into a clamped width and hands the
 * write to m_queuer with kWriteDelay; only that queued closure sets the binding and re-lays out.
 * place() stacks the contents, divider and handle, and runs again on every resize and width
 * change.
 */
#include "Kestrin/grid/MacInspectorWrapper.h"

#include "Kestrin/foundation/ExtendedCursor.h"
#include "Kestrin/windows/Divider.h"
#include "Kestrin/windows/InvisibleHitArea.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// The hairline at the column's leading edge: the primary colour, faint.
QColor dividerColor(const ViewEnvironment &environment)
{
    QColor c = ViewEnvironment::primaryColor(environment.colorScheme);
    c.setAlphaF(float(MacInspectorWrapper::kDividerOpacity));
    return c;
}

int widgetWidth(double width)
{
    // A non-finite width gives 0; otherwise the width is clamped and rounded, so 250.6 → 251 and
    // −5 → 0.
    if (!std::isfinite(width))
        return 0;
    return int(std::lround(std::clamp(width, 0.0, double(QWIDGETSIZE_MAX))));
}

} // namespace

double MacInspectorWrapper::clampedWidth(double requested)
{
    // Values below the minimum, and NaN (which fails the comparison), give the minimum, and values
    // above it are capped at the maximum. The result is rounded to one decimal: 312.345 → 3123.45
    // → 3123 → 312.3.
    const double v = requested >= kMinWidth ? std::min(requested, kMaxWidth) * 10 : kMinWidth * 10;
    return std::round(v) / 10;
}

MacInspectorWrapper::MacInspectorWrapper(QWidget *contents, bool showsDivider,
    Binding<double> columnWidth, platform::Scheduler *scheduler, const ViewEnvironment &environment,
    QWidget *parent)
    : QWidget(parent), m_contents(contents), m_showsDivider(showsDivider),
      m_columnWidth(std::move(columnWidth)), m_queuer(scheduler, kWriteDelay, this),
      m_environment(environment)
{
    // Reparented so that place() can lay it out inside the column.
    if (contents)
        contents->setParent(this);
    m_divider = new Divider(Qt::Vertical, this);
    m_divider->setColor(dividerColor(m_environment));
    // The divider always exists and is only hidden when not shown.
    m_divider->setVisible(showsDivider);
    m_handle = new InvisibleHitArea(this);
    m_handle->setAttribute(Qt::WA_Hover);
    // Looked up once: the theme lookup reads cursor files, too slow for every hover. The window
    // system shows it over the handle and the previous cursor again when the pointer leaves.
    m_handle->setCursor(ExtendedCursors::cursor(ExtendedCursor::horizontalResize));
    m_handle->installEventFilter(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Applies the first width and places the children.
    columnWidthChanged();
}

QWidget *MacInspectorWrapper::handle() const
{
    return m_handle;
}

void MacInspectorWrapper::columnWidthChanged()
{
    // With no getter, the column falls back to the minimum width.
    setFixedWidth(widgetWidth(m_columnWidth.get ? m_columnWidth.get() : kMinWidth));
    place();
}

void MacInspectorWrapper::setEnvironment(const ViewEnvironment &environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    m_divider->setColor(dividerColor(m_environment));
}

void MacInspectorWrapper::place()
{
    // The contents fill the whole rect. The divider and handle overlay the leading edge, and
    // raising them keeps them above the contents.
    if (m_contents)
        m_contents->setGeometry(rect());
    m_divider->setGeometry(0, 0, 1, height());
    m_handle->setGeometry(0, 0, int(kHandleWidth), height());
    m_divider->raise();
    m_handle->raise();
}

void MacInspectorWrapper::resizeEvent(QResizeEvent *event)
{
    place();
    QWidget::resizeEvent(event);
}

void MacInspectorWrapper::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

void MacInspectorWrapper::dragged(QPointF translation)
{
    if (!m_columnWidth.get)
        return;
    // x is subtracted because the handle is on the leading edge: width 300 with translation x of
    // −20 gives 320.
    const double width = clampedWidth(m_columnWidth.get() - translation.x());
    m_queuer.enqueue([this, width] {
        // The binding is checked again when the write runs, and an unchanged width is skipped.
        if (!m_columnWidth.get || !m_columnWidth.set || m_columnWidth.get() == width)
            return;
        m_columnWidth.set(width);
        columnWidthChanged();
    });
}

bool MacInspectorWrapper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_dragging = false;
        m_pressPoint = e->position();
        // The press only arms the gesture; nothing changes until the pointer moves far enough.
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed)
            return false;
        // Moving with the left button no longer held ends the gesture, as a release would.
        if (!(e->buttons() & Qt::LeftButton)) {
            m_pressed = m_dragging = false;
            return true;
        }
        // In the handle's coordinates now: a width already written has moved the handle, so it
        // is not taken off again.
        const QPointF translation = e->position() - m_pressPoint;
        // The threshold applies only before dragging starts; after that, every move counts,
        // however small.
        if (!m_dragging && std::hypot(translation.x(), translation.y()) < kMinimumDragDistance)
            return true;
        m_dragging = true;
        dragged(translation);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = m_dragging = false;
        // The release is not consumed, so the handle still receives it.
        return false;
    case QEvent::Hide:
        // Hiding in the middle of a drag resets the state, so a later move without a press does
        // not resize.
        m_pressed = m_dragging = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace kestrin
