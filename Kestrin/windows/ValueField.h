#pragma once

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/windows/ArrowKeyObserver.h"
#include "Kestrin/windows/DifferentlyRoundedRectangle.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "platform/Animation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class LocalKeyMonitor;
}

namespace kestrin {

// A two-way string a view does not own: read and written through its owner.
struct StringBinding
{
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

// The library's one-line field for short values: a plain text field on a rounded material
// surface, optional prefix and suffix texts, optional stepper chevrons and context button at
// the trailing edge, an animated focus ring, and up/down arrow stepping while focused. The owner
// formats and parses the value, and receives every step request through the callbacks.
class ValueField final : public QWidget
{
    Q_OBJECT
public:
    enum class TextAlignment { leading, center, trailing };

    struct Parameters
    {
        QString localizedTitle; // the placeholder, verbatim
        StringBinding text;
        TextAlignment alignment = TextAlignment::leading;
        std::optional<QString> prefix;
        std::optional<QString> suffix;
        bool showsStepper = false;
        bool showsBorder = false;
        std::function<void()> stepUpAction;
        std::function<void()> stepDownAction;
        std::function<void(bool)> onEditingChanged;
        std::function<void(bool)> onFocusChanged;
        std::function<void()> upArrowKeyAction;
        std::function<void()> downArrowKeyAction;
        std::function<void()> shiftUpArrowKeyAction;
        std::function<void()> shiftDownArrowKeyAction;
        std::optional<QString> contextButtonSystemImage; // absent or empty: no context button
        std::function<void()> contextButtonAction;
    };

    static constexpr double kCornerRadius = 6;
    static constexpr double kInnerButtonWidth = 24;
    static constexpr double kInnerRadius = kCornerRadius * 0.7;
    // Room kept around the surface for the focused ring (half of its 8-point line).
    static constexpr int kRingMargin = 4;
    static constexpr int kVerticalPadding = 6;
    static constexpr int kHorizontalPadding = 8;
    static constexpr int kAffixPadding = 2;
    static constexpr double kFocusedRingWidth = 8;
    static constexpr double kUnfocusedRingWidth = 32;

    // What the field paints for a state. The ring's colour is taken at `ringColorOpacity`
    // (animated), and the whole ring then at `ringOpacity`.
    struct Look
    {
        DynamicColor text;
        DynamicColor affix;
        DynamicColor ringColor;
        double ringOpacity;
        DynamicColor border;

        bool operator==(const Look &) const = default;
    };
    static Look look(bool focused, ControlActiveState state, ColorSchemeContrast contrast);

    struct RingTarget
    {
        double lineWidth;
        double colorOpacity;

        bool operator==(const RingTarget &) const = default;
    };
    static RingTarget ringTarget(bool focused);
    // None with reduce motion; otherwise the curve (0.25, 1) (0.5, 1), 0.3 s gaining focus and
    // 0 s losing it.
    static std::optional<platform::Animation> ringAnimation(bool focused, bool reduceMotion);

    ValueField(Parameters parameters, platform::LocalKeyMonitor &keyMonitor,
        platform::Animator &animator, QWidget *parent = nullptr);

    void setEnvironment(const ViewEnvironment &environment);
    const ViewEnvironment &environment() const { return m_environment; }
    // The owner changed the bound text; the field shows it.
    void textDidChange();

    // Key when its window is active, active when another of our windows is, else inactive.
    ControlActiveState controlActiveState() const;
    bool isFocused() const { return m_isFocused; }
    Look currentLook() const;
    double ringWidth() const { return m_ringWidth->value(); }
    double ringColorOpacity() const { return m_ringOpacity->value(); }
    double ringWidthTarget() const { return m_ringWidth->target(); }
    bool isAnimating() const { return m_ringWidth->isAnimating() || m_ringOpacity->isAnimating(); }

    QLineEdit *textField() const { return m_textField; }
    QLabel *prefixLabel() const { return m_prefix; }
    QLabel *suffixLabel() const { return m_suffix; }
    // The empty boxes that keep the row's text clear of the trailing buttons.
    const std::vector<QWidget *> &reservedBoxes() const { return m_reserved; }
    QAbstractButton *stepUpButton() const { return m_stepUp; }
    QAbstractButton *stepDownButton() const { return m_stepDown; }
    QAbstractButton *contextButton() const { return m_context; }
    ArrowKeyObserver &arrowKeyObserver() const { return *m_observer; }

    // The rounded surface, inside the ring's margin.
    QRectF surfaceRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFocused(bool focused);
    void refreshColors();
    void placeButtons();

    Parameters m_parameters;
    ViewEnvironment m_environment = ViewEnvironment::current();
    bool m_isFocused = false;
    ArrowKeyObserver *m_observer = nullptr;
    platform::AnimatedReal *m_ringWidth = nullptr;
    platform::AnimatedReal *m_ringOpacity = nullptr;
    QLineEdit *m_textField = nullptr;
    QLabel *m_prefix = nullptr;
    QLabel *m_suffix = nullptr;
    std::vector<QWidget *> m_reserved;
    QAbstractButton *m_stepUp = nullptr;
    QAbstractButton *m_stepDown = nullptr;
    QAbstractButton *m_context = nullptr;
};

} // namespace kestrin
