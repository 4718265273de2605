#include "Kestrin/windows/HelpButton.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ImageCatalog.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace kestrin {

HelpButton::Style HelpButton::style(ControlSize size, ColorScheme scheme,
    ColorSchemeContrast contrast, bool isEnabled, bool isPressed)
{
    SizeEntry entry = kSizes.back();
    for (const SizeEntry &e : kSizes) {
        if (e.controlSize == size)
            entry = e;
    }
    const bool dark = scheme == ColorScheme::dark;
    Style s;
    s.diameter = entry.diameter;
    s.symbolPointSize = entry.symbolPointSize;
    s.fillColor = isPressed ? "buttonSurfacePressed" : "buttonSurface";
    s.rimFadesToClear = dark && contrast == ColorSchemeContrast::standard;
    s.strokeWidth = dark && size == ControlSize::large ? 1.0 : 0.75;
    s.opacity = isEnabled ? 1.0 : 0.5;
    return s;
}

HelpButton::HelpButton(std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_action(std::move(action))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    const QSize size = sizeHint();
    setFixedSize(size);
}

HelpButton::Style HelpButton::currentStyle() const
{
    return style(m_environment.controlSize, m_environment.colorScheme,
        m_environment.colorSchemeContrast, isEnabled(), m_isPressed);
}

QSize HelpButton::sizeHint() const
{
    const int side = int(currentStyle().diameter) + 2 * kOutset;
    return QSize(side, side);
}

QRectF HelpButton::circleRect() const
{
    const double d = currentStyle().diameter;
    return QRectF((width() - d) / 2, (height() - d) / 2, d, d);
}

void HelpButton::setEnvironment(const ViewEnvironment &environment)
{
    if (m_environment == environment)
        return;
    m_environment = environment;
    setFixedSize(sizeHint());
    update();
}

void HelpButton::changeEvent(QEvent *event)
{
    // The desktop switched its appearance or accessibility settings while the button is shown.
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

void HelpButton::setPressed(bool pressed)
{
    if (m_isPressed == pressed)
        return;
    m_isPressed = pressed;
    update();
}

// Qt delivers no mouse events to a disabled widget, which is what the button wants: a press
// changes nothing and a release runs nothing. The press grabs the pointer, so moves and the
// release come here even outside the button.
void HelpButton::mousePressEvent(QMouseEvent *event)
{
    // Only the primary button presses it; the room left for the shadow is not part of it.
    if (event->button() != Qt::LeftButton || !circleRect().contains(event->position())) {
        event->ignore();
        return;
    }
    m_tracking = true;
    if (isEnabled())
        setPressed(true);
    event->accept();
}

void HelpButton::mouseMoveEvent(QMouseEvent *event)
{
    // Like any push button it looks pressed only while the pointer is on it.
    if (m_tracking && isEnabled() && (event->buttons() & Qt::LeftButton))
        setPressed(circleRect().contains(event->position()));
}

void HelpButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Another button let go while the primary one is held ends nothing.
    if (event->button() != Qt::LeftButton)
        return;
    if (!std::exchange(m_tracking, false) || !isEnabled())
        return;
    setPressed(false);
    event->accept();
    // Letting go away from the button is how a user takes a press back.
    if (m_action && circleRect().contains(event->position()))
        m_action();
}

void HelpButton::paintEvent(QPaintEvent *)
{
    const Style s = currentStyle();
    const ColorAppearance appearance = m_environment.appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(s.opacity);

    const QRectF circle = circleRect();

    // Fill with its shadow (blur 0.5, offset 0 / 1): a slightly grown, shifted circle.
    const QColor shadow = Color::Semantic::buttonShadow().resolve(appearance);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(circle.translated(0, 1.0).adjusted(-0.25, -0.25, 0.25, 0.25));
    const DynamicColor &fill
        = m_isPressed ? Color::Semantic::buttonSurfacePressed() : Color::Semantic::buttonSurface();
    painter.setBrush(fill.resolve(appearance));
    painter.drawEllipse(circle);

    // Rim, centred on the outline, fading to clear in dark mode unless contrast is increased.
    const QColor stroke = Color::Semantic::buttonStroke().resolve(appearance);
    QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
    gradient.setColorAt(0, stroke);
    gradient.setColorAt(1, s.rimFadesToClear ? QColor(Qt::transparent) : stroke);
    QPen pen(QBrush(gradient), s.strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    // The symbol, padded by half a point on its leading edge and centred with that padding.
    const QColor primary = ViewEnvironment::primaryColor(m_environment.colorScheme);
    const CatalogImage symbol = Image::systemSymbol(QStringLiteral("questionmark"));
    const double side = s.symbolPointSize;
    QRectF glyph(circle.center().x() - side / 2 + 0.25, circle.center().y() - side / 2, side, side);
    if (!symbol.isNull()) {
        symbol.paint(painter, glyph, primary);
    } else {
        QFont font = painter.font();
        font.setPointSizeF(side);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(primary);
        painter.drawText(glyph, Qt::AlignCenter, QStringLiteral("?"));
    }
}

} // namespace kestrin
