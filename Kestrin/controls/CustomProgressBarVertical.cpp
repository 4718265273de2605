/*
 * Builds a vertical bar's Look: a background gradient over the whole widget and a foreground
 * gradient over a filled part that rises from the bottom with the drawn progress. It then paints
 * both through the cached image, redrawing it only when the Look changes.
 */
#include "Kestrin/controls/CustomProgressBarVertical.h"

#include <QPainter>

namespace kestrin {

CustomProgressBarVertical::Look CustomProgressBarVertical::look(
    const ControlEnvironment &environment, const Options &o, double percentage, const QSizeF &size,
    Qt::LayoutDirection direction)
{
    const ColorAppearance appearance = environment.appearance();
    const double p = drawableProgress(percentage);
    Look l;
    l.bounds = QRectF(QPointF(0, 0), size);
    l.background = GradientFill::make(GradientFill::resolve(o.backgroundColors, appearance),
        o.backgroundAngle, l.bounds, direction);
    const double h = size.height() * p;
    // Example: height 100 and progress 0.3 give a fill from y 70 to 100; the layout direction
    // affects only the gradients.
    l.fill = QRectF(0, size.height() - h, size.width(), h);
    // The gradient is laid over the fill rather than the bounds.
    l.foreground = GradientFill::make(GradientFill::resolve(o.foregroundColors, appearance),
        o.foregroundAngle, l.fill, direction);
    return l;
}

CustomProgressBarVertical::CustomProgressBarVertical(double percentage, bool animates,
    platform::Animator &animator, Options options, QWidget *parent)
    : ProgressView(percentage, animates, animator, parent), m_options(std::move(options))
{
}

CustomProgressBarVertical::Look CustomProgressBarVertical::currentLook() const
{
    return look(environment(), m_options, drawnPercentage(), size(), layoutDirection());
}

void CustomProgressBarVertical::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    // The first paint always redraws because m_painted is still empty.
    const bool fresh = m_painted != l;
    m_painted = l;
    paintThroughCache(fresh, [&l](QPainter &p) {
        p.setPen(Qt::NoPen);
        if (!l.background.isEmpty())
            p.fillRect(l.bounds, l.background.brush());
        // A fill of zero height, as at progress 0, is skipped.
        if (!l.foreground.isEmpty() && !l.fill.isEmpty())
            p.fillRect(l.fill, l.foreground.brush());
    });
}

} // namespace kestrin
