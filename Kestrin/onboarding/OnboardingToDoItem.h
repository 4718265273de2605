#pragma once

#include "Kestrin/onboarding/OnboardingToDoItemData.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QMargins>
#include <QWidget>

namespace platform {
class Animator;
class AnimatedReal;
} // namespace platform

namespace kestrin {

class ClaimTextView;
class ContentBox;

// One card of the welcome window: the symbol (dimmed until the pointer is over the card),
// optionally badged, beside the headline and description. A click anywhere runs the action.
class OnboardingToDoItem final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 7;
    static constexpr int kSymbolLength = 42;
    static constexpr double kRestingSymbolOpacity = 0.48;
    static constexpr int kMaxTextLines = 3;

    OnboardingToDoItem(OnboardingToDoItemData data, double edgePadding,
        const ViewEnvironment &environment, platform::Animator &animator,
        QWidget *parent = nullptr);

    const OnboardingToDoItemData &data() const { return m_data; }
    double edgePadding() const { return m_edgePadding; }
    bool isHovering() const { return m_isHovering; }
    // Where the symbol's opacity is heading (the drawn value may still be on its way).
    double symbolOpacity() const;
    static double symbolOpacity(bool increasedContrast, bool hovering);

    ClaimTextView *textView() const { return m_textView; }
    QWidget *symbolView() const { return m_symbolView; }
    // Null when the card shows no badge.
    QWidget *badgeView() const { return m_badgeView; }

    // Room the card keeps around its box for the box's shadow.
    static QMargins shadowRoom();

    // The pointer entered (true) or left the card; ignored while reduce motion is on.
    void hoverChanged(bool hovering);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeOverlays();
    void applyEnvironment();

    OnboardingToDoItemData m_data;
    double m_edgePadding;
    ViewEnvironment m_environment;
    bool m_isHovering = false;
    bool m_pressed = false;
    platform::AnimatedReal *m_opacity;
    double m_opacityTarget;
    ContentBox *m_background = nullptr;
    QWidget *m_symbolView = nullptr;
    QWidget *m_badgeView = nullptr;
    ClaimTextView *m_textView = nullptr;
};

} // namespace kestrin
