/*
 * Computes a bar's look as a plain value from environment, options, progress and size, then paints
 * it through the widget's cache, which is redrawn only when the look differs from the one last
 * painted.
 */
#include "Kestrin/controls/LinearProgressBar.h"

#include <QPainter>

namespace kestrin {

LinearProgressBar::Look LinearProgressBar::look(Axis axis, const ControlEnvironment &environment,
    const Options &o, double percentage, const QSizeF &size, Qt::LayoutDirection direction)
{
    const ColorAppearance appearance = environment.appearance();
    const double p = drawableProgress(percentage);
    Look l;
    l.bounds = QRectF(QPointF(0, 0), size);
    l.background = GradientFill::make(GradientFill::resolve(o.backgroundColors, appearance),
        o.backgroundAngle, l.bounds, direction);
    if (axis == Axis::horizontal) {
        // Horizontal: 0.25 on a 200-wide bar gives a 50-wide fill, at x 0 left to right or at x
        // 150 right to left.
        const double w = size.width() * p;
        l.fill = direction == Qt::RightToLeft ? QRectF(size.width() - w, 0, w, size.height())
                                              : QRectF(0, 0, w, size.height());
    } else {
        const double h = size.height() * p;
        // Vertical: 0.25 on an 80-high bar gives y 60, height 20.
        l.fill = QRectF(0, size.height() - h, size.width(), h);
    }
    // The foreground gradient spans only the filled rect, so its colours stretch as progress
    // grows.
    l.foreground = GradientFill::make(GradientFill::resolve(o.foregroundColors, appearance),
        o.foregroundAngle, l.fill, direction);
    return l;
}

LinearProgressBar::LinearProgressBar(Axis axis, double percentage, bool animates,
    platform::Animator &animator, Options options, QWidget *parent)
    : ProgressView(percentage, animates, animator, parent), m_axis(axis),
      m_options(std::move(options))
{
}

LinearProgressBar::Look LinearProgressBar::currentLook() const
{
    return look(m_axis, environment(), m_options, drawnPercentage(), size(), layoutDirection());
}

void LinearProgressBar::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    // Comparing before storing tells paintThroughCache whether its cached drawing is stale.
    const bool fresh = m_painted != l;
    m_painted = l;
    paintThroughCache(fresh, [&l](QPainter &p) {
        p.setPen(Qt::NoPen);
        if (!l.background.isEmpty())
            p.fillRect(l.bounds, l.background.brush());
        if (!l.foreground.isEmpty() && !l.fill.isEmpty())
            p.fillRect(l.fill, l.foreground.brush());
    });
}

} // namespace kestrin
