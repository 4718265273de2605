/*
 * Exercises ImageSequence against the fixture's virtual clock, with frames of solid colour. Each
 * sequence is made through a helper that defaults its context to `owner` and counts completions in
 * a shared counter. The tests check when the clock starts, when completion fires, and what frame
 * remains afterwards. They also cover what happens when a sequence is hidden, destroyed, or given
 * no frames, and they render a contact sheet.
 */
#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/ImageSequence.h"

#include "platform/testing/LogCapture.h"

using namespace kestrin;

namespace {

// Each frame is 8x8, and its hue steps by 37 degrees modulo 360. Frame 1 is hue 37, and frame 10
// is hue 370 % 360 = 10. A count of 0 gives an empty list.
QList<QImage> frames(int count)
{
    QList<QImage> list;
    for (int i = 0; i < count; ++i) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv((i * 37) % 360, 200, 230));
        list.append(image);
    }
    return list;
}

class ImageSequenceTest : public kestrintest::ControlsTest
{
protected:
    // The completion callback only increments `completions`. The fixed 40x40 size lets the layer
    // geometry be compared to rect().
    std::unique_ptr<ImageSequence> sequence(int count, std::optional<double> duration,
        std::optional<float> repeats, bool removes = false, QObject *context = nullptr)
    {
        auto s = std::make_unique<ImageSequence>(
            frames(count), duration, repeats, removes, context ? context : &owner,
            [this] { ++completions; }, time);
        s->resize(40, 40);
        return s;
    }

    QObject owner;
    int completions = 0;
};

TEST_F(ImageSequenceTest, DurationWithoutOneIsOneSecondPerWholeSixtyFrames)
{
    // Each case is checked 0.01 s before and after its expected end.
    const struct
    {
        int frames;
        double seconds;
    } cases[] = {{120, 2}, {90, 1}, {30, 0.25}};
    for (const auto &c : cases) {
        // The counter is shared by all cases, so it is reset before each one.
        completions = 0;
        auto s = sequence(c.frames, std::nullopt, 1);
        s->show();
        ASSERT_TRUE(s->keyFrameLayer());
        time.advance(c.seconds - 0.01);
        EXPECT_EQ(completions, 0) << c.frames;
        time.advance(0.02);
        EXPECT_EQ(completions, 1) << c.frames;
        // The sequence was not told to remove itself, so the last frame stays up after completion.
        EXPECT_EQ(s->keyFrameLayer()->currentFrame(), c.frames - 1);
    }
}

TEST_F(ImageSequenceTest, ClockStartsAtFirstShow)
{
    auto s = sequence(60, std::nullopt, 1);
    // No layer exists until the first show.
    EXPECT_EQ(s->keyFrameLayer(), nullptr);
    time.advance(5);
    EXPECT_EQ(completions, 0);
    s->show();
    EXPECT_EQ(s->keyFrameLayer()->currentFrame(), 0);
    EXPECT_EQ(s->keyFrameLayer()->geometry(), s->rect());
    time.advance(0.5);
    // At 60 frames per second, 0.5 s after show lands on frame 30.
    EXPECT_EQ(s->keyFrameLayer()->currentFrame(), 30);
    time.advance(0.6);
    EXPECT_EQ(completions, 1);
}

TEST_F(ImageSequenceTest, RepeatsCompleteOnceAndTheRemovalFlagDecidesWhatStays)
{
    platform::testing::LogCapture log;
    // Two runs of 60 frames take 2 s. At 1.5 s neither sequence has ended, and at 2.5 s both have.
    auto keeps = sequence(60, std::nullopt, 2, false);
    auto removes = sequence(60, std::nullopt, 2, true);
    keeps->show();
    removes->show();
    time.advance(1.5);
    EXPECT_EQ(completions, 0);
    time.advance(1);
    EXPECT_EQ(completions, 2); // one from each
    time.advance(10);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(keeps->keyFrameLayer()->currentFrame(), 59);
    // The removing sequence has no current frame once it ends. The keeping one holds 59.
    EXPECT_EQ(removes->keyFrameLayer()->currentFrame(), std::nullopt);
    EXPECT_EQ(log.messages(QStringLiteral("ImageSequence"), platform::LogLevel::Debug),
        QStringList({QStringLiteral("animationDidStop"), QStringLiteral("animationDidStop")}));
    EXPECT_FALSE(time.nextDeadline()); // nothing wakes after the end
}

TEST_F(ImageSequenceTest, DestroyedWhilePlayingCompletesOnALaterTurnWhileItsContextLives)
{
    // No repeat count is given, so this sequence does not end on its own.
    auto s = sequence(60, std::nullopt, std::nullopt);
    s->show();
    time.advance(3);
    EXPECT_EQ(completions, 0);
    s.reset();
    // The completion is queued rather than run during the reset.
    EXPECT_EQ(completions, 0); // never from inside the destructor
    time.runPending();
    EXPECT_EQ(completions, 1);

    auto context = std::make_unique<QObject>();
    // This sequence's context is destroyed before the queued turn, so its completion must not run.
    auto gone = sequence(60, std::nullopt, std::nullopt, false, context.get());
    gone->show();
    time.advance(1);
    gone.reset();
    context.reset();
    time.runPending();
    EXPECT_EQ(completions, 1);

    // A sequence never shown never started: nothing to report.
    auto unseen = sequence(60, std::nullopt, std::nullopt);
    // It was never shown, so nothing is queued.
    unseen.reset();
    time.runPending();
    EXPECT_EQ(completions, 1);
}

TEST_F(ImageSequenceTest, CompletionMayDestroyItsSequence)
{
    // The usual owner: it lets the sequence go when it is done. The completion's own captures
    // must outlive the call.
    std::unique_ptr<ImageSequence> s;
    // Captured by value, so the counter outlives the sequence that the callback deletes.
    auto witness = std::make_shared<int>(0);
    // Six frames in 0.1 s, with one run, ends before the 0.2 s advance.
    s = std::make_unique<ImageSequence>(
        frames(6), 0.1, 1, false, &owner,
        [&s, witness] {
            s.reset();
            ++*witness;
        },
        time);
    s->show();
    time.advance(0.2);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(*witness, 1);
    // A later advance must not call the completion a second time.
    time.advance(1);
    EXPECT_EQ(*witness, 1);
}

TEST_F(ImageSequenceTest, HiddenFiniteSequenceCompletesOnTime)
{
    auto s = sequence(60, std::nullopt, 2);
    s->show();
    time.advance(0.5);
    s->hide();
    // Hiding keeps only the end deadline pending.
    EXPECT_EQ(time.pendingCount(), 1u); // its end only
    // Two one-second runs end 2 s after show. At 0.5 + 1.49 = 1.99 there is no completion, and at
    // 2.0 there is one.
    time.advance(1.49);
    EXPECT_EQ(completions, 0);
    time.advance(0.01);
    EXPECT_EQ(completions, 1);
}

TEST_F(ImageSequenceTest, EmptyListLogsTheFaultOnceAndShowsNothing)
{
    platform::testing::LogCapture log;
    auto s = sequence(0, std::nullopt, 1);
    s->show();
    EXPECT_EQ(log.messages(QStringLiteral("ImageSequence"), platform::LogLevel::Fault),
        QStringList {QStringLiteral("ImageSequence received zero keyFrames.")});
    EXPECT_EQ(s->keyFrameLayer()->currentFrame(), std::nullopt);
    const QImage image = render(*s);
    // The centre of the 40x40 view is fully transparent.
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
}

TEST_F(ImageSequenceTest, ContactSheet)
{
    kestrintest::ContactSheet sheet(QStringLiteral("controls-image-sequence.png"), 6);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto holder = std::make_unique<QWidget>();
        ControlEnvironment::setColorScheme(holder.get(), scheme);
        holder->resize(60, 60);
        // Parented to the holder, which deletes it. The holder is what gets rendered, so its
        // scheme decides the band.
        auto *s = new ImageSequence(
            frames(12), 1.2, 1, false, &owner, [] {}, time, holder.get());
        s->resize(60, 60);
        holder->show();
        const double start = time.monotonic();
        // Snapshots are taken at 0, 0.3, 0.6, 0.9 and 1.2 s. Each advance happens after its
        // snapshot: three of 0.3 s, then 0.6 s.
        for (int i = 0; i < 5; ++i) {
            sheet.add(QStringLiteral("12 frames in 1.2 s, at %1 s").arg(time.monotonic() - start),
                *holder);
            time.advance(i < 3 ? 0.3 : 0.6);
        }
        auto removed = std::make_unique<QWidget>();
        ControlEnvironment::setColorScheme(removed.get(), scheme);
        removed->resize(60, 60);
        auto *r = new ImageSequence(
            frames(12), 0.5, 1, true, &owner, [] {}, time, removed.get());
        r->resize(60, 60);
        removed->show();
        // One second passes after the 0.5 s run ends, so the snapshot is taken after removal.
        time.advance(1);
        sheet.add(QStringLiteral("removed on completion"), *removed);
    }
    EXPECT_FALSE(QImage(sheet.save()).isNull());
}

} // namespace
