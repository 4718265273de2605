#include "Kestrin/about/AboutFooter.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"

#include "platform/Animation.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {

constexpr double kCopyrightLift = 0.5;
// How far the eye is from the page while a layer turns; large against the footer's size, so
// the turn reads as a gentle tilt.
constexpr double kDistanceToPlane = 220;

} // namespace

AboutFooter::Layers AboutFooter::layers(double hover, bool reduceMotion)
{
    Layers l;
    l.logo.opacity = reduceMotion ? 0.0 : kLogoOpacity;
    l.logo.angleDegrees = -90.0 * (1.0 - hover);
    l.logo.blurRadius = reduceMotion ? 0.0 : 1.0 - hover;
    l.copyright.opacity = 1.0;
    l.copyright.angleDegrees = reduceMotion ? 0.0 : 90.0 * hover;
    l.copyright.blurRadius = reduceMotion ? 0.0 : hover;
    return l;
}

AboutFooter::AboutFooter(QString copyright, QString logoImageName,
    const ViewEnvironment &environment, platform::Animator &animator, QWidget *parent)
    : QWidget(parent), m_copyright(std::move(copyright)), m_logoImageName(std::move(logoImageName)),
      m_environment(environment)
{
    setObjectName(QStringLiteral("AboutFooter"));
    setFont(AppStyle::baseFont(AppStyle::BaseFont::caption));
    // Parented to the widget; each change of its value schedules a repaint.
    m_hover = new platform::AnimatedReal(&animator, 0.0, this);
    connect(m_hover, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    setToolTip(QString());
    setAccessibleName(m_copyright);
}

double AboutFooter::hoverValue() const
{
    return m_hover->value();
}

AboutFooter::Layers AboutFooter::targetLayers() const
{
    // Uses the end state of the current hover, not the animated value partway through.
    return layers(m_hovering ? 1.0 : 0.0, m_environment.reduceMotion);
}

void AboutFooter::hoverChanged(bool hovering)
{
    // The target is set inside the animation block so the hover value eases toward it instead of
    // jumping.
    platform::withAnimation(platform::Animation::easeInOut(0.14), [&] {
        m_hovering = hovering;
        m_hover->setTarget(hovering ? 1.0 : 0.0);
    });
    update();
}

QSize AboutFooter::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Tall enough for the text line or the largest logo, whichever is higher, plus two units.
    return QSize(200, int(std::ceil(std::max(metrics.height(), kMaxLogoHeight))) + 2);
}

void AboutFooter::changeEvent(QEvent *event)
{
    // The desktop switched its appearance or reduce motion while the footer is shown.
    if (event->type() == QEvent::ThemeChange) {
        m_environment = m_environment.followingDesktop();
        update();
    }
    QWidget::changeEvent(event);
}

void AboutFooter::enterEvent(QEnterEvent *event)
{
    hoverChanged(true);
    QWidget::enterEvent(event);
}

void AboutFooter::leaveEvent(QEvent *event)
{
    hoverChanged(false);
    QWidget::leaveEvent(event);
}

namespace {

// Draws `layer` (an image the size of the widget) turned about its horizontal centre line,
// softened by drawing it slightly displaced around itself.
void drawTurned(
    QPainter &painter, const QImage &layer, const QSizeF &size, const AboutFooter::Layer &state)
{
    if (state.opacity <= 0)
        return;
    const double cosine = std::cos(state.angleDegrees * M_PI / 180.0);
    // A cosine below 0.02 means within about 1.15° of ±90°, where the layer would collapse to a
    // line, so it is skipped.
    if (std::abs(cosine) < 0.02)
        return; // edge-on
    QTransform turn;
    turn.translate(size.width() / 2, size.height() / 2);
    // A turn about the x axis seen in perspective from kDistanceToPlane.
    const double sine = std::sin(state.angleDegrees * M_PI / 180.0);
    // y is scaled by the cosine, and the w term 1 - sine·y/d grows or shrinks points by their
    // distance from the centre line. Example at 45° with y = 10 below centre: w ≈ 0.968, so y maps
    // to about 7.3 and that row widens slightly.
    turn = QTransform(1, 0, 0, 0, cosine, -sine / kDistanceToPlane, 0, 0, 1) * turn;
    // The translations around the matrix put the pivot at the widget's centre instead of its
    // top-left corner.
    turn.translate(-size.width() / 2, -size.height() / 2);
    painter.save();
    // Combined with the painter's current transform rather than replacing it.
    painter.setTransform(turn, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Blur is clamped to 0…3 units; below 0.05 a single plain draw is used.
    const double blur = std::clamp(state.blurRadius, 0.0, 3.0);
    if (blur < 0.05) {
        painter.setOpacity(state.opacity);
        painter.drawImage(QRectF(QPointF(0, 0), size), layer);
    } else {
        const QPointF offsets[] = {{0, 0}, {blur, 0}, {-blur, 0}, {0, blur}, {0, -blur}};
        // Five displaced copies at reduced opacity stand in for a real blur.
        painter.setOpacity(state.opacity / 2.2);
        for (const QPointF &offset : offsets)
            painter.drawImage(QRectF(offset, size), layer);
    }
    painter.restore();
}

} // namespace

void AboutFooter::paintEvent(QPaintEvent *)
{
    const Layers now = layers(hoverValue(), m_environment.reduceMotion);
    // Layers are rendered at the device pixel ratio so the turned images stay sharp on
    // high-density screens.
    const qreal dpr = devicePixelRatioF();
    const QSizeF size = this->size();

    auto makeLayer = [&] {
        QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        // A new QImage holds undefined pixels, so it must be cleared before drawing.
        image.fill(Qt::transparent);
        return image;
    };

    QImage logo = makeLayer();
    {
        const CatalogImage image = Image::libraryAsset(m_logoImageName);
        QSizeF natural = image.naturalSize();
        // An image with no natural size leaves the logo layer transparent.
        if (!natural.isEmpty()) {
            // Scaled down with its aspect ratio kept when taller than kMaxLogoHeight; the huge
            // width bound lets the height decide.
            if (natural.height() > kMaxLogoHeight)
                natural = natural.scaled(QSizeF(1e6, kMaxLogoHeight), Qt::KeepAspectRatio);
            QPainter p(&logo);
            p.setRenderHint(QPainter::Antialiasing);
            image.paint(p,
                QRectF(QPointF((size.width() - natural.width()) / 2,
                           (size.height() - natural.height()) / 2),
                    natural));
            // The logo is a one-colour mark: drawn in the copyright line's colour, so that it
            // reads on the light and the dark backdrop alike.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            // SourceIn keeps the logo's alpha but replaces its colour, and the rest of the layer
            // stays transparent.
            p.fillRect(QRectF(QPointF(0, 0), size),
                DynamicColor::named(QStringLiteral("readingTextTertiary"))
                    .resolve(m_environment.appearance()));
        }
    }

    QImage line = makeLayer();
    {
        QPainter p(&line);
        p.setFont(font());
        p.setPen(DynamicColor::named(QStringLiteral("readingTextTertiary"))
                     .resolve(m_environment.appearance()));
        const QFontMetricsF metrics(font());
        // Elided at the right edge to fit the widget's width.
        const QString text = metrics.elidedText(m_copyright, Qt::ElideRight, size.width());
        p.drawText(QRectF(0, -kCopyrightLift, size.width(), size.height()),
            Qt::AlignCenter | Qt::TextSingleLine, text);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTurned(painter, logo, size, now.logo);
    drawTurned(painter, line, size, now.copyright);
}

} // namespace kestrin
