// The slider-following value image (key-frame choice, reduce motion, deferred updates) and the
// count badge.
#include "Kestrin/windows/SmartBadge.h"
#include "Kestrin/windows/ValueImage.h"
#include "platform/testing/VirtualTime.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kestrin::SmartBadge;
using kestrin::ValueImage;

namespace {

// Each row is passed to keyFrameIndex(count, upper, value). The expected indices fit value / upper
// × (count − 1), rounded half up: 0.125 / 1 × 4 = 0.5 gives 1, and 50 / 100 × 2 = 1 gives the
// middle frame. Results past either end clamp to the first or last frame. A zero count, a zero
// upper bound or a NaN value give no index.
TEST(ValueImage, KeyFrameIndexFollowsTheUpperBoundAndRoundsHalvesUp)
{
    // NaN needs its own row because it must give no index at all rather than a clamped one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        int count;
        double upper, value;
        // Empty where no frame can be chosen.
        std::optional<int> index;
    } cases[] {
        {5, 1, 0, 0},
        {5, 1, 0.125, 1}, // 0.5 rounds up
        {5, 1, 0.5, 2},
        {5, 1, 1, 4},
        {3, 100, 50, 1}, // the lower bound plays no part
        {3, 100, 100, 2},
        {5, 1, 7, 4}, // off the list: clamped
        {5, 1, -3, 0},
        {0, 1, 0.5, std::nullopt}, // no key frames
        {5, 0, 0.5, std::nullopt}, // upper bound 0
        {5, 0, 0, std::nullopt}, // 0 / 0
        {5, 1, nan, std::nullopt},
        {1, 0, 0, std::nullopt},
    };
    // The streamed values name the failing row, since one assertion runs for every row.
    for (const auto &c : cases)
        EXPECT_EQ(ValueImage::keyFrameIndex(c.count, c.upper, c.value), c.index)
            << c.count << " " << c.upper << " " << c.value;
}

// Writes three 16 × 16 SVG frames into a temporary bundle's Images folder. Builds value images
// that read the slider value from the `value` member through a lambda, so each test moves the
// slider by assigning to it.
class ValueImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, every write below would fail, so the test
        // stops here.
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Images"));
        for (const char *name : {"level0", "level1", "level2"}) {
            QFile f(dir.path() + QStringLiteral("/Images/") + QLatin1String(name) + ".svg");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The 16 × 16 size written here is what size() reports later.
            f.write(
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16"/></svg>)");
        }
    }

    QTemporaryDir dir;
    // Deferred updates run only when runPending or advance is called, so each test decides when a
    // turn passes.
    platform::testing::VirtualTime time;
    // Read through the lambda at each update, not captured once at construction.
    double value = 0;
    const QStringList frames {"level0", "level1", "level2"};

    // The range 50 to 100 is passed, but only its upper bound matters for the key frame: 100 / 100
    // × 2 = 2 and 50 / 100 × 2 = 1.
    std::unique_ptr<ValueImage> make(std::optional<QStringList> keyFrames)
    {
        return std::make_unique<ValueImage>(
            QStringLiteral("sun.max.fill"), [this] { return value; }, std::pair(50.0, 100.0),
            keyFrames, time, platform::Bundle::atPath(dir.path()));
    }
};

TEST_F(ValueImageTest, ShowsTheSymbolUntilTheFirstTurnThenTheMatchingKeyFrame)
{
    value = 100;
    auto image = make(frames);
    // Construction alone shows the symbol; the key frame is chosen only on the deferred turn.
    EXPECT_EQ(image->image().name(), "sun.max.fill");
    EXPECT_EQ(image->size(), QSize(16, 16));
    time.runPending();
    EXPECT_EQ(image->image().name(), "level2");
    value = 50;
    image->sliderValueChanged();
    // sliderValueChanged only schedules the update, so the old frame stays until the pending turn
    // runs.
    EXPECT_EQ(image->image().name(), "level2"); // one turn later
    time.runPending();
    EXPECT_EQ(image->image().name(), "level1");
    // A non-null image shows the SVG file was found in the bundle and loaded, not just named.
    EXPECT_FALSE(image->image().isNull());
}

TEST_F(ValueImageTest, ReduceMotionShowsTheSymbolFromTheNextUpdateUntilSwitchedOff)
{
    value = 100;
    auto image = make(frames);
    time.runPending();
    // A copy of the current environment is changed and handed in, so only reduceMotion differs.
    kestrin::ViewEnvironment env = kestrin::ViewEnvironment::current();
    env.reduceMotion = true;
    image->setEnvironment(env);
    // setEnvironment alone does not redraw; the symbol appears only after the next slider update
    // has run.
    EXPECT_EQ(image->image().name(), "level2");
    image->sliderValueChanged();
    time.runPending();
    EXPECT_EQ(image->image().name(), "sun.max.fill");
    env.reduceMotion = false;
    image->setEnvironment(env);
    // Switching reduce motion off also needs an update before the key frame returns.
    image->sliderValueChanged();
    time.runPending();
    EXPECT_EQ(image->image().name(), "level2");
}

// Four images at value 75: no key-frame list, an empty list, a zero range, and no slider binding.
// Only the last shows a key frame.
TEST_F(ValueImageTest, WithoutKeyFramesOrWithAnUnusableRangeTheSymbolStays)
{
    value = 75;
    auto plain = make(std::nullopt);
    auto empty = make(QStringList {});
    // An upper bound of 0 gives no index, as in the table above, so the symbol stays even though
    // frames exist.
    ValueImage zeroRange(
        QStringLiteral("sun.max.fill"), [] { return 0.5; }, std::pair(0.0, 0.0), frames, time,
        platform::Bundle::atPath(dir.path()));
    // No slider binding: the value is 0, so the first key frame shows.
    ValueImage unbound(QStringLiteral("sun.max.fill"), nullptr, std::nullopt, frames, time,
        platform::Bundle::atPath(dir.path()));
    // All four share one virtual time, so a single run settles every pending update.
    time.runPending();
    EXPECT_EQ(plain->image().name(), "sun.max.fill");
    EXPECT_EQ(empty->image().name(), "sun.max.fill");
    EXPECT_EQ(zeroRange.image().name(), "sun.max.fill");
    EXPECT_EQ(unbound.image().name(), "level0");
}

// formattedCount is empty only for zero; negative and large counts print as plain digits. The
// badge a row carries is then checked for placement, removal and reuse.
TEST(SmartBadge, ShowsAnyCountButZeroAndFollowsChanges)
{
    const struct
    {
        qint64 count;
        const char *text;
    } cases[] {{0, ""}, {1, "1"}, {2000, "2000"}, {-5, "-5"}};
    for (const auto &c : cases)
        EXPECT_EQ(SmartBadge(c.count).formattedCount(), QString::fromLatin1(c.text)) << c.count;

    QWidget row;
    row.resize(200, 24);
    row.show();
    // The SmartBadge temporary ends at once. The label it adds is a child of the row and is found
    // again through badge().
    SmartBadge(3).apply(&row);
    QLabel *badge = SmartBadge::badge(&row);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "3");
    // QRect::right() is left + width − 1, so a badge 4 pixels in from a 200-pixel edge ends at
    // 195.
    EXPECT_EQ(badge->geometry().right(), 200 - 4 - 1); // at the trailing edge
    // Centred in the 24-pixel row, allowing one pixel for rounding.
    EXPECT_NEAR(badge->geometry().center().y(), 12, 1);
    SmartBadge(0).apply(&row);
    // A zero count removes the label rather than leaving an empty one.
    EXPECT_EQ(SmartBadge::badge(&row), nullptr);
    SmartBadge(3).apply(&row);
    ASSERT_NE(SmartBadge::badge(&row), nullptr);
    EXPECT_EQ(SmartBadge::badge(&row)->text(), "3");
    SmartBadge(2000).apply(&row);
    // Applying again updates the existing label; a second child label would mean the badge was
    // duplicated.
    EXPECT_EQ(row.findChildren<QLabel *>().size(), 1);
    EXPECT_EQ(SmartBadge::badge(&row)->text(), "2000");
    // The badge moves without another apply, so it follows the row's size by itself.
    row.resize(300, 24); // follows the view's trailing edge
    EXPECT_EQ(SmartBadge::badge(&row)->geometry().right(), 300 - 4 - 1);
}

} // namespace
