#pragma once

#include "platform/Animation.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

#include <array>
#include <optional>

namespace kestrin {

// The application's icon as a two-sided card turning about its vertical axis. It starts on its
// back and turns to the front shortly after it appears; every pointer entry or exit turns it
// to the other side and it brightens while hovered. With reduce motion it shows the front flat
// and does not react. Delayed steps belong to the widget: none runs after it is gone.
class FlippableAppIcon final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kAppearDelay = 0.28;
    static constexpr double kTurnAwayDuration = 0.11;
    static constexpr double kSwingInDuration = 0.22;
    static constexpr double kHoverDuration = 0.23;
    static constexpr double kHoverBrightness = 0.064;
    static constexpr double kHiddenBlur = 3;
    static constexpr double kPerspective = -0.5;

    // An absent front shows the application's icon; an absent back shows the library's
    // "appIconBackside" picture.
    FlippableAppIcon(std::optional<QImage> frontside, std::optional<QImage> backside, double length,
        platform::Animator *animator, QWidget *parent = nullptr);

    void setReduceMotion(bool reduceMotion);
    bool reduceMotion() const { return m_reduceMotion; }

    bool frontsideVisible() const { return m_frontsideVisible; }
    bool backsideVisible() const { return m_backsideVisible; }
    bool isHovering() const { return m_isHovering; }

    // What is painted now: each side's angle (radians) and blur radius, and the brightness.
    double frontAngle() const;
    double backAngle() const;
    double frontBlur() const;
    double backBlur() const;
    double brightness() const;
    bool isAnimating() const;

    void flip();
    void appeared();
    void hoverChanged(bool hovering);

    // The projective transform that turns a `size` square by `angle` about its vertical axis
    // through its centre, seen with the given perspective.
    static QTransform rotationTransform(
        const QSizeF &size, double angle, double perspective = kPerspective);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setFrontsideVisible(bool visible);
    void setBacksideVisible(bool visible);
    void paintSide(
        QPainter &painter, const QImage &sharp, const QImage &blurred, double angle, double blur);
    QImage frontImage() const;
    QImage backImage() const;

    std::optional<QImage> m_frontside;
    std::optional<QImage> m_backside;
    double m_length;
    platform::Animator *m_animator;
    bool m_reduceMotion = false;
    bool m_frontsideVisible = false;
    bool m_backsideVisible = true;
    bool m_isHovering = false;
    platform::AnimatedReal *m_frontAngle;
    platform::AnimatedReal *m_backAngle;
    platform::AnimatedReal *m_frontBlur;
    platform::AnimatedReal *m_backBlur;
    platform::AnimatedReal *m_brightness;
    mutable QImage m_frontCache, m_frontBlurred, m_backCache, m_backBlurred;
    mutable qreal m_cacheRatio = 0;
    // The last frame composed and what it showed: repaints from beneath reuse it.
    QImage m_layer;
    std::array<double, 5> m_layerState {};
};

} // namespace kestrin
