#pragma once

#include "Kestrin/windows/ViewEnvironment.h"

#include <QString>
#include <QWidget>

namespace platform {
class Animator;
class AnimatedReal;
} // namespace platform

namespace kestrin {

// The About page's footer: the copyright line faces the viewer at rest; while the pointer is
// over it the line turns away about the horizontal axis and blurs while the logo turns in.
// With reduce motion the line stays put and the logo never shows.
class AboutFooter final : public QWidget
{
    Q_OBJECT
public:
    struct Layer
    {
        double opacity;
        double angleDegrees; // about the horizontal axis through the layer's centre
        double blurRadius;
    };
    struct Layers
    {
        Layer logo;
        Layer copyright;
    };
    // The layers at `hover` between rest (0) and hovered (1).
    static Layers layers(double hover, bool reduceMotion);

    static constexpr double kLogoOpacity = 0.64;
    static constexpr double kMaxLogoHeight = 12;

    AboutFooter(QString copyright, QString logoImageName, const ViewEnvironment &environment,
        platform::Animator &animator, QWidget *parent = nullptr);

    const QString &copyright() const { return m_copyright; }
    const QString &logoImageName() const { return m_logoImageName; }
    bool isHovering() const { return m_hovering; }
    // The layers as they are heading (the drawn values may still be on their way).
    Layers targetLayers() const;

    void hoverChanged(bool hovering);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double hoverValue() const;

    QString m_copyright;
    QString m_logoImageName;
    ViewEnvironment m_environment;
    bool m_hovering = false;
    platform::AnimatedReal *m_hover;
};

} // namespace kestrin
