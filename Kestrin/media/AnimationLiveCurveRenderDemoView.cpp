#include "Kestrin/media/AnimationLiveCurveRenderDemoView.h"

#include "Kestrin/foundation/Color.h"

#include <QFontDatabase>
#include <QPainter>

namespace kestrin {

AnimationLiveCurveRenderDemoView::AnimationLiveCurveRenderDemoView(
    Binding<platform::Animation> animation, platform::Animator *animator, QWidget *parent)
    : QWidget(parent), m_recorder(new AnimationRecorder(animator->scheduler(), this)),
      m_queuer(std::make_unique<Queuer>(animator->scheduler(), kQueuerDelay, this))
{
    // The first appearance records the run; later ones find the curve already recorded.
    recordAnimation(this,
        {[this] { return m_hasRecordedCurve; }, [this](bool value) { m_hasRecordedCurve = value; }},
        m_recorder, std::move(animation), animator);
    // The curve is drawn from the recorder's samples, so it repaints when they change.
    connect(m_recorder, &AnimationRecorder::objectWillChange, this, qOverload<>(&QWidget::update));
}

void AnimationLiveCurveRenderDemoView::setEnvironment(const ViewEnvironment &environment)
{
    if (m_environment == environment)
        return;
    m_environment = environment;
    update();
}

QFont AnimationLiveCurveRenderDemoView::durationFont() const
{
    // Body text. The desktop's sans faces set figures at one width by default, which keeps the
    // number from shifting as it changes.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    return font;
}

QRectF AnimationLiveCurveRenderDemoView::curveRect() const
{
    // The stack sits in the middle of whatever room the view is given, so a host that expects
    // an overshooting curve can leave it space above the frame.
    const double stackHeight = kCurveLength + kSpacing + QFontMetrics(durationFont()).height();
    return QRectF(
        (width() - kCurveLength) / 2, (height() - stackHeight) / 2, kCurveLength, kCurveLength);
}

QSize AnimationLiveCurveRenderDemoView::sizeHint() const
{
    const int textHeight = QFontMetrics(durationFont()).height();
    return QSize(
        int(kCurveLength) + 2 * kPadding, int(kCurveLength) + kSpacing + textHeight + 2 * kPadding);
}

void AnimationLiveCurveRenderDemoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorAppearance appearance = m_environment.appearance();
    const QRectF frame = curveRect();
    painter.fillRect(frame, Color::Depth::depthMaterialThin().resolve(appearance));

    QPen pen(Qt::white, kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(RenderedAnimationCurveShape {m_recorder->data()}.path(frame));

    painter.setFont(durationFont());
    painter.setPen(ViewEnvironment::primaryColor(m_environment.colorScheme));
    const QFontMetrics metrics(painter.font());
    const QRectF textRect(0, frame.bottom() + kSpacing, width(), metrics.height());
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, durationText());
}

} // namespace kestrin
