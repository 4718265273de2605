#pragma once

#include "Kestrin/foundation/Queuer.h"
#include "Kestrin/media/AnimationRecorder.h"
#include "Kestrin/windows/Binding.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QWidget>

#include <memory>

namespace kestrin {

// Records one run of an animation from 0 to 1, started when the view is first shown with the
// bound animation as it is then, and draws the recorded curve with its measured duration
// beneath.
class AnimationLiveCurveRenderDemoView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kCurveLength = 200;
    static constexpr double kLineWidth = 4;
    static constexpr int kPadding = 64;
    static constexpr int kSpacing = 8;
    static constexpr double kQueuerDelay = 1.0;

    AnimationLiveCurveRenderDemoView(Binding<platform::Animation> animation,
        platform::Animator *animator, QWidget *parent = nullptr);

    AnimationRecorder *animationRecorder() const { return m_recorder; }
    bool hasRecordedCurve() const { return m_hasRecordedCurve; }
    QString durationText() const { return AnimationRecorder::durationText(m_recorder->data()); }
    // The curve's frame inside the view: the curve and its duration are centred in the view,
    // which at its size hint leaves the padding on every side.
    QRectF curveRect() const;

    void setEnvironment(const ViewEnvironment &environment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont durationFont() const;

    AnimationRecorder *m_recorder;
    std::unique_ptr<Queuer> m_queuer;
    ViewEnvironment m_environment;
    bool m_hasRecordedCurve = false;
};

} // namespace kestrin
