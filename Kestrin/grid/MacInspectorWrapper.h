#pragma once

#include "Kestrin/foundation/Queuer.h"
#include "Kestrin/windows/Binding.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace kestrin {

class Divider;
class InvisibleHitArea;

// An inspector column on the trailing side of a window whose width the user drags by its
// leading edge. The width lives with the owner and arrives as a binding; the wrapper takes it as
// its fixed width and writes back widths clamped to 192…368 points and rounded to a tenth,
// coalescing a burst of drag events into one write 5 ms after the last.
class MacInspectorWrapper final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMinWidth = 192;
    static constexpr double kMaxWidth = 368;
    static constexpr double kHandleWidth = 8;
    static constexpr double kMinimumDragDistance = 10;
    static constexpr double kWriteDelay = 0.005;
    static constexpr double kDividerOpacity = 0.16;

    // The width a drag asks for: below the minimum the minimum, above the maximum the maximum,
    // to the nearest tenth (halves away from zero).
    static double clampedWidth(double requested);

    MacInspectorWrapper(QWidget *contents, bool showsDivider, Binding<double> columnWidth,
        platform::Scheduler *scheduler,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);

    QWidget *contents() const { return m_contents; }
    bool showsDivider() const { return m_showsDivider; }
    QWidget *handle() const;
    // The owner changed the width: take it.
    void columnWidthChanged();
    void setEnvironment(const ViewEnvironment &environment);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void dragged(QPointF translation);

    QPointer<QWidget> m_contents;
    bool m_showsDivider;
    Binding<double> m_columnWidth;
    Queuer m_queuer;
    ViewEnvironment m_environment;
    Divider *m_divider;
    InvisibleHitArea *m_handle;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
};

} // namespace kestrin
