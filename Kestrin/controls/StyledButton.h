#pragma once

#include "Kestrin/controls/ControlEnvironment.h"
#include "Kestrin/foundation/ImageCatalog.h"

#include <QAbstractButton>
#include <QFont>
#include <QMargins>
#include <QPointF>

#include <memory>

namespace kestrin {

class MouseOffsetTracker;
class StyledButton;

// How large a symbol draws beside text of the same font.
enum class ImageScale { small, medium, large };

// A button's look: it sizes and paints the button and keeps the state its look needs (hover
// flags, tweens). One instance serves one button; the button owns it and hands it the
// environment, the pressed flag and the pointer's comings and goings.
class ButtonStyle
{
public:
    virtual ~ButtonStyle() = default;

    // Called once the style is installed, and before it is removed or the button goes away.
    virtual void attach(StyledButton &button) { }
    virtual void detach(StyledButton &button) { }

    // The size of the button's frame, without the outset.
    virtual QSizeF frameSize(
        const StyledButton &button, const ControlEnvironment &environment) const = 0;
    // Room around the frame for what is drawn outside it (shadows, strokes on the edge).
    virtual QMargins outset(const ControlEnvironment &environment) const { return {}; }
    // Paints into `frame` (inside the outset); `painter` covers the whole widget.
    virtual void paint(QPainter &painter, const QRectF &frame, const StyledButton &button,
        const ControlEnvironment &environment)
        = 0;

    // The pointer entered (true) or left (false) the button.
    virtual void hoverChanged(
        StyledButton &button, bool inside, const ControlEnvironment &environment)
    {
    }
    // The desktop's appearance, the window's activation, the enabled flag or an override changed.
    virtual void environmentChanged(StyledButton &button, const ControlEnvironment &environment) { }
    virtual void shown(StyledButton &button) { }
    virtual void hidden(StyledButton &button) { }

    // What the offset tracker the button hosts on request writes (StyledButton::hostOffsetTracker).
    virtual void trackedMouseOverChanged(StyledButton &button, bool mouseOver) { }
    virtual void trackedOffsetChanged(StyledButton &button, QPointF offset) { }
};

// A push button whose look is a pluggable `ButtonStyle`. Its label is a text, a symbol, or a
// symbol before a text. `clicked` is the caller's action. Without a style of its own it takes the
// one a container gives it, and without either it draws its label plainly.
class StyledButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit StyledButton(QWidget *parent = nullptr);
    explicit StyledButton(const QString &text, QWidget *parent = nullptr);
    StyledButton(const QString &text, CatalogImage symbol, QWidget *parent = nullptr);
    ~StyledButton() override;

    const CatalogImage &symbol() const { return m_symbol; }
    void setSymbol(CatalogImage symbol);

    // The button's own style; null removes it.
    void setButtonStyle(std::unique_ptr<ButtonStyle> style);
    bool hasOwnButtonStyle() const { return m_ownStyle != nullptr; }
    // The style a container (a bar) gives its buttons: used only while the button has no style of
    // its own. Null removes it.
    void setInheritedButtonStyle(std::unique_ptr<ButtonStyle> style);
    bool hasInheritedButtonStyle() const { return m_inheritedStyle != nullptr; }
    // The style that sizes and paints the button now: its own, else the inherited, else the plain.
    ButtonStyle &buttonStyle() const;

    ControlEnvironment environment() const { return ControlEnvironment::of(this); }
    bool isHovered() const { return m_hovered; }
    QRectF frameRect() const;

    // Hosts a `MouseOffsetTracker` over the button's frame (rectangular) that writes to the style,
    // or removes it (after telling the style the pointer is no longer over it).
    void hostOffsetTracker(bool host);
    MouseOffsetTracker *offsetTracker() const { return m_tracker; }

    // The label laid out for `font`: symbol (drawn at `scale`) before text, `spacing` apart.
    QSizeF labelSize(const QFont &font, ImageScale scale, double spacing = 4) const;
    void paintLabel(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color,
        ImageScale scale, double spacing = 4) const;
    // A symbol's side for text of `font`.
    static double symbolSide(const QFont &font, ImageScale scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void styleReplaced(ButtonStyle *before);
    void hoverTo(bool inside);
    void dropTracker();
    void placeTrackedFrame();

    CatalogImage m_symbol;
    std::unique_ptr<ButtonStyle> m_ownStyle;
    std::unique_ptr<ButtonStyle> m_inheritedStyle;
    std::unique_ptr<ButtonStyle> m_plainStyle;
    QWidget *m_trackedFrame = nullptr;
    MouseOffsetTracker *m_tracker = nullptr;
    bool m_trackedMouseOver = false;
    QPointF m_trackedOffset;
    bool m_hovered = false;
};

// The look of a button without any style: its label in the body font and the primary colour,
// at half opacity while pressed.
class PlainButtonStyle final : public ButtonStyle
{
public:
    QSizeF frameSize(
        const StyledButton &button, const ControlEnvironment &environment) const override;
    void paint(QPainter &painter, const QRectF &frame, const StyledButton &button,
        const ControlEnvironment &environment) override;
};

} // namespace kestrin
