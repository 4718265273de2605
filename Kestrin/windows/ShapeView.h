#pragma once

#include "Kestrin/windows/ViewEnvironment.h"

#include <QBrush>
#include <QPainterPath>
#include <QWidget>

#include <concepts>
#include <functional>
#include <utility>

namespace kestrin {

// A shape as a view: fills the outline a shape value gives for the widget's rectangle. A shape
// is any value with `QPainterPath path(const QRectF &) const`. Without a brush it fills with the
// environment's primary colour, the foreground style of the library's views.
class ShapeView final : public QWidget
{
    Q_OBJECT
public:
    using PathFunction = std::function<QPainterPath(const QRectF &)>;

    explicit ShapeView(PathFunction shape, QBrush brush = Qt::NoBrush, QWidget *parent = nullptr);
    template<typename Shape>
    requires requires(const Shape &s, const QRectF &r)
    {
        {
            s.path(r)
            } -> std::convertible_to<QPainterPath>;
    }
    explicit ShapeView(Shape shape, QBrush brush = Qt::NoBrush, QWidget *parent = nullptr)
        : ShapeView(
            PathFunction([shape = std::move(shape)](const QRectF &r) { return shape.path(r); }),
            std::move(brush), parent)
    {
    }

    void setShape(PathFunction shape);
    void setBrush(const QBrush &brush);
    const QBrush &brush() const { return m_brush; }
    void setEnvironment(const ViewEnvironment &environment);

    // The outline for the widget's own rectangle.
    QPainterPath currentPath() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PathFunction m_shape;
    QBrush m_brush;
    ViewEnvironment m_environment = ViewEnvironment::current();
};

} // namespace kestrin
