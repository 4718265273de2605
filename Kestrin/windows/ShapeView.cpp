/*
 * Fills the outline that a shape function computes for the widget's current rectangle, so the
 * outline is rebuilt on every paint and follows resizes. Each setter stores its value and
 * schedules a repaint; setEnvironment skips the repaint when nothing changed.
 */
#include "Kestrin/windows/ShapeView.h"

#include <QPainter>

namespace kestrin {

ShapeView::ShapeView(PathFunction shape, QBrush brush, QWidget *parent)
    : QWidget(parent), m_shape(std::move(shape)), m_brush(std::move(brush))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShapeView::setShape(PathFunction shape)
{
    m_shape = std::move(shape);
    update();
}

void ShapeView::setBrush(const QBrush &brush)
{
    m_brush = brush;
    update();
}

void ShapeView::setEnvironment(const ViewEnvironment &environment)
{
    if (m_environment == environment)
        return;
    m_environment = environment;
    update();
}

QPainterPath ShapeView::currentPath() const
{
    return m_shape ? m_shape(QRectF(rect())) : QPainterPath();
}

void ShapeView::paintEvent(QPaintEvent *)
{
    const QPainterPath path = currentPath();
    // An empty path paints nothing, and so does a view with no shape function set.
    if (path.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A brush with Qt::NoBrush style, the default, means the primary colour for the environment's
    // scheme, so the fill follows scheme changes made through setEnvironment.
    const QBrush brush = m_brush.style() == Qt::NoBrush
        ? QBrush(ViewEnvironment::primaryColor(m_environment.colorScheme))
        : m_brush;
    painter.fillPath(path, brush);
}

} // namespace kestrin
