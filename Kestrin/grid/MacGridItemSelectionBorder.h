#pragma once

#include "Kestrin/foundation/Color.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "platform/Animation.h"
#include "platform/Scheduler.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace kestrin {

// The outline around an item of a grid: an accent border while it is selected (grey in an
// inactive window), a faint one while the pointer is over it, and a pulse each time the owner
// flips `shouldAnimate`: the border narrows and deepens while a wide accent glow flares
// (0.16 s), then from 0.176 s both relax (0.46 s). Another flip during a pulse starts it again.
class MacGridItemSelectionBorder final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kPulseInDuration = 0.16;
    static constexpr double kRelaxDelay = 0.16 * 1.1;
    static constexpr double kRelaxDuration = 0.46;
    static constexpr double kShadowRadius = 4;
    static platform::Animation pulseInAnimation();
    static platform::Animation relaxAnimation();

    struct Look
    {
        QColor border;
        QColor borderShadow;
    };
    // The border colour and its shadow, first matching row wins.
    static Look look(ColorScheme scheme, ControlActiveState activeState, bool reduceMotion,
        bool isSelected, bool isHovering);

    // What the pulse does at phase p (0 at rest, 1 at its height).
    struct Stroke
    {
        double borderWidth;
        double glowWidth;
        double glowOpacity;
        double glowBlur;
        double deepPressed; // how far the border colour has taken the deep-pressed look
    };
    static Stroke stroke(double strokeWidth, double phase);

    MacGridItemSelectionBorder(double cornerRadius, double padding, double strokeWidth,
        platform::Animator *animator, platform::Scheduler *scheduler,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    bool isHovering() const { return m_isHovering; }
    bool shouldAnimate() const { return m_shouldAnimate; }
    // The pulse's phase as it is drawn now.
    double pulsePhase() const { return m_phase->value(); }
    bool isAnimating() const { return m_isAnimating; }

    void setSelected(bool selected);
    void setHovering(bool hovering);
    // Every change starts a pulse, whichever way it goes.
    void setShouldAnimate(bool shouldAnimate);
    void setEnvironment(const ViewEnvironment &environment);
    // Taken from the hosting window when shown and whenever its activation changes, unless the
    // host sets one: a state set here wins from then on, as an explicit environment value does.
    void setControlActiveState(ControlActiveState state);
    ControlActiveState controlActiveState() const { return m_activeState; }

    // The rounded rectangle the border strokes.
    QRectF borderRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyControlActiveState(ControlActiveState state);
    ControlActiveState windowActiveState() const;
    void pulse();

    double m_cornerRadius;
    double m_padding;
    double m_strokeWidth;
    platform::Scheduler *m_scheduler;
    ViewEnvironment m_environment;
    ControlActiveState m_activeState = ControlActiveState::key;
    bool m_activeStateIsExplicit = false; // set by the host: the window no longer decides
    bool m_isSelected = false;
    bool m_isHovering = false;
    bool m_shouldAnimate = false;
    bool m_isAnimating = false;
    platform::AnimatedReal *m_phase;
    platform::TaskId m_relax = 0;

    // The blurred shadow at rest, for the size, ratio, colour and width it was made for (the
    // corner radius and padding never change).
    struct ShadowKey
    {
        QSize size;
        qreal ratio = 0;
        QRgb color = 0;
        double width = 0;
        bool operator==(const ShadowKey &) const = default;
    };
    ShadowKey m_shadowKey;
    QImage m_shadow;
};

} // namespace kestrin
