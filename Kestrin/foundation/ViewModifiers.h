#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTransform>

#include <optional>
#include <utility>

class QWidget;

namespace platform {
class Animator;
class AnimatedReal;
class Logger;
} // namespace platform

namespace kestrin {

// The value transformed when the condition holds, the value itself otherwise.
template<typename T, typename F>
auto applyIf(bool condition, T &&value, F &&transform)
    -> std::common_type_t<T, decltype(transform(std::forward<T>(value)))>
{
    if (condition)
        return transform(std::forward<T>(value));
    return std::forward<T>(value);
}

// A rocking rotation: while active the angle goes from 0 to `degrees` and back forever
// (ease-in-out, 0.1 s each way); when inactive it returns to 0. The watched widget repaints
// as the angle moves and reads transform() when painting.
class RotationAnimation : public QObject
{
    Q_OBJECT
public:
    RotationAnimation(platform::Animator *animator, double degrees, QWidget *view);

    void setIsActive(bool active);
    bool isActive() const { return m_active; }
    double angleDegrees() const;
    // Rotation about the centre of a rectangle of this size.
    QTransform transform(const QSizeF &size) const;

private:
    platform::AnimatedReal *m_angle;
    double m_degrees;
    bool m_active = false;
    QPointer<QWidget> m_view;
};

struct ViewSnapshot
{
    // The widget drawn at its preferred size; absent when nothing can be drawn.
    static std::optional<QImage> snapshotImage(QWidget *view);
    static std::optional<QByteArray> pngData(QWidget *view);

    static const platform::Logger &logger();
};

} // namespace kestrin
