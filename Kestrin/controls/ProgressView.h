#pragma once

#include "Kestrin/controls/ControlView.h"
#include "Kestrin/controls/GradientFill.h"

#include "platform/Animation.h"

#include <QPainterPath>

namespace kestrin {

// One arc of a circle, clockwise from 3 o'clock in degrees, stroked.
struct ProgressArc
{
    double start = 0;
    double sweep = 0;
    double width = 0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    GradientFill fill;

    bool isVisible() const { return sweep > 0 && width > 0 && !fill.isEmpty(); }
    bool operator==(const ProgressArc &) const = default;
};
struct ProgressShadow
{
    QColor color = Qt::transparent;
    double radius = 0;
    QPointF offset;
    bool operator==(const ProgressShadow &) const = default;
};

// What the progress views share: the owner's `percentage` (a fraction; 1 is full), tweened
// linearly when the view animates, and one offscreen image of the whole view (clipped to it)
// that is drawn again only when what it shows changes.
class ProgressView : public ControlView
{
    Q_OBJECT
    Q_PROPERTY(double percentage READ percentage WRITE setPercentage NOTIFY percentageChanged)
public:
    // The default animation of a change.
    static platform::Animation changeAnimation() { return platform::Animation::linear(0.35); }

    double percentage() const { return m_percentage; }
    void setPercentage(double percentage);
    bool animates() const { return m_animates; }
    // The value on screen now: the tween's, made drawable.
    double drawnPercentage() const { return m_drawn.value(); }
    // How many times the offscreen image was drawn (a test reads it).
    int renderCount() const { return cacheRenderCount(); }

    // The accent colour, and the accent colour at 36 % for tracks.
    static QList<DynamicColor> defaultForeground();
    static QList<DynamicColor> defaultBackground();

    using Arc = ProgressArc;
    using Shadow = ProgressShadow;
    static QPainterPath arcPath(const QRectF &circle, const Arc &arc);
    // Strokes `arc` on `circle` turned by `rotation` degrees clockwise about its centre, with the
    // shadow (its offset turned too) below it.
    static void drawArc(QPainter &painter, const QRectF &circle, double rotation, const Arc &arc,
        const Shadow &shadow = {});

signals:
    void percentageChanged(double percentage);

protected:
    ProgressView(double percentage, bool animates, platform::Animator &animator, QWidget *parent);

private:
    double m_percentage;
    bool m_animates;
    platform::AnimatedReal m_drawn;
};

} // namespace kestrin
