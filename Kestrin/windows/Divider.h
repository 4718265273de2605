#pragma once

#include "Kestrin/foundation/ColorAppearance.h"

#include <QColor>
#include <QWidget>

namespace kestrin {

// A one-point separator line across its layout: horizontal dividers take the width they are
// given and are one point high, vertical ones the other way round. Its owner picks the colour
// for its appearance; until then it is the separator colour of the desktop's appearance.
class Divider final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThickness = 1;

    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);
    explicit Divider(QWidget *parent) : Divider(Qt::Horizontal, parent) { }

    // The separator colour: black in light and white in dark appearances, faint.
    static QColor defaultColor(const ColorAppearance &appearance);

    Qt::Orientation orientation() const { return m_orientation; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Qt::Orientation m_orientation;
    QColor m_color;
};

} // namespace kestrin
