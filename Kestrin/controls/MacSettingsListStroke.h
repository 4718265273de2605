#pragma once

#include "Kestrin/controls/ControlView.h"

#include <QPen>

namespace kestrin {

// The rounded outline of a settings list: a one-point line centred on the list's edge, so its
// outer half lies outside the list. The widget is outset by that half on every side: place it
// with geometryFor(the list's frame).
class MacSettingsListStroke final : public ControlView
{
    Q_OBJECT
public:
    static constexpr double kLineWidth = 1.0;
    static constexpr int kOutset = 1;

    explicit MacSettingsListStroke(double cornerRadius, QWidget *parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    static DynamicColor strokeColor();
    static QPen pen(const QColor &color);
    // The widget's geometry for a list occupying `frame`.
    static QRect geometryFor(const QRect &frame);
    // The list's frame inside the widget.
    QRectF frame() const;

    // Strokes the outline of `frame`, the line centred on it.
    static void paint(QPainter &painter, const QRectF &frame, double cornerRadius,
        const ColorAppearance &appearance);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const double m_cornerRadius;
};

} // namespace kestrin
