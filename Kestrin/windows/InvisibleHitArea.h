#pragma once

#include <QWidget>

namespace kestrin {

// Fills its space with nothing visible yet takes part in hit testing: pointer presses and hover
// tracking (through `TrackingArea`) work over its whole rectangle. Its colour is the primary
// colour at opacity 0.0001, which is 0 in eight bits, so it paints nothing at all.
class InvisibleHitArea final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kOpacity = 0.0001;

    explicit InvisibleHitArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kestrin
