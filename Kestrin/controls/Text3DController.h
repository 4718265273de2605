#pragma once

#include "Kestrin/controls/Text3DGeometry.h"
#include "Kestrin/controls/Text3DRenderer.h"
#include "Kestrin/foundation/MacDevice.h"
#include "Kestrin/foundation/Queuer.h"

#include "platform/Animation.h"
#include "platform/Scheduler.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace kestrin {

class AppStateObserver;

// What the three-dimensional text shows and how it moves, apart from any drawing. The caller's
// bindings are its properties: the caller writes them and follows their change signals (the
// controller writes both rotations back to 0 when it returns the letters to rest). Once per
// main-loop turn after any of them changed (or the application's activity did), the update runs:
// it stops the motion, rebuilds the outlines if the text changed, takes the colour, and, while the
// application is active, either springs the letters back to rest and spins them (both rotations
// exactly 0) or turns them to the rotations and returns them to rest 3 s after the last change.
// The spin turns the letters about the vertical axis once every 18 s for as long as it runs.
class Text3DController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY
            foregroundColorChanged)
    Q_PROPERTY(double xRotation READ xRotation WRITE setXRotation NOTIFY xRotationChanged)
    Q_PROPERTY(double yRotation READ yRotation WRITE setYRotation NOTIFY yRotationChanged)
    Q_PROPERTY(bool isDragging READ isDragging WRITE setIsDragging NOTIFY isDraggingChanged)
public:
    // How finely each kind of machine draws. Antialiasing samples and the chamfer stay table
    // values: QPainter's antialiasing stands in for the first, and the second is under a pixel.
    struct Quality
    {
        MacDevice::DeviceArchitecture architecture;
        int antialiasingSamples;
        double flatness;
        double chamferRadius;
    };
    static constexpr std::array<Quality, 3> kQualities {{
        {MacDevice::DeviceArchitecture::unknown, 8, 0.01, 0.075},
        {MacDevice::DeviceArchitecture::intel, 2, 0.05, 0.0},
        {MacDevice::DeviceArchitecture::silicon, 8, 0.01, 0.075},
    }};
    static Quality quality(MacDevice::DeviceArchitecture architecture);

    static constexpr double kSpinningDuration = 18; // seconds per turn
    static constexpr double kSpinningQueuerDelay = 3.0; // seconds
    // The spring back to rest: overshoots a little, then settles.
    static platform::Animation restAnimation()
    {
        return platform::Animation::timingCurve(0.34, 1.56, 0.64, 1.0, 0.36);
    }
    static Text3DMaterial makeMaterial(const QColor &color);

    // The first update runs on the next main-loop turn, as a newly shown view's does.
    Text3DController(const QString &text, const QFont &font, const QColor &foregroundColor,
        double xRotation, double yRotation, bool isDragging, platform::Scheduler &scheduler,
        AppStateObserver &appState,
        MacDevice::DeviceArchitecture architecture = MacDevice::architecture(),
        QObject *parent = nullptr);
    ~Text3DController() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &color);
    double xRotation() const { return m_xRotation; }
    void setXRotation(double radians);
    double yRotation() const { return m_yRotation; }
    void setYRotation(double radians);
    bool isDragging() const { return m_isDragging; }
    void setIsDragging(bool dragging);

    const Quality &quality() const { return m_quality; }
    std::optional<double> spinningDuration() const { return m_spinningDuration; }
    const std::shared_ptr<const Text3DGeometry> &geometry() const { return m_geometry; }
    QPointF pivot() const { return m_pivot; }
    const Text3DMaterial &material() const { return m_material; }
    bool isSpinning() const { return m_spinStart.has_value(); }
    bool isQueuerPending() const { return m_spinningQueuer.isPending(); }

    // The rotation shown at monotonic time `now`: the set angles, on their way there while they
    // spring back, plus the spin.
    EulerAngles presentationAngles(double now) const;
    // Whether what is shown still changes after `now`: spinning or springing back.
    bool isMoving(double now) const;
    Text3DRenderer::Scene scene(double now) const;

    // Spins unless dragging (or without a spinning duration).
    void startSpinning();
    // What the queuer runs: both rotations to 0, then the spin.
    void resetRotationAndSpin();

signals:
    void textChanged(const QString &text);
    void foregroundColorChanged(const QColor &color);
    void xRotationChanged(double radians);
    void yRotationChanged(double radians);
    void isDraggingChanged(bool dragging);
    // After every run of the update: what is shown may have changed and may start moving.
    void updated();

private:
    void scheduleUpdate();
    void update();
    void centerPivot();
    // Removes the spin and the spring back, leaving the letters where they are shown now.
    void stopMotion();
    double now() const;

    QString m_text;
    QFont m_font;
    QColor m_foregroundColor;
    double m_xRotation;
    double m_yRotation;
    bool m_isDragging;
    platform::Scheduler &m_scheduler;
    AppStateObserver &m_appState;
    Quality m_quality;
    std::optional<double> m_spinningDuration = kSpinningDuration;
    Queuer m_spinningQueuer;
    platform::TaskId m_pendingUpdate = 0;

    std::shared_ptr<const Text3DGeometry> m_geometry;
    QPointF m_pivot;
    Text3DMaterial m_material;
    // The node's Euler angles, and how they are reached and spun.
    EulerAngles m_angles;
    struct Tween
    {
        EulerAngles from;
        double start;
    };
    std::optional<Tween> m_tween;
    double m_spinAngle = 0; // turned by spins that were restarted since the motion last stopped
    std::optional<double> m_spinStart;
};

} // namespace kestrin
