#include "engine/src/CursorView.h"

#include "engine/src/AlphaTint.h"
#include "engine/src/DashedStroke.h"
#include "engine/src/MagnifierNSView.h"
#include "engine/src/Model.h"

#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"
#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/desktop/ScreenCapture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace lumaro {

const QString CursorView::kPresentSettingsNotification
    = QStringLiteral("presentSettingsNotification");
const QString CursorView::kPresentTutorialPopoverNotification
    = QStringLiteral("presentTutorialPopoverNotification");

namespace {

// The values that tween; the rest of the drawing values jump.
constexpr std::array<double CursorDrawParams::*, 14> kTweened {
    &CursorDrawParams::length,
    &CursorDrawParams::outlineWidth,
    &CursorDrawParams::cornerRadius,
    &CursorDrawParams::glowRadius,
    &CursorDrawParams::rotation,
    &CursorDrawParams::edgeLineWidth,
    &CursorDrawParams::attentionScale,
    &CursorDrawParams::brightness,
    &CursorDrawParams::opacity,
    &CursorDrawParams::leftTilt,
    &CursorDrawParams::rightTilt,
    &CursorDrawParams::clickScale,
    &CursorDrawParams::shadowOpacity,
    &CursorDrawParams::glowOpacity,
};

std::array<double, 4> channels(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// The rounded square of edge `length` around `centre`, inset by half of `lineWidth` so that a
// stroke of that width stays inside it; the corner radius shrinks by the same amount.
QPainterPath outline(
    QPointF centre, double length, double radius, CornerCurve curve, double lineWidth)
{
    const QRectF rect(centre.x() - length / 2, centre.y() - length / 2, length, length);
    if (curve == CornerCurve::continuous)
        return kestrin::ContinuousCorners::strokePath(rect, radius, lineWidth);
    const double inset = lineWidth / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    const double r = std::clamp(radius - inset, 0.0, inner.width() / 2);
    QPainterPath path;
    if (r > 0)
        path.addRoundedRect(inner, r, r);
    else
        path.addRect(inner);
    return path;
}

QTransform aboutCentre(QPointF centre, const QTransform &t)
{
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * t
        * QTransform::fromTranslate(centre.x(), centre.y());
}

// A turn of `angle` radians about the vertical axis through x = `anchorX`, seen with perspective
// from a distance of `distance` points: the side moving away from the viewer gets shorter and
// narrower. A projective map, linear in homogeneous coordinates.
QTransform verticalAxisTilt(double angle, double anchorX, double centreY, double distance)
{
    if (angle == 0 || !(distance > 0))
        return {};
    const double a = anchorX;
    const double c = std::cos(angle);
    const double k = std::sin(angle) / distance;
    // x' = (m11 x + m21 y + m31) / w, y' = (m12 x + m22 y + m32) / w, w = m13 x + m23 y + m33
    return QTransform(a * k + c, centreY * k, k, //
        0, 1, 0, //
        a - k * a * a - c * a, -centreY * k * a, 1 - k * a);
}

QColor brightened(const QColor &color, double amount)
{
    if (amount == 0)
        return color;
    auto lift = [amount](float v) { return float(std::clamp(v + amount, 0.0, 1.0)); };
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(lift(rgb.redF()), lift(rgb.greenF()), lift(rgb.blueF()), rgb.alphaF());
}

// Three box passes per direction approximate a Gaussian of standard deviation `sigma` pixels.
void boxBlur(std::vector<std::uint8_t> &pixels, int width, int height, double sigma)
{
    const int radius = std::max(1, int(std::lround(sigma)));
    std::vector<std::uint8_t> line(std::size_t(std::max(width, height)));
    auto pass = [&](int count, int length, auto at) {
        const int window = 2 * radius + 1;
        for (int i = 0; i < count; ++i) {
            int sum = 0;
            for (int j = -radius; j <= radius; ++j)
                sum += (j >= 0 && j < length) ? *at(i, j) : 0;
            for (int j = 0; j < length; ++j) {
                line[std::size_t(j)] = std::uint8_t(sum / window);
                const int out = j - radius;
                const int in = j + radius + 1;
                if (out >= 0)
                    sum -= *at(i, out);
                if (in < length)
                    sum += *at(i, in);
            }
            for (int j = 0; j < length; ++j)
                *at(i, j) = line[std::size_t(j)];
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(height, width, [&](int y, int x) { return &pixels[std::size_t(y * width + x)]; });
        pass(width, height, [&](int x, int y) { return &pixels[std::size_t(y * width + x)]; });
    }
}

// Clearing with QImage::fill hands large images to the toolkit's thread pool; for a frame this
// size waking the pool costs more than the clearing itself.
void clear(QImage &image, const QRect &area)
{
    const QRect r = area & image.rect();
    if (r.isEmpty())
        return;
    const int depth = image.depth() / 8;
    if (r.left() == 0 && r.width() == image.width()) {
        std::memset(image.scanLine(r.top()), 0, std::size_t(image.bytesPerLine()) * r.height());
        return;
    }
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(image.scanLine(y) + r.left() * depth, 0, std::size_t(r.width() * depth));
}

void clear(QImage &image)
{
    clear(image, image.rect());
}

// The edge of a blurred edge-line image in pixels: the shape and the blur's reach on each side.
int blurImageSide(double length, double radius, qreal dpr)
{
    const double sigma = radius / 2 * dpr;
    const int margin = int(std::ceil(3 * sigma)) + 2;
    return int(std::ceil(length * dpr)) + 2 * margin;
}

// Runs `draw` on a thread of the toolkit's global pool and waits for it. Qt's raster engine (6.4)
// splits every fill of more than about a hundred spans over that pool and waits for the parts,
// unless it runs on one of the pool's threads already: for the antialiased strokes of a large
// highlight that is hundreds of hand-offs a frame, costing many times the fill itself on a
// small machine. Drawn on a pool thread, the fills run in line, to the same pixels. With no
// thread free, or `here`, it draws on this thread.
void drawInLine(bool here, const std::function<void()> &draw)
{
    if (here) {
        draw();
        return;
    }
    QSemaphore done;
    if (!QThreadPool::globalInstance()->tryStart([&] {
            draw();
            done.release();
        })) {
        draw();
        return;
    }
    done.acquire();
}

QByteArray keyOf(std::initializer_list<double> values)
{
    QByteArray key;
    for (double v : values)
        key.append(reinterpret_cast<const char *>(&v), sizeof v);
    return key;
}

double pointerImageHeight()
{
    // The pointer's own image is not readable here without the window system's help; the
    // badge sits at the default distance below it.
    return CursorView::kDefaultPointerHeight;
}

} // namespace

struct CursorView::Animated
{
    Animated(platform::Animator *animator, const CursorDrawParams &p, CursorView *view)
    {
        for (std::size_t i = 0; i < kTweened.size(); ++i)
            values[i] = std::make_unique<platform::AnimatedReal>(animator, p.*kTweened[i]);
        const auto c = channels(p.color);
        for (std::size_t i = 0; i < 4; ++i)
            color[i] = std::make_unique<platform::AnimatedReal>(animator, c[i]);
        for (auto *v : all())
            QObject::connect(
                v, &platform::AnimatedReal::changed, view, [view] { view->tweensTicked(); });
    }

    std::vector<platform::AnimatedReal *> all() const
    {
        std::vector<platform::AnimatedReal *> out;
        for (const auto &v : values)
            out.push_back(v.get());
        for (const auto &v : color)
            out.push_back(v.get());
        return out;
    }

    void setTargets(const CursorDrawParams &p)
    {
        for (std::size_t i = 0; i < kTweened.size(); ++i)
            if (values[i]->target() != p.*kTweened[i])
                values[i]->setTarget(p.*kTweened[i]);
        const auto c = channels(p.color);
        for (std::size_t i = 0; i < 4; ++i)
            if (color[i]->target() != c[i])
                color[i]->setTarget(c[i]);
    }

    void shown(CursorDrawParams &p) const
    {
        for (std::size_t i = 0; i < kTweened.size(); ++i)
            p.*kTweened[i] = values[i]->value();
        p.color = QColor::fromRgbF(float(std::clamp(color[0]->value(), 0.0, 1.0)),
            float(std::clamp(color[1]->value(), 0.0, 1.0)),
            float(std::clamp(color[2]->value(), 0.0, 1.0)),
            float(std::clamp(color[3]->value(), 0.0, 1.0)));
    }

    bool animating() const
    {
        return std::any_of(
                   values.begin(), values.end(), [](const auto &v) { return v->isAnimating(); })
            || std::any_of(
                color.begin(), color.end(), [](const auto &v) { return v->isAnimating(); });
    }

    std::array<std::unique_ptr<platform::AnimatedReal>, kTweened.size()> values;
    std::array<std::unique_ptr<platform::AnimatedReal>, 4> color;
};

CursorView::CursorView(
    CursorModel &model, const CursorViewEnvironment &environment, bool isPreview, QWidget *parent)
    : QWidget(parent), m_model(model), m_env(environment), m_isPreview(isPreview)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("CursorView"));

    m_style = CursorStyle::fromModel(model);
    m_target = deriveDrawParams(m_style, m_flags, m_isPreview, captureAllowed());
    m_shown = std::make_unique<Animated>(m_env.animator, m_target, this);
    m_drawn = m_target;
    m_drawnBlurTarget = m_target;
    m_lens = std::make_unique<MagnifierNSView>(
        *m_env.scheduler, model.magnifyLayerContentScale(), model.magnifyingQuality());
    connect(m_lens.get(), &MagnifierNSView::changed, this, &CursorView::markLensDirty);

    auto settingsChanged = [this] {
        readSettings();
        refresh();
    };
    connect(&model, &CursorModel::circleShapeChanged, this, settingsChanged);
    connect(&model, &CursorModel::circleLengthChanged, this, settingsChanged);
    connect(&model, &CursorModel::circleGlowChanged, this, settingsChanged);
    connect(&model, &CursorModel::circleBorderWidthChanged, this, settingsChanged);
    connect(&model, &CursorModel::circleStyleChanged, this, settingsChanged);
    connect(&model, &CursorModel::clickBehaviorChanged, this, settingsChanged);
    connect(&model, &CursorModel::clickUsesPerspectiveChanged, this, settingsChanged);
    connect(&model, &CursorModel::magnifierLengthChanged, this, settingsChanged);
    connect(&model, &CursorModel::primaryCursorColorChanged, this, settingsChanged);
    connect(&model, &CursorModel::leftClickCursorColorChanged, this, settingsChanged);
    connect(&model, &CursorModel::rightClickCursorColorChanged, this, settingsChanged);
    connect(&model, &CursorModel::primaryCursorColorUsesAccentChanged, this, settingsChanged);
    connect(&model, &CursorModel::leftClickCursorColorEnabledChanged, this, settingsChanged);
    connect(&model, &CursorModel::rightClickCursorColorEnabledChanged, this, settingsChanged);
    auto lensChanged = [this] { setLensImage(m_lens->contents()); };
    connect(&model, &CursorModel::magnifyLayerContentScaleChanged, this, lensChanged);
    connect(&model, &CursorModel::magnifyingQualityChanged, this, lensChanged);
}

CursorView::~CursorView() = default;

void CursorView::readSettings()
{
    m_style = CursorStyle::fromModel(m_model);
}

bool CursorView::captureAllowed() const
{
    return m_env.capture && m_env.capture->preflightAccess();
}

void CursorView::refresh()
{
    const CursorDrawParams target = deriveDrawParams(m_style, m_flags, m_isPreview,
        m_flags.magnifying && !m_isPreview ? captureAllowed() : true);
    if (target.showsPermissionBadge && !m_badgeRequested && m_env.capture)
        m_env.capture->requestAccess();
    m_badgeRequested = target.showsPermissionBadge;
    if (target == m_target)
        return;
    m_target = target;
    // One change, one redraw: the values it moves are read together once all are set, at the
    // moment they were set (a tween that has not moved yet draws nothing new).
    const auto apply = [this, &target] {
        m_settingTargets = true;
        m_shown->setTargets(target);
        m_settingTargets = false;
        markDirty();
    };
    if (m_env.animator)
        m_env.animator->atOneMoment(apply);
    else
        apply();
}

namespace {

// What the blurred images of a drawing are made for: a change of anything else leaves them.
bool sameBlurGeometry(const CursorDrawParams &a, const CursorDrawParams &b)
{
    return a.length == b.length && a.edgeLineWidth == b.edgeLineWidth
        && a.cornerRadius == b.cornerRadius && a.cornerCurve == b.cornerCurve
        && a.glowRadius == b.glowRadius;
}

} // namespace

void CursorView::markDirty(bool lookChanged)
{
    const CursorDrawParams drawn = shownParams();
    if (m_env.animator)
        m_tweensReadAt = m_env.animator->now();
    // A change whose tweens have not moved yet, or a tick that moved none, would draw the
    // pixels already drawn.
    if (!lookChanged && drawn == m_drawn && sameBlurGeometry(m_target, m_drawnBlurTarget))
        return;
    m_drawn = drawn;
    m_drawnBlurTarget = m_target;
    redraw();
}

void CursorView::tweensTicked()
{
    if (m_settingTargets || (m_env.animator && m_env.animator->now() == m_tweensReadAt))
        return;
    markDirty();
}

void CursorView::redraw()
{
    m_decorationsDirty = true;
    markLensDirty();
}

void CursorView::markLensDirty()
{
    m_dirty = true;
    // The window repaints what it shows of the last frame and what the next one covers.
    const qreal dpr = devicePixelRatioF();
    QRect next;
    if (const auto sc = scene(QSizeF(size())))
        next = boundsInPoints(drawnBounds(*sc, (QSizeF(size()) * dpr).toSize(), dpr), dpr);
    QWidget::update(m_onScreen | next);
    emit drawingChanged();
}

void CursorView::setFlag(bool CursorFlags::*flag, bool value)
{
    if (m_flags.*flag == value)
        return;
    m_flags.*flag = value;
    refresh();
}

void CursorView::setLeftMouseDown(bool value)
{
    setFlag(&CursorFlags::leftMouseDown, value);
}

void CursorView::setOtherMouseDown(bool value)
{
    setFlag(&CursorFlags::otherMouseDown, value);
}

void CursorView::setRightMouseDown(bool value)
{
    setFlag(&CursorFlags::rightMouseDown, value);
}

void CursorView::setCursorHidden(bool value)
{
    setFlag(&CursorFlags::cursorHidden, value);
}

void CursorView::setGainAttention(bool value)
{
    setFlag(&CursorFlags::gainAttention, value);
}

void CursorView::setMagnifying(bool value)
{
    if (m_flags.magnifying == value)
        return;
    m_flags.magnifying = value;
    refresh();
    magnifyingChanged(value);
}

void CursorView::magnifyingChanged(bool value)
{
    if (m_isPreview || !value || captureAllowed())
        return;
    if (m_env.sounds)
        m_env.sounds->play(sonvel::SoundEffect::fastSpring, kWarningVolume);
    if (++m_failedAttempts < kMaxFailedAttempts)
        return;
    if (m_magnifyingWriter)
        m_magnifyingWriter(false);
    if (m_env.notifications)
        m_env.notifications->post(
            kPresentSettingsNotification, QVariant::fromValue(PrimaryTabIdentifier::magnifier));
    if (m_env.scheduler && m_env.notifications) {
        platform::NotificationCenter *center = m_env.notifications;
        m_env.scheduler->after(
            kTutorialDelay, this, [center] { center->post(kPresentTutorialPopoverNotification); });
    }
    m_failedAttempts = 0;
}

void CursorView::setLensImage(const QImage &image)
{
    m_lens->update(image, m_model.magnifyLayerContentScale(), m_model.magnifyingQuality());
}

void CursorView::setShapeMasked(bool masked)
{
    if (m_shapeMasked == masked)
        return;
    m_shapeMasked = masked;
    markDirty(true);
}

CursorDrawParams CursorView::shownParams() const
{
    CursorDrawParams p = m_target;
    m_shown->shown(p);
    return p;
}

bool CursorView::isAnimating() const
{
    return m_shown->animating();
}

QByteArray CursorView::maskSignatureOf(
    const std::optional<Scene> &sc, QSize pixels, qreal dpr) const
{
    const QByteArray frame = keyOf({double(pixels.width()), double(pixels.height()), dpr});
    if (!sc)
        return frame;
    const CursorDrawParams &s = sc->shown;
    const QSizeF lens = m_lens->drawnSize();
    return frame
        + keyOf({s.length, s.edgeLineWidth, s.cornerRadius, double(s.cornerCurve), s.rotation,
            s.attentionScale, s.leftTilt, s.rightTilt, s.clickScale, s.lensLength, lens.width(),
            lens.height(), s.showsPermissionBadge ? 1.0 : 0.0, m_shapeMasked ? 1.0 : 0.0});
}

const QImage &CursorView::blurredEdge(
    const CursorDrawParams &t, double radius, const QColor &color, qreal dpr)
{
    const QByteArray shapeKey
        = keyOf({t.length, t.edgeLineWidth, t.cornerRadius, double(t.cornerCurve), radius, dpr});
    const QByteArray tintKey = shapeKey + QByteArray::number(color.rgba(), 16);
    if (auto it = m_tintCache.constFind(tintKey); it != m_tintCache.constEnd())
        return *it;

    auto mask = m_blurCache.constFind(shapeKey);
    if (mask == m_blurCache.constEnd()) {
        if (m_blurCache.size() > 16)
            m_blurCache.clear();
        const double sigma = radius / 2 * dpr;
        const int side = blurImageSide(t.length, radius, dpr);
        QImage alpha(side, side, QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter p(&alpha);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            const QPointF centre(side / (2 * dpr), side / (2 * dpr));
            QPen pen(Qt::black, t.edgeLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.strokePath(
                outline(centre, t.length, t.cornerRadius, t.cornerCurve, t.edgeLineWidth), pen);
        }
        std::vector<std::uint8_t> pixels(std::size_t(side) * std::size_t(side));
        for (int y = 0; y < side; ++y)
            std::memcpy(&pixels[std::size_t(y) * std::size_t(side)], alpha.constScanLine(y),
                std::size_t(side));
        boxBlur(pixels, side, side, sigma);
        for (int y = 0; y < side; ++y)
            std::memcpy(
                alpha.scanLine(y), &pixels[std::size_t(y) * std::size_t(side)], std::size_t(side));
        ++m_blurRenders;
        mask = m_blurCache.insert(shapeKey, alpha);
    }

    // Tinting a made blur is cheap; a colour that tweens only costs this per frame. A pulse
    // passes through a few dozen colours and back through the same ones, and each pulse again:
    // they are kept while they fit. Tints of another blur (a look changed) make room; past the
    // budget, a colour is tinted each time it is drawn.
    ++m_tintRenders;
    const qsizetype bytes = qsizetype(mask->width()) * mask->height() * 4;
    if (m_tintBytes + bytes > kTintCacheBytes) {
        const bool otherBlurs = std::any_of(m_tintCache.keyBegin(), m_tintCache.keyEnd(),
            [&](const QByteArray &key) { return !key.startsWith(shapeKey); });
        if (!otherBlurs) {
            // Into the same pixels each time: a new image of this size is memory the system
            // has to hand over and clear first.
            tintCoverage(*mask, color, m_tintScratch);
            m_tintScratch.setDevicePixelRatio(dpr);
            return m_tintScratch;
        }
        m_tintCache.clear();
        m_tintBytes = 0;
    }
    QImage tint = tintedCoverage(*mask, color);
    tint.setDevicePixelRatio(dpr);
    m_tintBytes += bytes;
    return *m_tintCache.insert(tintKey, tint);
}

const QImage &CursorView::badgeImage(qreal dpr)
{
    if (!m_badge.isNull() && m_badgeRatio == dpr)
        return m_badge;
    const QString text = kestrin::localized(
        QStringLiteral("permission_needed"), kestrin::Lindra::LocalizationTable::common);
    QFont font = this->font();
    font.setPointSizeF(10);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    const double iconSide = metrics.height() * 1.3;
    const double spacing = 4;
    const QSizeF content(
        iconSide + spacing + metrics.horizontalAdvance(text), std::max(iconSide, metrics.height()));
    const QSizeF badge(content.width() + 12, content.height() + 8);
    const double shadowRadius = 4;
    const double margin = shadowRadius * 2 + 2;
    const QSizeF full(badge.width() + 2 * margin, badge.height() + 2 * margin);

    QImage image((full * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(margin, margin, badge.width(), badge.height());
    // A soft shadow, offset two points down.
    for (int i = int(shadowRadius); i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(0.4 * 255 / (shadowRadius + 1))));
        p.drawRoundedRect(box.translated(0, 2).adjusted(-i, -i, i, i), 5 + i, 5 + i);
    }
    p.setBrush(Qt::black);
    p.drawRoundedRect(box, 5, 5);
    const QRectF icon(box.x() + 6, box.center().y() - iconSide / 2, iconSide, iconSide);
    kestrin::Image::systemSymbol(QStringLiteral("exclamationmark.octagon.fill"))
        .paint(p, icon, QColor(Qt::white));
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(
        QRectF(icon.right() + spacing, box.y(), content.width() - iconSide - spacing, box.height()),
        Qt::AlignVCenter | Qt::AlignLeft, text);
    p.end();
    m_badge = image;
    m_badgeRatio = dpr;
    return m_badge;
}

std::optional<CursorView::Scene> CursorView::scene(const QSizeF &size) const
{
    Scene sc;
    sc.shown = m_drawn;
    const CursorDrawParams &s = sc.shown;
    sc.opacity = std::clamp(s.opacity, 0.0, 1.0);
    if (m_shapeMasked)
        sc.opacity = sc.opacity >= 0.5 ? 1.0 : 0.0;
    if (sc.opacity <= 0 || !(s.length > 0))
        return std::nullopt;
    sc.centre = QPointF(size.width() / 2, size.height() / 2);
    const QPointF c = sc.centre;
    const double length = s.length;
    // Inner to outer: attention scale, the two tilts, the click scale.
    sc.effects = aboutCentre(c, QTransform::fromScale(s.attentionScale, s.attentionScale))
        * verticalAxisTilt(s.leftTilt, c.x() + length / 2, c.y(), length)
        * verticalAxisTilt(s.rightTilt, c.x() - length / 2, c.y(), length)
        * aboutCentre(c, QTransform::fromScale(s.clickScale, s.clickScale));
    if (s.rotation != 0)
        sc.turn = aboutCentre(c, QTransform().rotate(s.rotation));
    sc.color = brightened(s.color, s.brightness);
    if (m_shapeMasked)
        sc.color.setAlphaF(1.0f);
    sc.lensRadius = s.cornerRadius * s.lensLength / length;
    return sc;
}

QPainterPath CursorView::lensClip(const Scene &sc) const
{
    const CursorDrawParams &s = sc.shown;
    return sc.turn.map(outline(sc.centre, s.lensLength, sc.lensRadius, s.cornerCurve, 0));
}

void CursorView::paint(QPainter &painter, const QSizeF &size)
{
    const auto sc = scene(size);
    if (!sc)
        return;
    paintLens(painter, *sc);
    paintDecorations(painter, *sc);
}

void CursorView::paintLens(QPainter &painter, const Scene &sc)
{
    // The image stays upright; its clip turns with the shape.
    if (m_lens->contents().isNull() || !(sc.shown.lensLength > 0))
        return;
    painter.save();
    painter.setOpacity(sc.opacity);
    painter.setRenderHint(QPainter::Antialiasing, !m_shapeMasked);
    painter.setWorldTransform(sc.effects, true);
    m_lens->paint(painter, sc.centre, lensClip(sc));
    painter.restore();
}

void CursorView::paintDecorations(QPainter &painter, const Scene &sc)
{
    const CursorDrawParams &s = sc.shown;
    const QPointF c = sc.centre;
    const double length = s.length;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QColor &color = sc.color;

    painter.save();
    painter.setOpacity(sc.opacity);
    painter.setRenderHint(QPainter::Antialiasing, !m_shapeMasked);
    painter.setWorldTransform(sc.turn * sc.effects, true);
    if (!m_shapeMasked && s.outlineWidth > 0) {
        QColor band = color;
        band.setAlphaF(float(color.alphaF() * kBandOpacity));
        QPen pen(band, s.outlineWidth, Qt::SolidLine, Qt::FlatCap);
        if (s.dashed) {
            pen.setJoinStyle(Qt::BevelJoin);
            pen.setDashPattern({kDashFraction, kDashFraction});
            pen.setDashOffset(kDashPhaseFraction);
        } else {
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(10);
        }
        const QPainterPath path = outline(c, length, s.cornerRadius, s.cornerCurve, s.outlineWidth);
        if (s.dashed)
            strokeDashedPath(painter, path, pen);
        else
            painter.strokePath(path, pen);
    }
    if (!m_shapeMasked) {
        // Blurred images are made for the target geometry and scaled while a size tweens.
        const double scale = m_target.length > 0 ? length / m_target.length : 1.0;
        auto drawBlur = [&](double radius, const QColor &tint, double alpha) {
            if (alpha <= 0 || !(radius > 0))
                return;
            const QImage &image = blurredEdge(m_target, radius, tint, dpr);
            const QSizeF side = QSizeF(image.size()) / dpr * scale;
            painter.save();
            painter.setOpacity(sc.opacity * std::clamp(alpha, 0.0, 1.0));
            painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
            painter.drawImage(QRectF(c.x() - side.width() / 2, c.y() - side.height() / 2,
                                  side.width(), side.height()),
                image);
            painter.restore();
        };
        drawBlur(kMagnifyingShadowRadius, QColor(Qt::black), s.shadowOpacity);
        drawBlur(m_target.glowRadius, color, s.glowOpacity);
    }
    if (s.edgeLineWidth > 0) {
        QPen pen(color, s.edgeLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(outline(c, length, s.cornerRadius, s.cornerCurve, s.edgeLineWidth), pen);
    }
    painter.restore();

    if (s.showsPermissionBadge) {
        const QImage &badge = badgeImage(dpr);
        const QSizeF side = QSizeF(badge.size()) / dpr;
        painter.save();
        painter.setOpacity(sc.opacity);
        painter.setWorldTransform(sc.effects, true);
        painter.drawImage(
            QPointF(c.x() - side.width() / 2, c.y() + pointerImageHeight() - side.height() / 2),
            badge);
        painter.restore();
    }
}

const QImage &CursorView::lensMask(const Scene &sc, QSize pixels, qreal dpr)
{
    const CursorDrawParams &s = sc.shown;
    const QByteArray key = keyOf({s.lensLength, sc.lensRadius, double(s.cornerCurve), s.rotation,
        dpr, double(pixels.width()), double(pixels.height()), m_shapeMasked ? 1.0 : 0.0});
    if (key == m_lensMaskKey)
        return m_lensMask;
    m_lensMaskKey = key;
    m_lensMask = QImage(pixels, QImage::Format_Alpha8);
    m_lensMask.fill(0);
    QPainter p(&m_lensMask);
    p.setRenderHint(QPainter::Antialiasing, !m_shapeMasked);
    p.scale(dpr, dpr);
    p.fillPath(lensClip(sc), Qt::black);
    p.end();
    const QRectF bounds = lensClip(sc).boundingRect();
    m_lensMaskBounds = QRectF(bounds.topLeft() * dpr, bounds.size() * dpr)
                           .toAlignedRect()
                           .intersected(QRect(QPoint(), pixels));
    return m_lensMask;
}

bool CursorView::composeLens(QImage &frame, const Scene &sc, qreal dpr)
{
    // Straight into the frame, without the toolkit's transformed drawing, whenever the lens is
    // not turned in space (no click or attention effect): the path of every pointer move.
    const QImage &contents = m_lens->contents();
    const double scale = m_lens->contentsScale();
    if (!sc.effects.isIdentity() || !(scale > 0))
        return false;
    if (contents.format() != QImage::Format_RGB32
        && contents.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QImage &mask = lensMask(sc, frame.size(), dpr);
    const QRect box = m_lensMaskBounds;
    if (box.isEmpty())
        return true;
    const double f = dpr / scale; // frame pixels per image pixel
    const double originX = sc.centre.x() * dpr - contents.width() * f / 2;
    const double originY = sc.centre.y() * dpr - contents.height() * f / 2;
    const int alpha = int(std::lround(sc.opacity * 255));
    const bool smooth = m_lens->magnificationFilter() == MagnifyingQuality::smooth;
    const int w = contents.width();
    const int h = contents.height();
    auto premultiplied = [](QRgb p) {
        // RGB32 leaves the top byte at 0xff, so both formats read as premultiplied.
        return p;
    };
    auto scaled = [alpha](QRgb p, int a) -> QRgb {
        const int k = a * alpha / 255;
        if (k >= 255)
            return p;
        return qRgba(
            qRed(p) * k / 255, qGreen(p) * k / 255, qBlue(p) * k / 255, qAlpha(p) * k / 255);
    };
    std::vector<int> columns(std::size_t(box.width()));
    std::vector<float> fx(std::size_t(box.width()));
    for (int x = box.left(); x <= box.right(); ++x) {
        const double u = (x + 0.5 - originX) / f - (smooth ? 0.5 : 0.0);
        columns[std::size_t(x - box.left())] = int(std::floor(u));
        fx[std::size_t(x - box.left())] = float(u - std::floor(u));
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar *m = mask.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(frame.scanLine(y));
        const double v = (y + 0.5 - originY) / f - (smooth ? 0.5 : 0.0);
        const int row = int(std::floor(v));
        const float fy = float(v - std::floor(v));
        for (int x = box.left(); x <= box.right(); ++x) {
            const int a = m[x];
            if (a == 0)
                continue;
            const int col = columns[std::size_t(x - box.left())];
            QRgb p;
            if (!smooth) {
                if (row < 0 || row >= h || col < 0 || col >= w)
                    continue;
                p = premultiplied(reinterpret_cast<const QRgb *>(contents.constScanLine(row))[col]);
            } else {
                const int r0 = std::clamp(row, 0, h - 1), r1 = std::clamp(row + 1, 0, h - 1);
                const int c0 = std::clamp(col, 0, w - 1), c1 = std::clamp(col + 1, 0, w - 1);
                if (row + 1 < 0 || row >= h || col + 1 < 0 || col >= w)
                    continue;
                const auto *l0 = reinterpret_cast<const QRgb *>(contents.constScanLine(r0));
                const auto *l1 = reinterpret_cast<const QRgb *>(contents.constScanLine(r1));
                const float tx = fx[std::size_t(x - box.left())];
                auto mix = [&](int shift) {
                    auto ch = [shift](QRgb q) { return float((q >> shift) & 0xff); };
                    const float top = ch(l0[c0]) * (1 - tx) + ch(l0[c1]) * tx;
                    const float bottom = ch(l1[c0]) * (1 - tx) + ch(l1[c1]) * tx;
                    return std::uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
                };
                p = mix(24) | mix(16) | mix(8) | mix(0);
            }
            out[x] = scaled(p, a);
        }
    }
    return true;
}

QByteArray CursorView::frameKey(const Scene &sc, QSize pixels, qreal dpr) const
{
    const CursorDrawParams &p = sc.shown;
    return keyOf({p.length, p.outlineWidth, p.cornerRadius, double(p.cornerCurve), p.rotation,
        p.edgeLineWidth, p.dashed ? 1.0 : 0.0, p.attentionScale, p.leftTilt, p.rightTilt,
        p.clickScale, p.shadowOpacity, p.glowOpacity, m_target.glowRadius, m_target.length,
        p.showsPermissionBadge ? 1.0 : 0.0, sc.opacity, double(sc.color.rgba()),
        double(pixels.width()), double(pixels.height()), dpr, m_shapeMasked ? 1.0 : 0.0});
}

QImage CursorView::frameImage(qreal devicePixelRatio)
{
    const qreal dpr = devicePixelRatio;
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (!m_dirty && m_frame.size() == pixels && m_frame.devicePixelRatio() == dpr)
        return m_frame;
    const auto sc = scene(QSizeF(size()));
    m_frameMaskSignature = maskSignatureOf(sc, pixels, dpr);
    m_dirty = false;
    const QRect bounds = sc && !pixels.isEmpty() ? drawnBounds(*sc, pixels, dpr) : QRect();
    const bool lens = sc && !m_lens->contents().isNull() && sc->shown.lensLength > 0;

    if (!lens)
        m_decorationsDirty = true;
    // A settled drawing seen before (a click and its release, a pulse) comes from the cache.
    const bool settled = sc && !lens && !isAnimating();
    QByteArray key;
    if (settled) {
        key = frameKey(*sc, pixels, dpr);
        if (auto it = m_frameCache.constFind(key); it != m_frameCache.constEnd()) {
            m_frame = it->image;
            m_frameBounds = it->bounds;
            return m_frame;
        }
    }

    // Outside the last frame's bounds the frame is transparent already: only those bounds and
    // the new ones are cleared. A frame shared with the cache is left to it.
    QRect stale = m_frameBounds;
    if (m_frame.size() != pixels || m_frame.devicePixelRatio() != dpr || !m_frame.isDetached()) {
        m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(dpr);
        stale = m_frame.rect();
    }
    clear(m_frame, stale | bounds);
    m_frameBounds = bounds;
    if (!sc || pixels.isEmpty())
        return m_frame;
    ++m_framesDrawn;
    // An image drawn turned or smoothly scaled (a rhombus's glow, a tilted click, a glow while
    // the size tweens) is fetched in runs along each row, which the parallel fill cuts at its
    // seams and the in-line one does not: a few pixels would take the neighbouring texel. Those
    // frames are drawn here, as they always were.
    const CursorDrawParams &shown = sc->shown;
    const bool blurs = !m_shapeMasked
        && (shown.shadowOpacity > 0 || (shown.glowOpacity > 0 && m_target.glowRadius > 0));
    const bool blurScaled = m_target.length > 0 && shown.length != m_target.length;
    const bool turnedImages
        = (blurs && (blurScaled || (sc->turn * sc->effects).type() > QTransform::TxScale))
        || (shown.showsPermissionBadge && sc->effects.type() > QTransform::TxScale)
        || (lens && !sc->effects.isIdentity());
    if (!lens) {
        drawInLine(turnedImages, [&] {
            QPainter painter(&m_frame);
            paintDecorations(painter, *sc);
        });
        if (settled) {
            if (m_frameCache.size() >= kFrameCacheSize)
                m_frameCache.clear();
            m_frameCache.insert(key, {m_frame, bounds});
        }
        return m_frame;
    }
    // With the lens, what lies over it is kept as a layer of its own: a new capture draws the
    // lens and lays the unchanged layer over it.
    if (m_decorationsDirty || m_decorations.size() != pixels
        || m_decorations.devicePixelRatio() != dpr) {
        if (m_decorations.size() != pixels) {
            m_decorations = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_decorations.setDevicePixelRatio(dpr);
        }
        clear(m_decorations);
        drawInLine(turnedImages, [&] {
            QPainter painter(&m_decorations);
            paintDecorations(painter, *sc);
        });
        m_decorationsDirty = false;
    }
    drawInLine(turnedImages, [&] {
        if (!composeLens(m_frame, *sc, dpr)) {
            QPainter painter(&m_frame);
            paintLens(painter, *sc);
        }
        QPainter painter(&m_frame);
        painter.drawImage(QPoint(), m_decorations);
    });
    return m_frame;
}

QRect CursorView::drawnBounds(const Scene &sc, QSize pixels, qreal dpr)
{
    const CursorDrawParams &s = sc.shown;
    const QPointF c = sc.centre;
    // The shape's square holds the band and the edge line; the blurred images reach past it.
    double half = s.length / 2;
    if (!m_shapeMasked) {
        const double scale = m_target.length > 0 ? s.length / m_target.length : 1.0;
        for (const auto &[radius, alpha] : {std::pair(kMagnifyingShadowRadius, s.shadowOpacity),
                 std::pair(m_target.glowRadius, s.glowOpacity)}) {
            if (alpha > 0 && radius > 0)
                half
                    = std::max(half, blurImageSide(m_target.length, radius, dpr) / dpr * scale / 2);
        }
    }
    const QRectF square(c.x() - half, c.y() - half, 2 * half, 2 * half);
    QRectF area = (sc.turn * sc.effects).map(QPolygonF(square)).boundingRect();
    if (!m_lens->contents().isNull() && s.lensLength > 0)
        area |= sc.effects.map(QPolygonF(lensClip(sc).boundingRect())).boundingRect();
    if (s.showsPermissionBadge) {
        const QSizeF side = QSizeF(badgeImage(dpr).size()) / dpr;
        const QRectF badge(
            QPointF(c.x() - side.width() / 2, c.y() + pointerImageHeight() - side.height() / 2),
            side);
        area |= sc.effects.map(QPolygonF(badge)).boundingRect();
    }
    // Antialiased edges and the toolkit's rounding of transformed images reach a pixel further.
    return QRectF(area.topLeft() * dpr, area.size() * dpr)
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2)
        .intersected(QRect(QPoint(), pixels));
}

QRect CursorView::boundsInPoints(const QRect &pixels, qreal dpr) const
{
    if (pixels.isEmpty())
        return {};
    return QRectF(QPointF(pixels.topLeft()) / dpr, QSizeF(pixels.size()) / dpr).toAlignedRect();
}

void CursorView::changeEvent(QEvent *event)
{
    // The desktop switched its accent or between light and dark: the colours are resolved anew,
    // in the overlay and in the preview alike.
    if (event->type() == QEvent::ThemeChange) {
        readSettings();
        refresh();
    }
    QWidget::changeEvent(event);
}

void CursorView::paintEvent(QPaintEvent *event)
{
    const qreal dpr = devicePixelRatioF();
    const QImage frame = frameImage(dpr);
    emit aboutToPaintFrame(frame);
    // Drawn only inside the repaint's region: the toolkit clips to it.
    QPainter painter(this);
    // Source-over into a cleared region gives the frame's own pixels, as a source copy does, but
    // by the raster engine's scaled blit instead of a span fill split over its threads. A
    // translucent window's region is cleared before it is painted (by the toolkit, or as a fresh
    // transparent image when rendered for a look at its pixels); a shape-masked one may have no
    // alpha channel, and is cleared here.
    if (m_shapeMasked) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.drawImage(QPoint(), frame);
    // Earlier frames still show where this repaint did not reach.
    const QRect drawn = boundsInPoints(m_frameBounds, dpr);
    m_onScreen = (QRegion(m_onScreen) - event->region()).isEmpty() ? drawn : (m_onScreen | drawn);
}

} // namespace lumaro
