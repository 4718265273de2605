/*
 * Drives a settings-tab preview widget. A task from the environment's scheduler calls tick once
 * per kTickInterval; tick steps through a fixed frame script chosen by demo type and pulse
 * behaviour, and applyFrame pushes each frame's flags into a hidden CursorView, picking animations
 * from the model's click, hide and pulse settings. paintEvent builds each picture around a centre
 * that an AnimatedReal offset moves sideways: a cached backdrop, the demonstration image, the
 * painter's rendered frame, an overlay emoji and the system pointer. showEvent calls restart,
 * which resets every flag and creates the timer. hideEvent cancels it. Model signals re-lay out
 * the painter, re-render the lens image, or refresh the badge and overlay text.
 */
#include "app/src/SettingsPreviewCanvasView.h"

#include "app/src/SettingsPreviewCanvasBackground.h"
#include "app/src/SettingsTexts.h"
#include "engine/src/CursorView.h"
#include "engine/src/MagnifierNSView.h"
#include "engine/src/Model.h"

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/foundation/UserInterfaceIdentifiers.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "platform/Animation.h"
#include "platform/desktop/ScreenCapture.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>

#include <cmath>

namespace lumaro {

namespace {

using platform::Animation;

// The tick's date as the log shows it.
QString dateDescription(const QDateTime &date)
{
    // The date is converted to UTC first, so the quoted '+0000' suffix matches the time shown.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss '+0000'"));
}

} // namespace

std::span<const SettingsPreviewCanvasView::PreviewFrame> SettingsPreviewCanvasView::frames(
    DemoType demo, PulseBehavior pulse)
{
    switch (demo) {
    case DemoType::clickDemo:
        return kClickDemoFrames;
    case DemoType::magnifyDemo:
        return kMagnifyDemoFrames;
    case DemoType::hidePulseDemo:
        // With pulsing while resting, all nine frames play. Otherwise only the first six play,
        // which leaves out the trailing frames that carry gainAttention.
        if (pulse == PulseBehavior::whenResting)
            return kHidePulseDemoFramesWithPulse;
        return std::span(kHidePulseDemoFramesWithPulse).first(kHidePulseDemoFrameCount);
    }
    // Reached only for a value outside the enumeration. An empty span makes tick return without
    // advancing.
    return {};
}

QSizeF SettingsPreviewCanvasView::pointerSize()
{
    const QSizeF natural
        = kestrin::Image::libraryAsset(QStringLiteral("systemCursor")).naturalSize();
    // Falls back to 24×30 when the asset has no size, so the pointer still gets a drawing
    // rectangle.
    return natural.isEmpty() ? QSizeF(24, 30) : natural;
}

QPointF SettingsPreviewCanvasView::pointerHotSpot()
{
    return QPointF(4, 2);
}

SettingsPreviewCanvasView::SettingsPreviewCanvasView(
    DemoType demoType, const SettingsEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_demoType(demoType), m_env(environment)
{
    setFixedHeight(int(kHeight));
    setMinimumWidth(int(kWidth));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The default tests read the real window state; setActiveTest and setWindowVisibleTest swap
    // them out.
    m_isActive = [this] { return window()->isActiveWindow(); };
    m_isWindowVisible = [] { return CursorModel::isSettingsWindowVisible(); };

    CursorViewEnvironment painterEnvironment;
    painterEnvironment.scheduler = m_env.scheduler;
    painterEnvironment.animator = m_env.animator;
    painterEnvironment.notifications = m_env.notifications;
    painterEnvironment.sounds = m_env.sounds;
    painterEnvironment.capture = m_env.capture;
    // The painter is kept hidden and its frames are drawn here: it paints with the source
    // operator, which would punch holes through the canvas as a visible child.
    m_painter = new CursorView(*m_env.model, painterEnvironment, true, this);
    m_painter->hide();
    // The painter is hidden, so its own repaints never reach the screen. The canvas repaints
    // instead, copying the painter's frame image.
    connect(m_painter, &CursorView::drawingChanged, this, qOverload<>(&QWidget::update));
    if (m_demoType == DemoType::magnifyDemo) {
        // The lens image depends on the screen density, so it is rendered now and again whenever
        // the model's backing scale changes.
        renderDemoLensImage();
        connect(m_env.model, &CursorModel::currentBackingScaleFactorChanged, this,
            [this] { renderDemoLensImage(); });
    }
    // The magnifier length sets the painter's square size and the lens image's edge, so both are
    // redone.
    connect(m_env.model, &CursorModel::magnifierLengthChanged, this, [this] {
        layoutContent();
        if (m_demoType == DemoType::magnifyDemo)
            renderDemoLensImage();
    });

    // Starts at 0, centred. Each animation step emits changed, which repaints the moving group.
    m_offset = new platform::AnimatedReal(m_env.animator, 0, this);
    connect(m_offset, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));

    if (m_demoType == DemoType::magnifyDemo) {
        auto *badge = new QPushButton(this);
        badge->setObjectName(QStringLiteral("previewWarningBadge"));
        badge->setCursor(Qt::PointingHandCursor);
        badge->setIcon(kestrin::Image::systemSymbol(QStringLiteral("exclamationmark.octagon.fill"))
                           .pixmap(QSizeF(14, 14), devicePixelRatioF(), QColor(Qt::white)));
        badge->setStyleSheet(QStringLiteral(
            "QPushButton { background: black; color: white; border: none; border-radius: 5px;"
            " padding: 4px 6px; font-size: 11px; font-weight: 500; }"));
        auto *shadow = new QGraphicsDropShadowEffect(badge);
        // Alpha 102 of 255 gives a translucent black shadow under the badge.
        shadow->setColor(QColor(0, 0, 0, 102));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        badge->setGraphicsEffect(shadow);
        connect(badge, &QPushButton::clicked, this, [this] { badgeAction(); });
        m_badge = badge;
        connect(
            m_env.model, &CursorModel::magnifierDisabledChanged, this, [this] { refreshBadge(); });
        refreshBadge();
    }
    if (m_env.model) {
        // The overlay emoji depends on the scale, so it is re-chosen when the scale changes, not
        // only on the next tick.
        connect(m_env.model, &CursorModel::magnifyingScaleChanged, this, [this] {
            refreshOverlayText();
            update();
        });
    }
    layoutContent();
}

SettingsPreviewCanvasView::~SettingsPreviewCanvasView()
{
    // Cancels the scheduled tick before the widget is destroyed.
    stopTimer();
}

double SettingsPreviewCanvasView::currentHorizontalOffset() const
{
    // Reports the target, not the tweened value, so it jumps straight to the frame's offset.
    return m_offset->target();
}

bool SettingsPreviewCanvasView::captureAllowed() const
{
    // Without a capture service, capture counts as not allowed, which makes the magnify badge show
    // the permission text.
    return m_env.capture && m_env.capture->preflightAccess();
}

std::optional<QString> SettingsPreviewCanvasView::warningText() const
{
    if (m_demoType != DemoType::magnifyDemo)
        return std::nullopt;
    // Missing permission takes precedence over a disabled magnifier: only one message is shown.
    if (!captureAllowed())
        return SettingsTexts::own("permission_needed_to_capture_your_screen");
    if (m_env.model->magnifierDisabled())
        return SettingsTexts::own("magnifier_disabled");
    return std::nullopt;
}

void SettingsPreviewCanvasView::refreshBadge()
{
    // Only the magnify demo creates a badge.
    if (!m_badge)
        return;
    const auto text = warningText();
    m_badge->setVisible(text.has_value());
    if (text) {
        m_badge->setText(*text);
        // The badge is resized to its text before layoutContent centres it by its size hint.
        m_badge->adjustSize();
    }
    layoutContent();
}

void SettingsPreviewCanvasView::renderDemoLensImage()
{
    // At the screen's own density, as a capture would be: the lens divides the pixel size by the
    // scale times that density, so the chosen factor is what the preview shows on any screen.
    const double edge = roundedCapturedEdge(m_env.model->magnifierLength());
    const double density = m_env.model->currentBackingScaleFactor();
    m_demoLensImage
        = demoLensImage(kestrin::Image::libraryAsset(QStringLiteral("magnifierDemoImage")), edge,
            density > 0 ? density : 1.0);
    updateLens();
}

QImage SettingsPreviewCanvasView::demoLensImage(
    const kestrin::CatalogImage &demo, double edge, double density)
{
    // The square a capture would take around the pointer: the picture at the natural size the
    // resting frame draws it, cut to the captured edge about its centre. Scaling it into the
    // square instead would make the lens enlarge by another factor than the chosen one.
    if (demo.isNull())
        return {};
    // Example: an edge of 100 points at density 2 gives a 200×200 pixel image that measures 100
    // points. A 300×200 picture is then drawn from (-100, -50), so only its middle 100×100 points
    // land in the square.
    const int pixels = int(std::lround(edge * density));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    const QSizeF natural = demo.naturalSize();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    demo.paint(
        p, QRectF(QPointF((edge - natural.width()) / 2, (edge - natural.height()) / 2), natural));
    return image;
}

void SettingsPreviewCanvasView::updateLens()
{
    // The lens shows the demonstration image only while the script magnifies (never while the
    // magnifier is off, which keeps `magnifying` false).
    if (m_demoType != DemoType::magnifyDemo)
        return;
    const QImage lens = m_magnifying ? m_demoLensImage : QImage();
    // The painter's lens is replaced only when the image actually changes, judged by cache key and
    // nullness, not on every tick.
    if (lens.cacheKey() != m_painter->lens().contents().cacheKey()
        || lens.isNull() != m_painter->lens().contents().isNull())
        m_painter->setLensImage(lens);
    const bool shown = m_demoType == DemoType::magnifyDemo && !m_magnifying && isVisible();
    // Only the moment the demonstration image comes on screen asks the model to refresh its
    // backing scale. Ticks while it stays shown do not.
    const bool cameOnScreen = shown && !m_demoImageOnScreen;
    m_demoImageOnScreen = shown;
    if (cameOnScreen)
        m_env.model->updateBackingScaleFactor();
}

void SettingsPreviewCanvasView::refreshOverlayText()
{
    // A fresh emoji on each evaluation while magnifying at the highest scale.
    if (m_magnifying && m_env.model->magnifyingScale() == MagnifyingScale::higgsBoson) {
        const char32_t emoji
            = kScaleEmoji[QRandomGenerator::global()->bounded(int(kScaleEmoji.size()))];
        m_overlayText = QString::fromUcs4(&emoji, 1);
    } else {
        m_overlayText.clear();
    }
}

void SettingsPreviewCanvasView::badgeAction()
{
    if (m_env.capture)
        m_env.capture->requestAccess();
    if (m_env.scheduler) {
        // Access is requested first; the privacy pane opens kBadgeDelay later, with the widget as
        // the task's context.
        m_env.scheduler->after(kBadgeDelay, this, [] {
            kestrin::PrivacyCategories::openSystemPreferencesPrivacyPane(
                kestrin::SystemPreferencesPrivacyCategory::ScreenRecording);
        });
    }
}

void SettingsPreviewCanvasView::restart()
{
    // Cancelling first keeps restart from leaving two repeating tasks behind.
    stopTimer();
    m_stopped = false;
    m_currentFrameIndex = 0;
    m_leftMouseDown = m_rightMouseDown = m_magnifying = m_hiding = m_gainAttention = false;
    // No animation, so the painter and the offset snap back at once instead of tweening from the
    // previous run.
    platform::withAnimation(std::nullopt, [this] {
        m_painter->setLeftMouseDown(false);
        m_painter->setRightMouseDown(false);
        m_painter->setMagnifying(false);
        m_painter->setCursorHidden(false);
        m_painter->setGainAttention(false);
        m_offset->setTarget(0, std::nullopt);
    });
    m_overlayText.clear();
    // Cleared so updateLens treats the next showing as new and refreshes the backing scale.
    m_demoImageOnScreen = false;
    updateLens();
    refreshBadge();
    if (m_env.scheduler)
        m_timer = m_env.scheduler->every(kTickInterval, this, [this] { tick(); });
    update();
}

void SettingsPreviewCanvasView::stopTimer()
{
    if (m_timer && m_env.scheduler)
        m_env.scheduler->cancel(m_timer);
    // Zero means no timer; isTimerRunning reads it.
    m_timer = 0;
}

void SettingsPreviewCanvasView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown anew (its tab selected, or the window opened again): the script starts over.
    restart();
}

void SettingsPreviewCanvasView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // m_stopped is not set here: the next showEvent restarts the script.
    stopTimer();
    m_demoImageOnScreen = false;
}

void SettingsPreviewCanvasView::setFlag(bool &member, bool value,
    const std::optional<platform::Animation> &animation, void (CursorView::*setter)(bool))
{
    // The member is stored before the painter is told. A null animation makes the painter change
    // at once.
    member = value;
    platform::withAnimation(animation, [&] { (m_painter->*setter)(value); });
}

void SettingsPreviewCanvasView::tick()
{
    // While the window is inactive, ticks are dropped but the timer keeps running, so the script
    // resumes where it was.
    if (m_isActive && !m_isActive())
        return;
    const QDateTime date = m_env.scheduler ? m_env.scheduler->clock().now() : QDateTime();
    // With the settings window off screen, the timer is stopped for good; only restart, as run by
    // showEvent, starts it again.
    if (m_isWindowVisible && !m_isWindowVisible()) {
        m_log.debug("onReceive '%s' – skipped", dateDescription(date));
        stopTimer();
        m_stopped = true;
        return;
    }
    m_log.debug("onReceive '%s'", dateDescription(date));

    const auto script = frames(m_demoType, m_env.model->pulseBehavior());
    if (script.empty())
        return;
    const int next = m_currentFrameIndex + 1;
    // Wraps around. With the four click frames, index 3 becomes 4, which is not below 4, so it
    // goes back to 0. After restart the index is 0 with all flags cleared, so the first tick
    // applies frame 1.
    m_currentFrameIndex = next < int(script.size()) ? next : 0;
    applyFrame(script[std::size_t(m_currentFrameIndex)]);
    emit frameApplied(m_currentFrameIndex);
}

void SettingsPreviewCanvasView::applyFrame(const PreviewFrame &frame)
{
    CursorModel &model = *m_env.model;
    const bool perspective = model.clickUsesPerspective();
    const Animation press
        = Animation::timingCurve(0.075, 0.82, 0.165, 1.0, perspective ? 0.075 : 0.05);
    const Animation release = perspective ? Animation::timingCurve(0.075, 0.82, 0.165, 1.0, 0.25)
                                          : Animation::timingCurve(0.215, 0.61, 0.355, 1.0, 0.2);
    const Animation magnifyIn = Animation::timingCurve(0.175, 0.885, 0.32, 1.275, 0.1);
    const Animation magnifyOut = Animation::timingCurve(0.19, 1.0, 0.22, 1.0, 0.2);

    // A disabled magnifier forces magnify to false. That keeps the lens image cleared and the flag
    // off, with no animation.
    const bool magnify = model.magnifierDisabled() ? false : frame.magnifying;
    // Only animated clicks tween the press and release; the other click behaviours set every flag
    // at once.
    if (model.clickBehavior() == ClickBehavior::displayAnimated) {
        setFlag(m_leftMouseDown, frame.leftMouseDown, frame.leftMouseDown ? press : release,
            &CursorView::setLeftMouseDown);
        setFlag(m_rightMouseDown, frame.rightMouseDown, frame.rightMouseDown ? press : release,
            &CursorView::setRightMouseDown);
        setFlag(m_magnifying, magnify,
            model.magnifierDisabled() ? std::nullopt
                                      : std::optional(magnify ? magnifyIn : magnifyOut),
            &CursorView::setMagnifying);
    } else {
        setFlag(m_leftMouseDown, frame.leftMouseDown, std::nullopt, &CursorView::setLeftMouseDown);
        setFlag(
            m_rightMouseDown, frame.rightMouseDown, std::nullopt, &CursorView::setRightMouseDown);
        setFlag(m_magnifying, magnify, std::nullopt, &CursorView::setMagnifying);
    }
    updateLens();
    refreshOverlayText();

    // The click and magnify demos keep the group centred and the pointer shown. They refresh the
    // badge each tick, so a permission granted meanwhile removes it.
    if (m_demoType != DemoType::hidePulseDemo) {
        m_offset->setTarget(0, std::nullopt);
        if (m_hiding)
            setFlag(m_hiding, false, std::nullopt, &CursorView::setCursorHidden);
        refreshBadge();
        update();
        return;
    }

    // Eases over 0.5 to the frame's offset, for example from +100 to -100 points across one tick.
    m_offset->setTarget(frame.horizontalOffset, Animation::easeOut(0.5));
    if (model.pulseBehavior() == PulseBehavior::whenResting) {
        // Set only on a change, so a pulse already running is not restarted each second.
        if (frame.gainAttention != m_gainAttention)
            setFlag(m_gainAttention, frame.gainAttention, CursorModel::kPulseAnimation,
                &CursorView::setGainAttention);
    } else {
        setFlag(m_gainAttention, false, std::nullopt, &CursorView::setGainAttention);
    }
    // The hide fade is sped up by 1.5 so it completes within a one-second frame.
    const Animation fade = CursorModel::kHideFadeInAnimation.speeded(1.5);
    switch (model.hideBehavior()) {
    case HideBehavior::whenResting:
        // The frame says which state hides the pointer: hiddenWhenResting on resting frames,
        // hiddenWhenMoving on moving ones.
        setFlag(m_hiding, frame.hiddenWhenResting, fade, &CursorView::setCursorHidden);
        break;
    case HideBehavior::whenMoving:
        setFlag(m_hiding, frame.hiddenWhenMoving, fade, &CursorView::setCursorHidden);
        break;
    case HideBehavior::never:
        if (m_hiding)
            setFlag(m_hiding, false, std::nullopt, &CursorView::setCursorHidden);
        break;
    }
    update();
}

void SettingsPreviewCanvasView::layoutContent()
{
    if (!m_env.model)
        return;
    const int edge = roundedCapturedEdge(m_env.model->magnifierLength());
    // The hidden painter is sized to the captured square, and its frame image is drawn at that
    // size in paintEvent.
    m_painter->resize(edge, edge);
    if (m_badge && m_badge->isVisible()) {
        // Centred in the canvas, like every layer of it.
        const QSize hint = m_badge->sizeHint();
        // Uses kHeight rather than height(); the constructor fixes the height to kHeight.
        m_badge->setGeometry((width() - hint.width()) / 2, (int(kHeight) - hint.height()) / 2,
            hint.width(), hint.height());
    }
    update();
}

void SettingsPreviewCanvasView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void SettingsPreviewCanvasView::changeEvent(QEvent *event)
{
    // The background's colours and pattern are the desktop's light or dark ones.
    if (event->type() == QEvent::ThemeChange)
        update();
    QWidget::changeEvent(event);
}

QPixmap SettingsPreviewCanvasView::backdrop(const kestrin::ViewEnvironment &environment) const
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const QColor colour
        = kestrin::DynamicColor::named(QStringLiteral("settingsPreviewCanvasBackground"))
              .resolve(environment.appearance());
    const bool decorated
        = SettingsPreviewCanvasBackground::drawsDecoration(environment.colorSchemeContrast);
    const int resources = kestrin::libraryResourcesGeneration();
    Backdrop &b = m_backdrop;
    // Any change in pixel size, ratio, colour, contrast decoration or library resources redraws
    // the backdrop. Otherwise the cached pixmap is reused.
    if (!b.pixmap.isNull() && b.pixels == pixels && b.ratio == ratio
        && b.colour == colour.rgba64() && b.decorated == decorated && b.resources == resources)
        return b.pixmap;
    // Kept at least 1×1, so even a zero-sized widget yields a non-null pixmap that the cache check
    // can match.
    QPixmap pixmap(pixels.expandedTo(QSize(1, 1)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF bounds(QPointF(0, 0), QSizeF(size()));
        p.fillRect(bounds, colour);
        // The background spans the full widget width at kHeight, centred in the bounds, over the
        // fill just made.
        SettingsPreviewCanvasBackground {bounds.width(), kHeight}.paint(p, bounds, environment);
    }
    b = {pixels, ratio, colour.rgba64(), decorated, resources, pixmap};
    return pixmap;
}

void SettingsPreviewCanvasView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    p.drawPixmap(0, 0, backdrop(kestrin::ViewEnvironment::current()));

    // kVerticalShift lifts the whole group 6 points above the centre, and the offset moves it
    // sideways.
    const QPointF centre = bounds.center() + QPointF(m_offset->value(), kVerticalShift);
    // The demonstration image shows only while not magnifying. While magnifying, the lens inside
    // the painter's frame shows it instead.
    if (m_demoType == DemoType::magnifyDemo && !m_magnifying) {
        const kestrin::CatalogImage demo
            = kestrin::Image::libraryAsset(QStringLiteral("magnifierDemoImage"));
        const QSizeF natural = demo.naturalSize();
        demo.paint(p, QRectF(centre - QPointF(natural.width() / 2, natural.height() / 2), natural));
    }
    // Rendered at the widget's device ratio so the frame stays sharp on dense screens.
    const QImage frame = m_painter->frameImage(devicePixelRatioF());
    const QSizeF frameSize = QSizeF(m_painter->size());
    p.drawImage(
        QRectF(centre - QPointF(frameSize.width() / 2, frameSize.height() / 2), frameSize), frame);
    if (!m_overlayText.isEmpty()) {
        QFont f = font();
        f.setPointSizeF(28);
        p.setFont(f);
        // An 80×80 box centred on the group holds the emoji.
        p.drawText(
            QRectF(centre - QPointF(40, 40), QSizeF(80, 80)), Qt::AlignCenter, m_overlayText);
    }
    // The magnify demo draws no pointer. For the others, subtracting the hot spot (4, 2) places
    // the pointer's tip exactly at the centre.
    if (m_demoType != DemoType::magnifyDemo) {
        const QSizeF size = pointerSize();
        kestrin::Image::libraryAsset(QStringLiteral("systemCursor"))
            .paint(p, QRectF(centre - pointerHotSpot(), size));
    }
}

} // namespace lumaro
