/*
 * Records animated values as time-stamped samples and draws them as a curve. All tests run on a
 * virtual clock, so frames and queued notifications run only when a test advances or drains it.
 * The fixture shares one clock and an animator driven by that clock. The wrapper passes each
 * animated value to a callback. The recorder stamps a value with the clock's current time when it
 * is recorded. The modifier links a bound flag and a bound animation to the moment content
 * appears. The remaining tests map samples into a frame and round the duration text.
 */
#include "Kestrin/media/AnimationRecorder.h"
#include "Kestrin/media/AnimationLiveCurveRenderDemoView.h"
#include "platform/testing/VirtualTime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrin;
using platform::Animation;

namespace {

class Recording : public ::testing::Test
{
protected:
    // Declared before the animator so it is built first; members are initialised in declaration
    // order and the animator keeps a pointer to this clock.
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
};

TEST_F(Recording, EachValueIsOneSampleAndOneLaterNotification)
{
    AnimationRecorder recorder(&time);
    QSignalSpy sent(&recorder, &AnimationRecorder::objectWillChange);
    // The clock moves before any value is recorded, so the first sample is stamped 0.25: the time
    // at the record call, not at construction.
    time.advance(0.25);
    recorder.record(0.5);
    recorder.record(0.75);
    ASSERT_EQ(recorder.data().size(), 2u);
    EXPECT_EQ(recorder.data()[0], (AnimationSample {0.25, 0.5}));
    EXPECT_EQ(sent.count(), 0); // deferred to the main queue
    // Drains deferred work without moving the clock; the two queued notifications are delivered
    // here.
    time.runPending();
    EXPECT_EQ(sent.count(), 2); // not coalesced
}

TEST_F(Recording, WrapperHandsEveryAnimatedValueOn)
{
    std::vector<double> values;
    AnimationRecorderWrapper wrapper(
        &animator, [&](double v) { values.push_back(v); }, 0.0);
    // A 0.1 s linear run is set up inside the transaction; the 0.5 s advance below lets it finish
    // and settle.
    platform::withAnimation(Animation::linear(0.1), [&] { wrapper.setAnimatableData(1.0); });
    time.advance(0.5);
    ASSERT_GE(values.size(), 6u); // the start, about six frames, the settled value
    EXPECT_DOUBLE_EQ(values.front(), 0.0);
    EXPECT_DOUBLE_EQ(values.back(), 1.0);
    // A linear run from 0 to 1 never steps back, so the values must be non-decreasing.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    values.clear();
    wrapper.setAnimatableData(0.0); // no transaction: one jump, one value
    time.advance(0.5);
    EXPECT_EQ(values, std::vector<double> {0.0});
}

TEST_F(Recording, LinearRunLiesOnTheDiagonalAndReadsItsDuration)
{
    Animation animation = Animation::easeIn(2.0);
    // The binding is a getter and setter pair over the local variable, so later assignments to it
    // reach the view.
    AnimationLiveCurveRenderDemoView view(
        {[&] { return animation; }, [&](Animation a) { animation = a; }}, &animator);
    animation = Animation::linear(0.35); // the binding is read when the view appears
    // Nothing is recorded before the view is shown, and an empty recording reads "0.0", as in the
    // duration cases below.
    EXPECT_EQ(view.durationText(), QStringLiteral("0.0"));
    view.show();
    EXPECT_TRUE(view.hasRecordedCurve());
    time.advance(1.0);
    const auto &samples = view.animationRecorder()->data();
    ASSERT_GE(samples.size(), 20u);
    EXPECT_EQ(view.durationText(), QStringLiteral("0.35"));

    // In the path, time runs left to right across the frame and value runs bottom to top. A linear
    // run therefore lies on the diagonal from the bottom-left to the top-right corner.
    const QRectF frame(0, 0, 200, 200);
    const QPainterPath path = RenderedAnimationCurveShape {samples}.path(frame);
    // The first sample sits on the corner the path starts from (a zero-length first line).
    ASSERT_GE(path.elementCount(), qsizetype(samples.size()));
    // The first sample is time 0 and value 0, so it maps to x = 0 and y = 200, the bottom-left
    // corner.
    EXPECT_EQ(QPointF(path.elementAt(0)), frame.bottomLeft());
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPointF p = path.elementAt(i);
        EXPECT_NEAR(p.x() + p.y(), 200.0, 0.5) << i; // y = 200 − x
    }
    // The last sample is the settled value 1 at the last time, so it maps to the top-right corner.
    EXPECT_EQ(QPointF(path.elementAt(path.elementCount() - 1)), frame.topRight());

    // Showing again does not record a second run.
    view.hide();
    view.show();
    time.advance(1.0);
    EXPECT_EQ(view.animationRecorder()->data().size(), samples.size());
}

// Content that records with a flag and an animation its owner holds.
struct RecordedContent
{
    // The recorder is built from the animator's scheduler, so its timestamps come from the same
    // virtual clock the fixture advances.
    explicit RecordedContent(platform::Animator *animator, bool active = false)
        : isActive(active), recorder(animator->scheduler())
    {
        // Each binding captures this, so the modifier reads and writes the struct's own flag and
        // animation. The object must not be copied or moved while the modifier is alive.
        modifier = recordAnimation(&content,
            {[this] { return isActive; }, [this](bool v) { isActive = v; }}, &recorder,
            {[this] { return animation; }, [this](Animation a) { animation = a; }}, animator);
    }
    // Drops the timestamps so the tests can compare values alone.
    std::vector<double> values() const
    {
        std::vector<double> v;
        for (const AnimationSample &sample : recorder.data())
            v.push_back(sample.value);
        return v;
    }
    bool isActive;
    Animation animation = Animation::easeOut(3.0);
    AnimationRecorder recorder;
    QWidget content;
    // Returned by recordAnimation. The test calls it to report a flag change the owner made
    // directly.
    AnimationRecordingModifier *modifier;
};

TEST_F(Recording, ModifierRunsTheBoundAnimationEachTimeTheContentAppears)
{
    RecordedContent c(&animator);
    EXPECT_TRUE(c.recorder.data().empty());
    // The animation is replaced after construction. The 0.5 s duration checked below shows the
    // binding is read at show time.
    c.animation = Animation::linear(0.5); // read on appearing, not at creation
    c.content.show();
    // Appearing sets the flag through the binding's setter; that change starts the recorded run.
    EXPECT_TRUE(c.isActive);
    time.advance(1.0);
    ASSERT_GE(c.recorder.data().size(), 30u);
    EXPECT_EQ(c.values().front(), 0.0);
    EXPECT_EQ(c.values().back(), 1.0);
    // The static form takes any sample list and measures from the first to the last timestamp.
    EXPECT_EQ(AnimationRecorder::durationText(c.recorder.data()), QStringLiteral("0.5"));
    const auto firstRun = c.recorder.data().size();

    // Appearing again with the flag still set changes nothing, so nothing is recorded.
    c.content.hide();
    c.content.show();
    time.advance(1.0);
    EXPECT_EQ(c.recorder.data().size(), firstRun);

    // The owner clears the flag without animation: one value. The next appearance records a
    // whole run again.
    c.isActive = false;
    // The owner writes the field directly, so the modifier must be told. With no animation in
    // effect, the change lands as one jump and adds one sample of 0.
    c.modifier->isActiveChanged();
    EXPECT_EQ(c.recorder.data().size(), firstRun + 1);
    EXPECT_EQ(c.recorder.data().back().value, 0.0);
    c.content.hide();
    c.content.show();
    time.advance(1.0);
    // At least the first run, plus the single jump, plus a whole second run of similar length.
    EXPECT_GE(c.recorder.data().size(), 2 * firstRun);
    EXPECT_EQ(c.recorder.data().back().value, 1.0);
}

TEST_F(Recording, ModifierStartingActiveRecordsNothingAndOutlivesItsRecorder)
{
    RecordedContent c(&animator, true);
    // Starting active, the wrapper already holds 1.0. Showing the content does not change the
    // flag, so no run starts.
    EXPECT_DOUBLE_EQ(c.modifier->wrapper()->animatableData(), 1.0);
    c.content.show();
    time.advance(1.0);
    EXPECT_TRUE(c.recorder.data().empty());

    // A recorder the owner let go of: later values have nowhere to go and are dropped.
    auto *recorder = new AnimationRecorder(&time);
    QWidget content;
    bool active = false;
    recordAnimation(&content, {[&] { return active; }, [&](bool v) { active = v; }}, recorder,
        Binding<Animation>::constant(Animation::linear(0.5)), &animator);
    content.show();
    time.advance(0.1);
    EXPECT_FALSE(recorder->data().empty());
    delete recorder;
    time.advance(1.0);
    // After the recorder is gone, the run still completes and still sets the flag through its
    // binding.
    EXPECT_TRUE(active);
}

TEST_F(Recording, AnOvershootingSpringIsDrawnAboveTheFrame)
{
    AnimationRecorder recorder(&time);
    AnimationRecorderWrapper wrapper(
        &animator, [&](double v) { recorder.record(v); }, 0.0);
    // The spring passes 1.0 before settling. Values above 1 map above the frame's top edge, while
    // the first and last timestamps still fix the left and right edges.
    platform::withAnimation(Animation::spring(0.5, 0.3), [&] { wrapper.setAnimatableData(1.0); });
    time.advance(3.0);
    const QRectF frame(10, 10, 100, 100);
    const QRectF bounds = RenderedAnimationCurveShape {recorder.data()}.path(frame).boundingRect();
    EXPECT_LT(bounds.top(), frame.top());
    EXPECT_DOUBLE_EQ(bounds.left(), frame.left());
    EXPECT_DOUBLE_EQ(bounds.right(), frame.right());
}

// No samples give an empty path. A single sample {2.0, 0.5} in the frame (5, 5, 50, 40) lands at x
// = 5, because one timestamp has no span, and at y = 5 + 40 × (1 − 0.5) = 25.
TEST(RenderedAnimationCurveShape, NoSamplesAndSamplesSharingOneTime)
{
    const QRectF frame(5, 5, 50, 40);
    EXPECT_TRUE(RenderedAnimationCurveShape {}.path(frame).isEmpty());
    const QPainterPath single = RenderedAnimationCurveShape {{{2.0, 0.5}}}.path(frame);
    ASSERT_EQ(single.elementCount(), 2);
    EXPECT_EQ(QPointF(single.elementAt(1)), QPointF(5, 25));
    // Two samples with one shared time also have no span, so both points sit on the left edge with
    // y kept inside the frame.
    const QPainterPath same = RenderedAnimationCurveShape {{{2.0, 0.0}, {2.0, 1.0}}}.path(frame);
    for (int i = 0; i < same.elementCount(); ++i) {
        const QPointF p = same.elementAt(i);
        EXPECT_DOUBLE_EQ(p.x(), frame.left());
        EXPECT_TRUE(p.y() >= frame.top() && p.y() <= frame.bottom()) << p.y();
    }
}

// The text is the span from the first to the last sample, rounded to two places. As the cases
// show, trailing zeros are trimmed to one decimal: 0.999 and 1.004 both read "1.0". A single
// sample or no sample reads "0.0".
TEST(AnimationRecorder, DurationText)
{
    const struct
    {
        std::vector<AnimationSample> samples;
        const char *text;
    } cases[] = {
        {{}, "0.0"},
        {{{3.0, 0}}, "0.0"},
        {{{1.0, 0}, {1.35, 1}}, "0.35"},
        {{{0.0, 0}, {0.999, 1}}, "1.0"},
        {{{0.0, 0}, {1.004, 1}}, "1.0"},
        {{{0.0, 0}, {0.125, 1}}, "0.13"}, // halves away from zero
        {{{0.0, 0}, {12.0, 1}}, "12.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnimationRecorder::durationText(c.samples), QString::fromLatin1(c.text))
            << c.text;
}

} // namespace
