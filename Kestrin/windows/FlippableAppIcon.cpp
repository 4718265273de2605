/*
 * Draws an icon with two faces that flips between them about its vertical axis, with perspective.
 * Five animated values drive painting: the angle and blur of each side, and a hover brightness. A
 * flip first turns the visible side edge-on with an ease-in. After a scheduled delay, it swings
 * the other side in on an overshooting curve. Painting caches the sharp and blurred images of both
 * faces per device pixel ratio, then composes a layer that is rebuilt only when one of the five
 * values changes. With reduce motion the angles are pinned and changes apply without animation.
 */
#include "Kestrin/windows/FlippableAppIcon.h"

#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "platform/Scheduler.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace kestrin {

namespace {

// 90° in radians, the angle at which a side is edge-on.
constexpr double kQuarterTurn = std::numbers::pi / 2;

// Three box-blur passes approximate a Gaussian of the given radius (in points).
QImage blurred(const QImage &source, double radius)
{
    // The radius in points becomes device pixels, so an image at ratio 2 gets twice the pixel
    // radius.
    return boxBlurred(source, radius * source.devicePixelRatio());
}

// Adds `amount` to every colour channel where something is drawn (premultiplied).
void brighten(QImage &image, double amount)
{
    // An amount of 0.1 gives add = 26. A pixel at alpha 128 then gains 26·128/255 = 13 per
    // channel, capped at its alpha so it stays valid premultiplied.
    const int add = int(std::lround(amount * 255));
    for (int y = 0; y < image.height(); ++y) {
        auto *p = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(p[x]);
            if (!a)
                continue;
            const int d = add * a / 255;
            p[x] = qRgba(std::min(a, qRed(p[x]) + d), std::min(a, qGreen(p[x]) + d),
                std::min(a, qBlue(p[x]) + d), a);
        }
    }
}

// (1 − t)·a + t·b per premultiplied channel: the two images as if drawn at those opacities.
QImage mixedImages(const QImage &a, const QImage &b, double t)
{
    QImage out = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage other = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With mismatched sizes no pixels can be paired, so `a` comes back unmixed.
    if (other.size() != out.size())
        return out;
    // Weights are out of 256. For t = 0.25, wb = 64 and wa = 192, so a channel of 200 mixed with 0
    // becomes (200·192)>>8 = 150.
    const int wb = int(std::lround(t * 256)), wa = 256 - wb;
    for (int y = 0; y < out.height(); ++y) {
        auto *p = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(other.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            p[x] = qRgba((qRed(p[x]) * wa + qRed(q[x]) * wb) >> 8,
                (qGreen(p[x]) * wa + qGreen(q[x]) * wb) >> 8,
                (qBlue(p[x]) * wa + qBlue(q[x]) * wb) >> 8,
                (qAlpha(p[x]) * wa + qAlpha(q[x]) * wb) >> 8);
        }
    }
    return out;
}

} // namespace

QTransform FlippableAppIcon::rotationTransform(const QSizeF &size, double angle, double perspective)
{
    // Rotating x about the vertical axis moves it to depth z = x·sin(angle); the perspective
    // divides by w = 1 + z·perspective / side, so the near edge grows and the far edge shrinks.
    const double cx = size.width() / 2, cy = size.height() / 2;
    const double side = std::max(size.width(), size.height());
    // An empty size gives no depth, so the result is a flat horizontal squeeze by cos(angle).
    const double depth = side > 0 ? perspective / side : 0;
    const double m13 = std::sin(angle) * depth;
    // Let u = x − cx. The cx·m13 and cy·m13 terms make x'/w = u·cos/(1 + m13·u) + cx and y'/w =
    // v/(1 + m13·u) + cy. The centre therefore stays put while both axes shrink with depth.
    const QTransform project(std::cos(angle) + cx * m13, cy * m13, m13, //
        0, 1, 0, //
        cx, cy, 1);
    // QTransform products apply left to right, so the shift to the centre happens before the
    // projection.
    return QTransform::fromTranslate(-cx, -cy) * project;
}

FlippableAppIcon::FlippableAppIcon(std::optional<QImage> frontside, std::optional<QImage> backside,
    double length, platform::Animator *animator, QWidget *parent)
    : QWidget(parent), m_frontside(std::move(frontside)), m_backside(std::move(backside)),
      m_length(length), m_animator(animator)
{
    // Without a given back, the library's backside asset is rendered once here at ratio 2. A null
    // asset leaves the back to the drawn placeholder.
    if (!m_backside) {
        const CatalogImage back = Image::libraryAsset(QStringLiteral("appIconBackside"));
        if (!back.isNull()) {
            const QPixmap pixmap = back.pixmap(QSizeF(length, length), 2.0);
            m_backside = pixmap.toImage();
        }
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    // A fixed square of the length rounded up to whole pixels. paintEvent centres the length-sized
    // layer inside it.
    setFixedSize(int(std::ceil(length)), int(std::ceil(length)));

    // Each animated value is a child of the widget and repaints it on every change.
    auto make = [this](double initial) {
        auto *value = new platform::AnimatedReal(m_animator, initial, this);
        connect(value, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
        return value;
    };
    // The icon starts with the front edge-on and blurred and the back facing, so the first flip
    // from appeared() brings the front in.
    m_frontAngle = make(kQuarterTurn);
    m_backAngle = make(0);
    m_frontBlur = make(kHiddenBlur);
    m_backBlur = make(0);
    m_brightness = make(0);
}

QSize FlippableAppIcon::sizeHint() const
{
    return QSize(int(std::ceil(m_length)), int(std::ceil(m_length)));
}

void FlippableAppIcon::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    update();
}

double FlippableAppIcon::frontAngle() const
{
    // With reduce motion the angles are pinned, front facing and back edge-on, whatever their
    // targets. Only the blur still follows the sides' states.
    return m_reduceMotion ? 0 : m_frontAngle->value();
}

double FlippableAppIcon::backAngle() const
{
    return m_reduceMotion ? -kQuarterTurn : m_backAngle->value();
}

double FlippableAppIcon::frontBlur() const
{
    return m_frontBlur->value();
}

double FlippableAppIcon::backBlur() const
{
    return m_backBlur->value();
}

double FlippableAppIcon::brightness() const
{
    return m_brightness->value();
}

bool FlippableAppIcon::isAnimating() const
{
    return m_frontAngle->isAnimating() || m_backAngle->isAnimating() || m_frontBlur->isAnimating()
        || m_backBlur->isAnimating() || m_brightness->isAnimating();
}

void FlippableAppIcon::setFrontsideVisible(bool visible)
{
    m_frontsideVisible = visible;
    // A hidden front rests at +90° and fully blurred.
    m_frontAngle->setTarget(visible ? 0 : kQuarterTurn);
    m_frontBlur->setTarget(visible ? 0 : kHiddenBlur);
}

void FlippableAppIcon::setBacksideVisible(bool visible)
{
    m_backsideVisible = visible;
    // A hidden back rests at −90°, opposite the front. Front 0 → +90° and back −90° → 0 both
    // increase, so each flip turns one way on screen.
    m_backAngle->setTarget(visible ? 0 : -kQuarterTurn);
    m_backBlur->setTarget(visible ? 0 : kHiddenBlur);
}

void FlippableAppIcon::flip()
{
    // Captured before either side changes, because the delayed second half must act on the side
    // that was hidden at the start.
    const bool frontWasVisible = m_frontsideVisible;
    if (m_reduceMotion) {
        // Reduce motion swaps both sides in one step, outside any animation.
        platform::withAnimation(std::nullopt, [&] {
            setFrontsideVisible(!m_frontsideVisible);
            setBacksideVisible(!m_backsideVisible);
        });
        return;
    }
    // The visible side turns edge-on first; the other swings in after it, overshooting a little.
    // Each flip inverts both sides exactly once, so overlapping flips still end with one side.
    platform::withAnimation(platform::Animation::easeIn(kTurnAwayDuration), [&] {
        if (frontWasVisible)
            setFrontsideVisible(!m_frontsideVisible);
        else
            setBacksideVisible(!m_backsideVisible);
    });
    // The swing-in starts after the turn-away duration has passed, so the second side enters once
    // the first is edge-on.
    m_animator->scheduler()->after(kTurnAwayDuration, this, [this, frontWasVisible] {
        platform::withAnimation(
            platform::Animation::timingCurve(0.34, 1.56, 0.64, 1.0, kSwingInDuration), [&] {
                if (frontWasVisible)
                    setBacksideVisible(!m_backsideVisible);
                else
                    setFrontsideVisible(!m_frontsideVisible);
            });
    });
}

void FlippableAppIcon::appeared()
{
    // Reduce motion flips at once instead of after kAppearDelay.
    if (m_reduceMotion) {
        flip();
        return;
    }
    m_animator->scheduler()->after(kAppearDelay, this, [this] { flip(); });
}

void FlippableAppIcon::hoverChanged(bool hovering)
{
    // Reduce motion ignores hover entirely: no brightness and no flip.
    if (m_reduceMotion)
        return;
    platform::withAnimation(platform::Animation::easeInOut(kHoverDuration), [&] {
        m_isHovering = hovering;
        m_brightness->setTarget(hovering ? kHoverBrightness : 0);
    });
    // Each hover change, entering or leaving, flips the icon once.
    flip();
}

void FlippableAppIcon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only show events from the program run the appearing flip. Spontaneous ones from the window
    // system do not.
    if (!event->spontaneous())
        appeared();
}

void FlippableAppIcon::changeEvent(QEvent *event)
{
    // The placeholder back and the application's icon may differ with the new appearance.
    if (event->type() == QEvent::ThemeChange) {
        // Clearing the front cache makes the next paint rebuild all four face images and the
        // layer.
        m_frontCache = QImage();
        m_layer = QImage();
        update();
    }
    QWidget::changeEvent(event);
}

void FlippableAppIcon::enterEvent(QEnterEvent *)
{
    hoverChanged(true);
}

void FlippableAppIcon::leaveEvent(QEvent *)
{
    hoverChanged(false);
}

QImage FlippableAppIcon::frontImage() const
{
    const qreal ratio = devicePixelRatioF();
    // Size in device pixels: a 64-point icon at ratio 2 is 128×128.
    const QSize pixels = (QSizeF(m_length, m_length) * ratio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0, 0, m_length, m_length);
    // A given front is stretched over the whole square.
    if (m_frontside) {
        p.drawImage(frame, *m_frontside);
        return image;
    }
    // The application's icon at its own size, centred.
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        const QList<QSize> sizes = icon.availableSizes();
        // The last listed size is used, or the icon's length when the icon lists none.
        const QSize natural = sizes.isEmpty() ? QSize(int(m_length), int(m_length)) : sizes.last();
        const QPixmap pixmap = icon.pixmap(natural, ratio);
        // The pixmap is sized back into points and then centred. A larger icon spills past the
        // square and is cut off by the image's bounds.
        const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
        p.drawPixmap(
            QRectF(QPointF((m_length - size.width()) / 2, (m_length - size.height()) / 2), size),
            pixmap, QRectF(pixmap.rect()));
        return image;
    }
    const CatalogImage fallback = Image::libraryAsset(QStringLiteral("appIconFallback"));
    fallback.paint(p, frame);
    return image;
}

QImage FlippableAppIcon::backImage() const
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(m_length, m_length) * ratio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_backside) {
        p.drawImage(QRectF(0, 0, m_length, m_length), *m_backside);
        return image;
    }
    // The placeholder: a continuous-cornered square in the secondary colour.
    const double w = m_length;
    // Inset by 9% on each side and rounded by 18% of the length. At 64 points this gives a
    // 52.48-point square with an 11.52 radius.
    const QRectF square = QRectF(0, 0, w, w).adjusted(0.09 * w, 0.09 * w, -0.09 * w, -0.09 * w);
    p.fillPath(ContinuousCorners::path(square, 0.18 * w),
        ViewEnvironment::secondaryColor(ViewEnvironment::current().colorScheme));
    return image;
}

void FlippableAppIcon::paintSide(
    QPainter &painter, const QImage &sharp, const QImage &soft, double angle, double blur)
{
    // cos(90°) is not exactly 0 in floating point, hence the tolerance. Nothing is drawn for an
    // edge-on side.
    if (std::abs(std::cos(angle)) < 1e-3)
        return; // edge-on
    const QSizeF size(m_length, m_length);
    painter.save();
    // Combined with the painter's existing transform, so the projection works in the layer's
    // coordinates.
    painter.setTransform(rotationTransform(size, angle), true);
    // Blur as a fraction of the hidden blur. At half of it, the sharp and soft images mix 50/50.
    const double softness = std::clamp(blur / kHiddenBlur, 0.0, 1.0);
    const QRectF frame(QPointF(0, 0), size);
    // One projected drawing per side: the sharp and soft images are mixed first, which costs far
    // less than projecting each of them.
    if (softness <= 0) {
        painter.drawImage(frame, sharp);
    } else if (softness >= 1) {
        painter.drawImage(frame, soft);
    } else {
        painter.drawImage(frame, mixedImages(sharp, soft, softness));
    }
    painter.restore();
}

void FlippableAppIcon::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The faces and their blurs are rebuilt only on the first paint, on a ratio change or after a
    // cleared cache. Resetting the layer forces it to be composed again.
    if (m_cacheRatio != ratio || m_frontCache.isNull()) {
        m_cacheRatio = ratio;
        m_frontCache = frontImage();
        m_backCache = backImage();
        m_frontBlurred = blurred(m_frontCache, kHiddenBlur);
        m_backBlurred = blurred(m_backCache, kHiddenBlur);
        m_layer = QImage();
    }
    // Brightness is left out with reduce motion, so a brightness set earlier does not show.
    const std::array<double, 5> state {
        frontAngle(), backAngle(), frontBlur(), backBlur(), m_reduceMotion ? 0 : brightness()};
    // The layer is also rebuilt when its ratio differs from the widget's, since the faces may have
    // been rebuilt for a new ratio.
    if (m_layer.isNull() || state != m_layerState || m_layer.devicePixelRatio() != ratio) {
        const QSize pixels = (QSizeF(m_length, m_length) * ratio).toSize();
        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::Antialiasing);
            // The back is drawn first and the front over it, so the front covers the back where
            // both project.
            paintSide(p, m_backCache, m_backBlurred, state[1], state[3]);
            paintSide(p, m_frontCache, m_frontBlurred, state[0], state[2]);
        }
        // Brightening runs on the composed layer after both sides and touches only drawn pixels.
        if (state[4] > 0)
            brighten(layer, state[4]);
        m_layer = layer;
        m_layerState = state;
    }
    QPainter painter(this);
    // Centres the length-sized layer in the widget, whose side is the length rounded up.
    painter.drawImage(QPointF((width() - m_length) / 2, (height() - m_length) / 2), m_layer);
}

} // namespace kestrin
