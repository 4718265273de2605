/*
 * Builds a horizontal bar's Look: a background gradient over the whole widget and a foreground
 * gradient over a filled part whose width follows the drawn progress. It then paints both through
 * the cached image, redrawing it only when the Look differs from the last one painted.
 */
#include "Kestrin/controls/CustomProgressBarHorizontal.h"

#include <QPainter>

namespace kestrin {

CustomProgressBarHorizontal::Look CustomProgressBarHorizontal::look(
    const ControlEnvironment &environment, const Options &o, double percentage, const QSizeF &size,
    Qt::LayoutDirection direction)
{
    const ColorAppearance appearance = environment.appearance();
    const double p = drawableProgress(percentage);
    Look l;
    l.bounds = QRectF(QPointF(0, 0), size);
    l.background = GradientFill::make(GradientFill::resolve(o.backgroundColors, appearance),
        o.backgroundAngle, l.bounds, direction);
    // Example: width 200 and progress 0.3 give a 60-wide fill, at x 0 left to right or at x 140
    // right to left.
    const double w = size.width() * p;
    // Grows from the leading edge.
    l.fill = direction == Qt::RightToLeft ? QRectF(size.width() - w, 0, w, size.height())
                                          : QRectF(0, 0, w, size.height());
    // The gradient is laid over the fill, not the bounds, so it spans only the filled part.
    l.foreground = GradientFill::make(GradientFill::resolve(o.foregroundColors, appearance),
        o.foregroundAngle, l.fill, direction);
    return l;
}

CustomProgressBarHorizontal::CustomProgressBarHorizontal(double percentage, bool animates,
    platform::Animator &animator, Options options, QWidget *parent)
    : ProgressView(percentage, animates, animator, parent), m_options(std::move(options))
{
}

CustomProgressBarHorizontal::Look CustomProgressBarHorizontal::currentLook() const
{
    return look(environment(), m_options, drawnPercentage(), size(), layoutDirection());
}

void CustomProgressBarHorizontal::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    // The first paint always redraws because m_painted is still empty.
    const bool fresh = m_painted != l;
    m_painted = l;
    paintThroughCache(fresh, [&l](QPainter &p) {
        // Both rects are filled without an outline.
        p.setPen(Qt::NoPen);
        if (!l.background.isEmpty())
            p.fillRect(l.bounds, l.background.brush());
        // A fill of zero width, as at progress 0, is skipped.
        if (!l.foreground.isEmpty() && !l.fill.isEmpty())
            p.fillRect(l.fill, l.foreground.brush());
    });
}

} // namespace kestrin
