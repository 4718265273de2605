#pragma once

#include "Kestrin/windows/ViewEnvironment.h"

#include <QWidget>

#include <array>
#include <functional>

namespace kestrin {

// The library's small round question-mark button. The action runs when a press ends with the
// pointer still on the button; a disabled button is dimmed and ignores presses.
class HelpButton final : public QWidget
{
    Q_OBJECT
public:
    struct SizeEntry
    {
        ControlSize controlSize;
        double diameter;
        double symbolPointSize;
    };
    // extraLarge stands for any size the table does not know.
    static constexpr std::array<SizeEntry, 5> kSizes {{
        {ControlSize::mini, 13, 7},
        {ControlSize::small, 17, 9},
        {ControlSize::regular, 21, 13},
        {ControlSize::large, 27, 15},
        {ControlSize::extraLarge, 21, 15},
    }};

    struct Style
    {
        double diameter;
        double symbolPointSize;
        const char *fillColor; // asset colour name
        bool rimFadesToClear; // the rim's bottom stop is clear
        double strokeWidth;
        double opacity;

        bool operator==(const Style &) const = default;
    };
    static Style style(ControlSize size, ColorScheme scheme, ColorSchemeContrast contrast,
        bool isEnabled, bool isPressed);

    explicit HelpButton(std::function<void()> action, QWidget *parent = nullptr);

    void setEnvironment(const ViewEnvironment &environment);
    const ViewEnvironment &environment() const { return m_environment; }
    bool isPressed() const { return m_isPressed; }
    Style currentStyle() const;

    // Room around the circle for what is drawn outside it: the outer half of the rim and the
    // shadow below. The widget is the circle plus this on every side, so it stays centred.
    static constexpr int kOutset = 2;
    // Where the circle is drawn, in the widget.
    QRectF circleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setPressed(bool pressed);

    std::function<void()> m_action;
    ViewEnvironment m_environment = ViewEnvironment::current();
    bool m_isPressed = false;
    bool m_tracking = false; // a press on the button is in progress
};

} // namespace kestrin
