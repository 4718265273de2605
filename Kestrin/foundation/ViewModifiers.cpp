/*
 * Provides a conditional-transform helper, a rocking rotation driven by an animated angle that
 * repaints its widget, and snapshots of a widget as an image or as PNG bytes.
 */
#include "Kestrin/foundation/ViewModifiers.h"

#include "platform/Animation.h"
#include "platform/Logger.h"

#include <QBuffer>
#include <QWidget>

namespace kestrin {

namespace {

// π divided by 180, used to turn the animated degrees into radians for QTransform.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRockDuration = 0.1;

} // namespace

// Parented to the widget, so the animation is destroyed with it. The QPointer still guards the
// repaint in case the widget goes first.
RotationAnimation::RotationAnimation(platform::Animator *animator, double degrees, QWidget *view)
    : QObject(view), m_angle(new platform::AnimatedReal(animator, 0.0, this)), m_degrees(degrees),
      m_view(view)
{
    connect(m_angle, &platform::AnimatedReal::changed, this, [this] {
        if (m_view)
            m_view->update();
    });
}

void RotationAnimation::setIsActive(bool active)
{
    m_active = active;
    const platform::Animation base = platform::Animation::easeInOut(kRockDuration);
    if (active)
        m_angle->setTarget(m_degrees, base.repeatedForever(true));
    else
        m_angle->setTarget(0.0, base.repeated(0, true));
}

double RotationAnimation::angleDegrees() const
{
    return m_angle->value();
}

// Moves the centre to the origin, rotates, and moves back. For a size of 100 × 50, the turn is
// about (50, 25).
QTransform RotationAnimation::transform(const QSizeF &size) const
{
    QTransform t;
    t.translate(size.width() / 2, size.height() / 2);
    t.rotateRadians(angleDegrees() * kRadiansPerDegree);
    t.translate(-size.width() / 2, -size.height() / 2);
    return t;
}

const platform::Logger &ViewSnapshot::logger()
{
    static const platform::Logger log(QStringLiteral("Extension View"));
    return log;
}

std::optional<QImage> ViewSnapshot::snapshotImage(QWidget *view)
{
    if (!view)
        return std::nullopt;
    // Prefers the size hint and resizes the widget to match, so the widget keeps that size after
    // the snapshot.
    const QSize size = view->sizeHint().isValid() ? view->sizeHint() : view->size();
    if (size.isEmpty())
        return std::nullopt;
    if (view->size() != size)
        view->resize(size);
    const QImage image = view->grab(QRect(QPoint(0, 0), size)).toImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QByteArray> ViewSnapshot::pngData(QWidget *view)
{
    const auto image = snapshotImage(view);
    if (!image)
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image->save(&buffer, "PNG")) {
        logger().error("Error: Unable to create png data for view.");
        return std::nullopt;
    }
    return data;
}

} // namespace kestrin
