/*
 * Implements a button whose measuring, painting and reactions are delegated to a replaceable
 * ButtonStyle. The active style is the button's own, else an inherited one, else the built-in
 * PlainButtonStyle. Replacing it detaches the old style, drops the pointer tracker and replays
 * attach, hover and shown on the new one. Widget events are forwarded: enter and leave become
 * hoverChanged, show and hide become shown and hidden, and environment changes reach
 * environmentChanged. A style may ask through hostOffsetTracker() for a MouseOffsetTracker, which
 * sits on a child surface covering only the frame and feeds offset and mouse-over back to the
 * current style.
 */
#include "Kestrin/controls/StyledButton.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/tracking/MouseOffsetTracker.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrin {

StyledButton::StyledButton(QWidget *parent) : StyledButton(QString(), CatalogImage(), parent)
{
}

StyledButton::StyledButton(const QString &text, QWidget *parent)
    : StyledButton(text, CatalogImage(), parent)
{
}

// The plain style always exists and is attached here, so buttonStyle() always has a style to
// return.
StyledButton::StyledButton(const QString &text, CatalogImage symbol, QWidget *parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)),
      m_plainStyle(std::make_unique<PlainButtonStyle>())
{
    setText(text);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    m_plainStyle->attach(*this);
}

StyledButton::~StyledButton()
{
    // The tracker writes into the style: it goes first.
    dropTracker();
    // Whichever style is active is detached; the others were never attached.
    buttonStyle().detach(*this);
}

// Geometry is refreshed because the symbol changes labelSize() and with it most frame sizes.
void StyledButton::setSymbol(CatalogImage symbol)
{
    m_symbol = std::move(symbol);
    updateGeometry();
    update();
}

// Precedence is own style, then inherited style, then the plain fallback.
ButtonStyle &StyledButton::buttonStyle() const
{
    if (m_ownStyle)
        return *m_ownStyle;
    if (m_inheritedStyle)
        return *m_inheritedStyle;
    return *m_plainStyle;
}

// The old style is detached before the swap and kept alive in old until the new one has been
// attached, so nothing it owns is freed in between.
void StyledButton::setButtonStyle(std::unique_ptr<ButtonStyle> style)
{
    ButtonStyle *before = &buttonStyle();
    before->detach(*this);
    dropTracker();
    std::unique_ptr<ButtonStyle> old = std::exchange(m_ownStyle, std::move(style));
    styleReplaced(before);
}

void StyledButton::setInheritedButtonStyle(std::unique_ptr<ButtonStyle> style)
{
    if (m_ownStyle) {
        // Not in use: swapping it touches nothing the button shows.
        m_inheritedStyle = std::move(style);
        return;
    }
    ButtonStyle *before = &buttonStyle();
    before->detach(*this);
    dropTracker();
    // Reached only when no own style exists, so the inherited style was the active one.
    std::unique_ptr<ButtonStyle> old = std::exchange(m_inheritedStyle, std::move(style));
    styleReplaced(before);
}

// The tracker was just dropped, so tracked hover is reset. The new style is then told about the
// hover and visibility it would otherwise have missed.
void StyledButton::styleReplaced(ButtonStyle *)
{
    m_trackedMouseOver = false;
    ButtonStyle &style = buttonStyle();
    style.attach(*this);
    if (m_hovered)
        style.hoverChanged(*this, true, environment());
    if (isVisible())
        style.shown(*this);
    updateGeometry();
    update();
}

void StyledButton::hostOffsetTracker(bool host)
{
    // Does nothing when the state already matches, so styles may call it on every environment
    // change.
    if (host == (m_tracker != nullptr))
        return;
    if (!host) {
        dropTracker();
        // A style that saw the pointer over the button hears that it left, so its glow can fade.
        if (std::exchange(m_trackedMouseOver, false))
            buttonStyle().trackedMouseOverChanged(*this, false);
        return;
    }
    // What the style draws outside the frame (a shadow, a shine) takes no click, so the glow
    // must not answer there either: the tracker sits on a surface that covers the frame only.
    m_trackedFrame = new QWidget(this);
    m_trackedFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_trackedFrame->setAttribute(Qt::WA_NoSystemBackground);
    placeTrackedFrame();
    m_trackedFrame->show();
    // Tracker state lives in the button: the offset is stored and forwarded on each update, while
    // mouse-over reaches the style only when it actually changes.
    m_tracker = new MouseOffsetTracker(m_trackedFrame,
        {[this] { return m_trackedOffset; },
            [this](QPointF offset) {
                m_trackedOffset = offset;
                buttonStyle().trackedOffsetChanged(*this, offset);
            }},
        {[this] { return m_trackedMouseOver; },
            [this](bool over) {
                if (std::exchange(m_trackedMouseOver, over) != over)
                    buttonStyle().trackedMouseOverChanged(*this, over);
            }},
        false);
}

void StyledButton::dropTracker()
{
    // The tracker is deleted at once; only its surface waits.
    delete std::exchange(m_tracker, nullptr);
    // The surface may be among the children an environment change is being sent to right now:
    // it goes on a later turn.
    if (QWidget *surface = std::exchange(m_trackedFrame, nullptr)) {
        surface->hide();
        surface->deleteLater();
    }
}

// Only needed while a tracker is hosted; called on resize and on environment change.
void StyledButton::placeTrackedFrame()
{
    if (m_trackedFrame)
        m_trackedFrame->setGeometry(frameRect().toAlignedRect());
}

// The widget rect minus the style's outset: a 120×41 widget with outset 4 gives a 112×33 frame at
// (4, 4).
QRectF StyledButton::frameRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(buttonStyle().outset(environment())));
}

// Based on the font's line height: at 17, small gives 14 (13.6 rounded), medium 17 and large 21
// (21.25 rounded).
double StyledButton::symbolSide(const QFont &font, ImageScale scale)
{
    const double em = QFontMetricsF(font).height();
    switch (scale) {
    case ImageScale::small:
        return std::round(em * 0.8);
    case ImageScale::medium:
        break;
    case ImageScale::large:
        return std::round(em * 1.25);
    }
    return std::round(em);
}

// Spacing is added only when there are both a symbol and text. With a 17-point symbol, spacing 4
// and text 50.3 wide, the size is 72×17 after rounding up.
QSizeF StyledButton::labelSize(const QFont &font, ImageScale scale, double spacing) const
{
    const QFontMetricsF metrics(font);
    double width = 0, height = 0;
    if (!m_symbol.isNull()) {
        const double side = symbolSide(font, scale);
        width = side;
        height = side;
    }
    if (!text().isEmpty()) {
        if (width > 0)
            width += spacing;
        width += metrics.horizontalAdvance(text());
        height = std::max(height, metrics.height());
    }
    return {std::ceil(width), std::ceil(height)};
}

// The label is centred horizontally using labelSize(), with the symbol and the text line each
// centred vertically; the text rect runs to the right edge of rect.
void StyledButton::paintLabel(QPainter &painter, const QRectF &rect, const QFont &font,
    const QColor &color, ImageScale scale, double spacing) const
{
    const QSizeF size = labelSize(font, scale, spacing);
    double x = rect.center().x() - size.width() / 2;
    if (!m_symbol.isNull()) {
        const double side = symbolSide(font, scale);
        m_symbol.paint(painter, QRectF(x, rect.center().y() - side / 2, side, side), color);
        x += side + spacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(font);
        painter.setPen(color);
        const QFontMetricsF metrics(font);
        painter.drawText(QRectF(x, rect.center().y() - metrics.height() / 2, rect.right() - x + 1,
                             metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

// The style's frame, rounded up, plus its outset on every side, so drawing outside the frame has
// room.
QSize StyledButton::sizeHint() const
{
    const ControlEnvironment env = environment();
    const ButtonStyle &style = buttonStyle();
    const QSizeF frame = style.frameSize(*this, env);
    const QMargins outset = style.outset(env);
    return QSize(int(std::ceil(frame.width())), int(std::ceil(frame.height()))).grownBy(outset);
}

bool StyledButton::event(QEvent *event)
{
    // Hover and resize are handled before the base class sees the event.
    switch (event->type()) {
    case QEvent::Enter:
        hoverTo(true);
        break;
    case QEvent::Leave:
        hoverTo(false);
        break;
    case QEvent::Resize:
        placeTrackedFrame();
        break;
    default:
        break;
    }
    const bool handled = QAbstractButton::event(event);
    // After the base class: the style learns of the new environment first, then the tracker
    // surface, geometry and paint follow.
    if (ControlEnvironment::changes(event)) {
        buttonStyle().environmentChanged(*this, environment());
        placeTrackedFrame();
        updateGeometry();
        update();
    }
    // The environment change event counts as handled even when the base class ignores it.
    return handled || event->type() == ControlEnvironment::changeEventType();
}

void StyledButton::hoverTo(bool inside)
{
    m_hovered = inside;
    buttonStyle().hoverChanged(*this, inside, environment());
}

void StyledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    buttonStyle().paint(painter, frameRect(), *this, environment());
}

// Tests the pixel's centre against the frame, which has fractional edges.
bool StyledButton::hitButton(const QPoint &pos) const
{
    // What is drawn outside the frame (a shadow) does not take clicks.
    return frameRect().contains(QPointF(pos) + QPointF(0.5, 0.5));
}

// The base class runs first, so the button counts as visible when the style hears of it.
void StyledButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    buttonStyle().shown(*this);
}

void StyledButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    buttonStyle().hidden(*this);
}

// Just the label in the body font; the plain style adds no padding and no outset.
QSizeF PlainButtonStyle::frameSize(const StyledButton &button, const ControlEnvironment &) const
{
    return button.labelSize(AppStyle::baseFont(AppStyle::BaseFont::body), ImageScale::medium);
}

void PlainButtonStyle::paint(QPainter &painter, const QRectF &frame, const StyledButton &button,
    const ControlEnvironment &environment)
{
    // Dims everything the plain style draws while the button is down.
    painter.setOpacity(button.isDown() ? 0.5 : 1.0);
    button.paintLabel(painter, frame, AppStyle::baseFont(AppStyle::BaseFont::body),
        environment.primaryColor(), ImageScale::medium);
}

} // namespace kestrin
