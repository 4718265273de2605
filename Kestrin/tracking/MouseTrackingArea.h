#pragma once

#include "Kestrin/windows/Binding.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <QWindow>

namespace kestrin {

// The tracking option bits a tracking area understands, with their customary values.
struct TrackingOptions
{
    static constexpr unsigned mouseEnteredAndExited = 0x01;
    static constexpr unsigned mouseMoved = 0x02;
    // Without it, only events while the hosting window is the active one count.
    static constexpr unsigned activeAlways = 0x80;
    // The area follows the part of the view its ancestors leave visible; without it, the view's
    // whole bounds.
    static constexpr unsigned inVisibleRect = 0x200;
    // What the pointer trackers pass.
    static constexpr unsigned trackers
        = mouseEnteredAndExited | mouseMoved | activeAlways | inVisibleRect;
};

// Writes what the pointer does over a view into three bindings: whether it is inside, whether
// the primary button went down inside (and is still held), and where it is, in the view's own
// coordinates with the origin at the bottom left and y up.
//
// It watches the window that hosts the view, which sees every pointer event, so a child lying
// over the view does not hide the pointer from it, and it works in windows that are not active.
// With the oval flag only the ellipse inscribed in the view's current bounds counts as inside:
// entering the bounds writes nothing, and each move decides.
class MouseTrackingArea final : public QObject
{
    Q_OBJECT
public:
    MouseTrackingArea(QWidget *view, BoolBinding mouseOver, BoolBinding mouseDown,
        Binding<QPointF> locationInWindow, unsigned options, bool trackingAreaIsOval);

    QWidget *view() const { return m_view; }
    unsigned options() const { return m_options; }
    bool trackingAreaIsOval() const { return m_oval; }
    // The window whose events are watched (null until the view has one).
    QWindow *watchedWindow() const { return m_window; }

    // The area in view coordinates (y down), for the options and the view's current geometry.
    QRectF trackingRect() const;
    // Whether a point of the view (y down) is inside: in the area and, for an oval, in the
    // ellipse inscribed in the view's bounds.
    static bool ovalContains(const QRectF &bounds, QPointF point);
    // (x, height − y).
    static QPointF flipped(QPointF point, double height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void pointerMoved(QPointF windowPosition, bool buttonsHeld);
    void exited();
    bool isLive() const;

    QPointer<QWidget> m_view;
    QPointer<QWindow> m_window;
    BoolBinding m_mouseOver;
    BoolBinding m_mouseDown;
    Binding<QPointF> m_location;
    const unsigned m_options;
    const bool m_oval;
    bool m_inside = false;
    bool m_pressed = false;
};

// Two pointer shapes for a view that shows one on hover and another while pressed, and the two
// flags its owner sets. It holds values only; the view decides how to apply the shapes.
class NSCursorCoordinator final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool mouseOver READ mouseOver WRITE setMouseOver NOTIFY mouseOverChanged)
    Q_PROPERTY(bool mouseDown READ mouseDown WRITE setMouseDown NOTIFY mouseDownChanged)
public:
    NSCursorCoordinator(
        const QCursor &mouseOverCursor, const QCursor &mouseDownCursor, QObject *parent = nullptr);

    const QCursor &mouseOverCursor() const { return m_mouseOverCursor; }
    const QCursor &mouseDownCursor() const { return m_mouseDownCursor; }
    bool mouseOver() const { return m_mouseOver; }
    bool mouseDown() const { return m_mouseDown; }
    void setMouseOver(bool value);
    void setMouseDown(bool value);

signals:
    void mouseOverChanged();
    void mouseDownChanged();

private:
    const QCursor m_mouseOverCursor;
    const QCursor m_mouseDownCursor;
    bool m_mouseOver = false;
    bool m_mouseDown = false;
};

} // namespace kestrin
