#pragma once

#include "Kestrin/controls/ControlView.h"

namespace kestrin {

// The rounded background behind a settings list's rows: the list background colour cut to
// continuous corners.
class MacSettingsListBackground final : public ControlView
{
    Q_OBJECT
public:
    explicit MacSettingsListBackground(double cornerRadius, QWidget *parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    static DynamicColor backgroundColor();

    static void paint(QPainter &painter, const QRectF &rect, double cornerRadius,
        const ColorAppearance &appearance);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const double m_cornerRadius;
};

} // namespace kestrin
