/*
 * Turns the caller's text, colour, rotation and dragging bindings into a scene the renderer can
 * draw at any moment. Every setter and every change in the application's activity asks for an
 * update, and all requests made in one main-loop turn are run as a single update. The update first
 * freezes any motion at the angles shown right now, then rebuilds what changed. If the application
 * is active, it either springs the letters back to rest and spins them, or sets the requested
 * angles and asks the queuer to reset them later. `presentationAngles` rebuilds what is shown at
 * any time from `m_angles`, `m_tween`, `m_spinAngle` and `m_spinStart`, and `stopMotion` folds
 * those values back into `m_angles`.
 */
#include "Kestrin/controls/Text3DController.h"

#include "Kestrin/windows/AppStateObserver.h"

#include <cmath>
#include <numbers>

namespace kestrin {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Equal, or both not a number: writing NaN again is no change.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// An architecture with no row in the table gets the first row, the one for `unknown`.
Text3DController::Quality Text3DController::quality(MacDevice::DeviceArchitecture architecture)
{
    for (const Quality &q : kQualities)
        if (q.architecture == architecture)
            return q;
    return kQualities.front();
}

Text3DMaterial Text3DController::makeMaterial(const QColor &color)
{
    Text3DMaterial m;
    m.diffuse = color;
    m.diffuseIntensity = 0.8;
    m.metalness = 0.3;
    m.roughness = 0.5;
    return m;
}

Text3DController::Text3DController(const QString &text, const QFont &font,
    const QColor &foregroundColor, double xRotation, double yRotation, bool isDragging,
    platform::Scheduler &scheduler, AppStateObserver &appState,
    MacDevice::DeviceArchitecture architecture, QObject *parent)
    : QObject(parent), m_text(text), m_font(font), m_foregroundColor(foregroundColor),
      m_xRotation(xRotation), m_yRotation(yRotation), m_isDragging(isDragging),
      m_scheduler(scheduler), m_appState(appState), m_quality(quality(architecture)),
      m_spinningQueuer(&scheduler, kSpinningQueuerDelay, this)
{
    // The outlines and pivot are built here rather than left to the first update, so `scene()` has
    // real geometry before that update runs.
    m_geometry = std::make_shared<const Text3DGeometry>(m_text, m_font, m_quality.flatness);
    centerPivot();
    m_material = makeMaterial(m_foregroundColor);
    connect(&appState, &AppStateObserver::appIsActiveChanged, this, [this] { scheduleUpdate(); });
    scheduleUpdate();
}

Text3DController::~Text3DController()
{
    // The pending update's closure captures `this`, so it must not run after destruction.
    m_scheduler.cancel(m_pendingUpdate);
}

void Text3DController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
    scheduleUpdate();
}

void Text3DController::setForegroundColor(const QColor &color)
{
    if (color == m_foregroundColor)
        return;
    m_foregroundColor = color;
    emit foregroundColorChanged(m_foregroundColor);
    scheduleUpdate();
}

void Text3DController::setXRotation(double radians)
{
    // Using `same` means writing NaN over NaN neither emits a signal nor schedules an update.
    if (same(radians, m_xRotation))
        return;
    m_xRotation = radians;
    emit xRotationChanged(m_xRotation);
    scheduleUpdate();
}

void Text3DController::setYRotation(double radians)
{
    if (same(radians, m_yRotation))
        return;
    m_yRotation = radians;
    emit yRotationChanged(m_yRotation);
    scheduleUpdate();
}

void Text3DController::setIsDragging(bool dragging)
{
    if (dragging == m_isDragging)
        return;
    m_isDragging = dragging;
    emit isDraggingChanged(m_isDragging);
    scheduleUpdate();
}

double Text3DController::now() const
{
    return m_scheduler.clock().monotonic();
}

EulerAngles Text3DController::presentationAngles(double now) const
{
    EulerAngles a = m_angles;
    if (m_tween) {
        // The progress can go past 1 because the rest curve overshoots. For example, with `from.x`
        // = 0.5, a target of 0 and p = 0.5, the letters show 0.25.
        const double p = restAnimation().progress(now - m_tween->start);
        a.x = m_tween->from.x + (a.x - m_tween->from.x) * p;
        a.y = m_tween->from.y + (a.y - m_tween->from.y) * p;
    }
    a.y += m_spinAngle;
    if (m_spinStart && m_spinningDuration)
        a.y += kTurn * std::fmod((now - *m_spinStart) / *m_spinningDuration, 1.0);
    return a;
}

bool Text3DController::isMoving(double now) const
{
    // A spring back counts as moving only until the animation's duration has passed, but a running
    // spin always counts as moving.
    return m_spinStart || (m_tween && now - m_tween->start < restAnimation().duration);
}

Text3DRenderer::Scene Text3DController::scene(double now) const
{
    return {m_geometry.get(), m_pivot, presentationAngles(now), m_material};
}

void Text3DController::startSpinning()
{
    if (m_isDragging || !m_spinningDuration)
        return;
    // A spin already running stops where it is; the new one turns on from there.
    const double t = now();
    // The part of a turn already made by the old spin is folded into `m_spinAngle`, and
    // `remainder` keeps it within half a turn of zero.
    if (m_spinStart)
        m_spinAngle = std::remainder(
            m_spinAngle + kTurn * std::fmod((t - *m_spinStart) / *m_spinningDuration, 1.0), kTurn);
    m_spinStart = t;
}

void Text3DController::resetRotationAndSpin()
{
    setXRotation(0);
    setYRotation(0);
    startSpinning();
}

void Text3DController::scheduleUpdate()
{
    // Changes made in one turn (resetRotationAndSpin writes twice) make one update.
    if (m_pendingUpdate && m_scheduler.isPending(m_pendingUpdate))
        return;
    m_pendingUpdate = m_scheduler.async(this, [this] {
        // The id is cleared before `update()` runs, so property writes made by handlers of
        // `updated` schedule a fresh update instead of being swallowed.
        m_pendingUpdate = 0;
        update();
    });
}

void Text3DController::stopMotion()
{
    EulerAngles shown = presentationAngles(now());
    // The shown yaw is wrapped to within half a turn so that repeated spins do not let it grow
    // without bound.
    shown.y = std::remainder(shown.y, kTurn);
    m_angles = shown;
    m_tween.reset();
    m_spinStart.reset();
    m_spinAngle = 0;
}

void Text3DController::centerPivot()
{
    const QRectF box = m_geometry->bounds();
    // When the text has no outline, its bounds are null, so the pivot falls back to the origin.
    m_pivot = box.isNull() ? QPointF() : box.center();
}

void Text3DController::update()
{
    // This must come first: the branches below start from the angles the letters are showing now.
    stopMotion();
    if (m_geometry->string() != m_text) {
        m_geometry = std::make_shared<const Text3DGeometry>(m_text, m_font, m_quality.flatness);
        centerPivot();
    }
    m_material = makeMaterial(m_foregroundColor);
    // While the application is inactive, the motion stays frozen and the requested rotations are
    // not applied.
    if (!m_appState.appIsActive()) {
        emit updated();
        return;
    }
    // Non-finite rotations become 0 in the target, but because they are not exactly 0 they still
    // take the branch that queues a reset.
    const EulerAngles target {finiteOrZero(m_xRotation), finiteOrZero(m_yRotation)};
    if (m_xRotation == 0 && m_yRotation == 0) {
        // Back to rest the short way round: a spin may have left the letters a turn or more on.
        const EulerAngles from {target.x + std::remainder(m_angles.x - target.x, kTurn),
            target.y + std::remainder(m_angles.y - target.y, kTurn)};
        m_angles = target;
        if (from != target)
            m_tween = Tween {from, now()};
        startSpinning();
    } else {
        m_angles = target;
        // The reset writes both rotations to 0, and that triggers another update, which takes the
        // spring-and-spin branch.
        m_spinningQueuer.enqueue([this] { resetRotationAndSpin(); });
    }
    emit updated();
}

} // namespace kestrin
