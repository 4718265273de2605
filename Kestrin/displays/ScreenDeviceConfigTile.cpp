/*
 * Draws a small picture of one display: its background and grid pattern, menu bar with logo and
 * clock, notch, dock, the display's name and resolution, and eight placement buttons on top.
 * currentLayout gathers the widget size, device, status bar thickness, stored edge distance and
 * button size and asks TileGeometry::layout for the frames. Painting and placeButtons both
 * recompute it, so a resize or a model change moves the buttons and the drawing together. Hover,
 * reported by TrackingArea, drives the animated label opacity, and the buttons read the hover flag
 * through a callback. setEnvironment forwards appearance changes to every button.
 */
#include "Kestrin/displays/ScreenDeviceConfigTile.h"

#include "Kestrin/displays/ScreenDeviceConfigTileButton.h"
#include "Kestrin/displays/ScreenDevicesHelperModel.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/windows/DifferentlyRoundedRectangle.h"
#include "Kestrin/windows/ImagePattern.h"
#include "Kestrin/windows/TrackingArea.h"
#include "platform/Animation.h"
#include "platform/Clock.h"

#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// Names of catalog colours and a symbol, resolved for the current appearance when painting.
const QString kBackground = QStringLiteral("settingsDeviceConfigTileBackground");
const QString kSystemObject = QStringLiteral("settingsDeviceConfigTileSystemObject");
const QString kLogo = QStringLiteral("desktoplogo");
constexpr double kMenuForegroundOpacity = 0.54;
constexpr double kNotchOpacity = 0.23;
constexpr double kNotchCornerRadius = 4;
constexpr double kFrameLineOpacity = 0.18;
constexpr double kLabelForegroundOpacity = 0.8;
constexpr double kLabelSpacing = 1;

QColor white(double opacity)
{
    QColor c(255, 255, 255);
    c.setAlphaF(float(opacity));
    return c;
}

// Width divided by height of the logo symbol's natural size, falling back to 1 when the height is
// zero.
double logoAspect()
{
    const QSizeF natural = Image::systemSymbol(kLogo).naturalSize();
    return natural.height() > 0 ? natural.width() / natural.height() : 1.0;
}

// One line of text, cut with an ellipsis where it is wider than `width`.
void drawLine(QPainter &painter, const QFont &font, const QString &text, const QRectF &rect)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
        metrics.elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

ScreenDeviceConfigTile::ScreenDeviceConfigTile(ScreenDevicesHelperModel &model, ScreenDevice device,
    MultiShape buttonShape, QSizeF absoluteButtonSize, platform::Animator &animator,
    const platform::Clock &clock, QWidget *parent)
    : QWidget(parent), m_model(model), m_device(std::move(device)),
      m_absoluteButtonSize(absoluteButtonSize), m_clock(clock)
{
    // The label opacity starts at the value for not hovering under the current contrast.
    m_labelOpacity = new platform::AnimatedReal(
        &animator, labelOpacity(false, m_environment.colorSchemeContrast), this);
    connect(m_labelOpacity, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    for (const auto placement : ScreenDeviceConfig::allPlacements()) {
        auto *button = new ScreenDeviceConfigTileButton(
            model, m_device, buttonShape, placement, [this] { return m_hovering; }, animator, this);
        button->setEnvironment(m_environment);
        m_buttons.append(button);
    }
    const auto ease = platform::Animation::easeInOut(kHoverDuration);
    // The tracking area reads and sets the hover flag, using the same ease curve on entering and
    // leaving.
    new TrackingArea(
        this, {[this] { return m_hovering; }, [this](bool h) { setHovering(h); }}, ease, ease);
    // A changed setting can change the edge distance, which moves the button frames, so they are
    // placed again before repainting.
    connect(&model, &ScreenDevicesHelperModel::screenDeviceConfigsChanged, this, [this] {
        placeButtons();
        update();
    });
}

double ScreenDeviceConfigTile::labelOpacity(bool hovering, ColorSchemeContrast contrast)
{
    // With increased contrast the label stays at its hovering opacity whether or not the pointer
    // is over the tile.
    if (contrast == ColorSchemeContrast::increased)
        return kLabelOpacityHovering;
    return hovering ? kLabelOpacityHovering : kLabelOpacityRest;
}

double ScreenDeviceConfigTile::labelOpacity() const
{
    return m_labelOpacity->value();
}

void ScreenDeviceConfigTile::setHovering(bool hovering)
{
    // An unchanged state returns early, so the animation is not retargeted and the buttons are not
    // updated again.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_labelOpacity->setTarget(labelOpacity(hovering, m_environment.colorSchemeContrast));
    for (auto *button : std::as_const(m_buttons))
        button->updateVisibility();
}

void ScreenDeviceConfigTile::setEnvironment(const ViewEnvironment &environment)
{
    m_environment = environment;
    m_labelOpacity->setTarget(
        labelOpacity(m_hovering, environment.colorSchemeContrast), std::nullopt);
    for (auto *button : std::as_const(m_buttons))
        button->setEnvironment(environment);
    update();
}

void ScreenDeviceConfigTile::changeEvent(QEvent *event)
{
    // The desktop switched its appearance or accessibility settings while the view is shown.
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

// Drops a seconds field and the separator before it from the locale's short time format; for
// example, "HH:mm:ss" becomes "HH:mm".
QString ScreenDeviceConfigTile::clockText(const QDateTime &time)
{
    // Some locales' short form (the C locale's among them) still carries seconds, which a menu
    // bar clock never shows.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return QLocale().toString(time.time(), format);
}

std::optional<TileGeometry::Layout> ScreenDeviceConfigTile::currentLayout() const
{
    const auto config = m_model.screenDeviceConfig(m_device.screenIdentifier);
    TileGeometry::LayoutInput input;
    input.widgetSize = size();
    input.device = m_device;
    input.statusBarThickness = m_model.statusBarThickness();
    // Without a stored setting no edge distance is passed, and the layout is computed without one.
    input.edgeDistance = config ? std::optional(config->edgeDistance) : std::nullopt;
    input.absoluteButtonSize = m_absoluteButtonSize;
    input.logoAspect = logoAspect();
    return TileGeometry::layout(input);
}

void ScreenDeviceConfigTile::placeButtons()
{
    const auto layout = currentLayout();
    for (auto *button : std::as_const(m_buttons))
        button->setButtonFrame(layout ? layout->buttonFrame(button->placement()) : QRectF());
}

void ScreenDeviceConfigTile::resizeEvent(QResizeEvent *)
{
    placeButtons();
}

void ScreenDeviceConfigTile::paintEvent(QPaintEvent *)
{
    const auto layout = currentLayout();
    // Without a layout nothing is painted, not even the frame.
    if (!layout)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorAppearance appearance = m_environment.appearance();
    const bool standard = !m_environment.isIncreasedContrast();
    const QRectF area = layout->area;
    QPainterPath clip;
    clip.addRoundedRect(area, TileGeometry::kCornerRadius, TileGeometry::kCornerRadius);

    if (standard) {
        // The shadow, below and around the tile within its padding.
        for (int ring = 1; ring <= 2; ++ring) {
            QPainterPath shadow;
            const QRectF r
                = area.translated(0, 1).adjusted(-ring * 0.5, -ring * 0.5, ring * 0.5, ring * 0.5);
            shadow.addRoundedRect(r, TileGeometry::kCornerRadius + ring * 0.5,
                TileGeometry::kCornerRadius + ring * 0.5);
            painter.fillPath(shadow, QColor(0, 0, 0, int(255 * kShadowOpacity / (2 * ring))));
        }
    }

    // The clip keeps background, bars and label inside the rounded area; restoring before the
    // frame lets the frame line be drawn unclipped.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(area, DynamicColor::named(kBackground).resolve(appearance));
    if (standard)
        ImagePattern::paint(painter, area, Image::Pattern::grid);

    const QColor system = DynamicColor::named(kSystemObject).resolve(appearance);
    if (layout->menuBar) {
        painter.fillRect(*layout->menuBar, system);
        const QColor foreground = white(kMenuForegroundOpacity);
        if (layout->logo)
            Image::systemSymbol(kLogo).paint(painter, *layout->logo, foreground);
        if (layout->clockFontSize) {
            QFont font = AppStyle::baseFont(AppStyle::BaseFont::body);
            // The layout gives the clock size in pixels, truncated to a whole pixel size.
            font.setPixelSize(int(*layout->clockFontSize));
            font.setWeight(QFont::Normal);
            painter.setFont(font);
            painter.setPen(foreground);
            // The clock is inset by the menu bar padding on both sides and right-aligned within
            // it.
            const QRectF text = layout->menuBar->adjusted(
                TileGeometry::kMenuBarPadding, 0, -TileGeometry::kMenuBarPadding, 0);
            painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                clockText(m_clock.now()));
        }
    }
    if (layout->notch) {
        // The shape's outline starts at its own origin, so it is moved onto the notch's place.
        const DifferentlyRoundedRectangle notchShape {
            0, 0, kNotchCornerRadius, kNotchCornerRadius, 0};
        painter.fillPath(notchShape.path(*layout->notch).translated(layout->notch->topLeft()),
            white(kNotchOpacity));
    }
    if (layout->dock) {
        painter.fillPath(ContinuousCorners::path(*layout->dock,
                             TileGeometry::kDockCornerFactor * layout->dock->height()),
            system);
    }

    // The display's name and size, behind the buttons.
    const double opacity = std::clamp(m_labelOpacity->value(), 0.0, 1.0);
    if (opacity > 0 && !layout->middle.isEmpty()) {
        QFont nameFont = AppStyle::baseFont(AppStyle::BaseFont::caption);
        nameFont.setWeight(QFont::DemiBold);
        QFont sizeFont = AppStyle::baseFont(AppStyle::BaseFont::caption);
        sizeFont.setWeight(QFont::Normal);
        const QFontMetricsF nameMetrics(nameFont), sizeMetrics(sizeFont);
        const QString sizeText = m_device.resolutionText();
        // The label width is the smallest of the maximum label width, the middle area's width and
        // the wider of the two texts. For example, texts 90 and 70 wide in a middle area 60 wide
        // give 60, and both lines are elided to it.
        const double width = std::min({TileGeometry::kLabelMaxWidth, layout->middle.width(),
            std::max(nameMetrics.horizontalAdvance(m_device.uiName),
                sizeMetrics.horizontalAdvance(sizeText))});
        const double height = nameMetrics.height() + kLabelSpacing + sizeMetrics.height();
        const QPointF c = layout->middle.center();
        // Name and size lines are stacked with kLabelSpacing between them and centred together on
        // the middle area's centre.
        const QRectF nameRect(c.x() - width / 2, c.y() - height / 2, width, nameMetrics.height());
        const QRectF sizeRect(
            nameRect.left(), nameRect.bottom() + kLabelSpacing, width, sizeMetrics.height());
        painter.setOpacity(opacity);
        painter.setPen(white(kLabelForegroundOpacity));
        drawLine(painter, nameFont, m_device.uiName, nameRect);
        drawLine(painter, sizeFont, sizeText, sizeRect);
        // Opacity is reset so the parts drawn after the label are not faded.
        painter.setOpacity(1);
    }
    painter.restore();

    QPen frame(white(kFrameLineOpacity), 1);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1-pixel line falls on pixel centres, with the radius reduced by
    // the same half pixel to match.
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), TileGeometry::kCornerRadius - 0.5,
        TileGeometry::kCornerRadius - 0.5);
}

} // namespace kestrin
