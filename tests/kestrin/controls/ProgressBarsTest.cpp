/*
 * Pins down how the four progress-bar controls turn a percentage into geometry and pixels. Most
 * tests call the static look functions with an environment built from the fixture's host widget,
 * then compare the returned arcs, rotations or fill rectangles against tables of cases. The others
 * build real widgets on that host, render them and sample pixels, usually on the radius-44 circle
 * that runs along the middle of the stroke of a 100×100 ring. Animation tests move the fixture's
 * clock with time.advance and read drawnPercentage. The last test adds every variant, in both
 * colour schemes, to one contact sheet.
 */
#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/CustomProgressBarCircleFull.h"
#include "Kestrin/controls/CustomProgressBarGauge.h"
#include "Kestrin/controls/CustomProgressBarHorizontal.h"
#include "Kestrin/controls/CustomProgressBarVertical.h"
#include "Kestrin/foundation/Color.h"

#include <cmath>
#include <limits>

using namespace kestrin;
using kestrintest::near;

namespace {

// NaN is fed in as a percentage and as a gap to check that it is drawn like 0 (or like no gap),
// while percentage() still reports NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Pure red and pure blue sit at opposite ends of the red-minus-blue measure the gradient test
// uses, so it is clear which end a sampled pixel belongs to.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 160, 0);

// Wraps each colour with DynamicColor::fixed, so it resolves the same in light and dark, which the
// renderCount test relies on. An empty initializer list gives an empty list, which the controls
// take as draw nothing rather than use the default.
QList<DynamicColor> colors(std::initializer_list<QColor> list)
{
    QList<DynamicColor> out;
    for (const QColor &c : list)
        out.append(DynamicColor::fixed(c));
    return out;
}

// The point at `degrees` clockwise from 3 o'clock on the circle of radius `r` about `c`.
QPoint onCircle(QPointF c, double r, double degrees)
{
    // Qt's y axis points down, so positive angles turn clockwise on screen: onCircle((50, 50), 44,
    // 90) is (50, 94), six o'clock, and 270 gives (50, 6), twelve o'clock. toPoint rounds to the
    // nearest pixel.
    const double a = degrees * M_PI / 180.0;
    return QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)).toPoint();
}

class ProgressBars : public kestrintest::ControlsTest
{
protected:
    // Builds the environment the static look functions need from the fixture's host widget; the
    // widget tests pass &host as the parent instead.
    ControlEnvironment env() const { return ControlEnvironment::of(&host); }
};

TEST_F(ProgressBars, RingSweepDrawsNothingBelowZeroAndClampsAboveOne)
{
    // Expected sweep is p × 360 for p in 0…1. Values below 0 and NaN draw no arc, and anything
    // above 1, infinity included, draws the full circle. Every case starts at 0 and is turned by
    // −90°, so the arc begins at twelve o'clock, and the track is the whole ring in each case.
    const struct
    {
        double p, sweep;
    } cases[] = {{-0.2, 0}, {0, 0}, {0.5, 180}, {1, 360}, {1.3, 360}, {kNaN, 0},
        {std::numeric_limits<double>::infinity(), 360}};
    for (const auto &c : cases) {
        const auto l
            = CustomProgressBarCircleFull::look(env(), {}, c.p, {100, 100}, Qt::LeftToRight);
        EXPECT_DOUBLE_EQ(l.arc.sweep, c.sweep) << c.p;
        EXPECT_DOUBLE_EQ(l.arc.start, 0) << c.p;
        EXPECT_DOUBLE_EQ(l.rotation, -90) << c.p;
        EXPECT_DOUBLE_EQ(l.track.sweep, 360) << c.p;
    }
    // The stroke stays inside the frame: the circle is inset by half the thickness.
    const auto l = CustomProgressBarCircleFull::look(env(), {}, 0.5, {120, 100}, Qt::LeftToRight);
    // The 88-pixel circle is 6 in from the 100-pixel height, which makes the default stroke 12
    // wide, and (120 − 88) / 2 = 16 centres it across the wider frame.
    EXPECT_EQ(l.circle, QRectF(16, 6, 88, 88));
}

TEST_F(ProgressBars, GaugeStartsAtTheGapsLeftEndAndRunsAtMostOnceRound)
{
    // The table fits a rotation of 450 − 180 × g, an arc start of g × 360 and a sweep of p × (1 −
    // g) × 360 capped at 360. With g = 0.25 that gives rotation 405 and start 90; p = 1.2 gives
    // 1.2 × 270 = 324, while p = 2 would give 540 and is cut to 360. A negative p sweeps 0, and a
    // gap below 0 or NaN behaves as 0.
    const struct
    {
        double g, p, rotation, start, sweep;
    } cases[] = {
        {0, 0, 450, 0, 0},
        {0, 1, 450, 0, 360},
        {0, 1.2, 450, 0, 360},
        {0, -0.1, 450, 0, 0},
        {0.25, 0, 405, 90, 0},
        {0.25, 1, 405, 90, 270},
        {0.25, 1.2, 405, 90, 324},
        {0.25, -0.1, 405, 90, 0},
        {0.25, 2, 405, 90, 360},
        {-1, 0.5, 450, 0, 180}, // the gap is clamped to 0…1
        {kNaN, 0.5, 450, 0, 180},
    };
    for (const auto &c : cases) {
        const auto l
            = CustomProgressBarGauge::look(env(), c.g, {}, c.p, {100, 100}, Qt::LeftToRight);
        EXPECT_DOUBLE_EQ(l.rotation, c.rotation) << c.g << " " << c.p;
        EXPECT_DOUBLE_EQ(l.arc.start, c.start) << c.g << " " << c.p;
        EXPECT_DOUBLE_EQ(l.arc.sweep, c.sweep) << c.g << " " << c.p;
        // Whatever the gap, the track ends exactly at 360°, one full turn after angle 0.
        EXPECT_DOUBLE_EQ(l.track.start + l.track.sweep, 360) << c.g;
    }
}

TEST_F(ProgressBars, BarsFillFromTheLeadingEdgeOrTheBottom)
{
    // Expected fills for a 200×10 bar. Left-to-right fills grow from the left, right-to-left fills
    // from the right, and the vertical bar grows upward from the bottom. Above 1 they overflow the
    // frame: 1.4 gives a 280-wide fill starting at −80 in right-to-left, or a 14-tall one starting
    // at y = −4. Negative and NaN values give an empty fill at the starting edge.
    const struct
    {
        double p;
        QRectF ltr, rtl, vertical;
    } cases[] = {
        {0, {0, 0, 0, 10}, {200, 0, 0, 10}, {0, 10, 200, 0}},
        {0.5, {0, 0, 100, 10}, {100, 0, 100, 10}, {0, 5, 200, 5}},
        {1, {0, 0, 200, 10}, {0, 0, 200, 10}, {0, 0, 200, 10}},
        {1.4, {0, 0, 280, 10}, {-80, 0, 280, 10}, {0, -4, 200, 14}},
        {-0.3, {0, 0, 0, 10}, {200, 0, 0, 10}, {0, 10, 200, 0}},
        {kNaN, {0, 0, 0, 10}, {200, 0, 0, 10}, {0, 10, 200, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            CustomProgressBarHorizontal::look(env(), {}, c.p, {200, 10}, Qt::LeftToRight).fill,
            c.ltr)
            << c.p;
        EXPECT_EQ(
            CustomProgressBarHorizontal::look(env(), {}, c.p, {200, 10}, Qt::RightToLeft).fill,
            c.rtl)
            << c.p;
        EXPECT_EQ(CustomProgressBarVertical::look(env(), {}, c.p, {200, 10}, Qt::LeftToRight).fill,
            c.vertical)
            << c.p;
    }
}

TEST_F(ProgressBars, GaugeWithoutGapStartsAtSixOclockAndAQuarterGapLeavesItClear)
{
    CustomProgressBarGauge::Options o;
    o.lineCap = Qt::FlatCap;
    o.foregroundColors = colors({kRed});
    o.backgroundColors = {};
    // The first two arguments are the percentage and the gap. With gap 0 the gauge is turned 450°,
    // which is 90°, so its 0.1 × 360 = 36° arc starts at six o'clock. The empty background list
    // leaves only the arc to draw.
    CustomProgressBarGauge full(0.1, 0, false, animator, o, &host);
    full.resize(100, 100);
    QImage image = render(full);
    const QPointF c(50, 50);
    // 36° of arc, clockwise from 6 o'clock: towards 9 o'clock, not towards 3 o'clock.
    EXPECT_TRUE(near(image.pixelColor(onCircle(c, 44, 90 + 18)), kRed));
    EXPECT_EQ(image.pixelColor(onCircle(c, 44, 90 - 18)).alpha(), 0);

    o.foregroundColors = {};
    o.backgroundColors = colors({kBlue});
    // With the rotation of 405 from the table and the arc starting 90° later, at 135° on screen, a
    // full turn of track ends at 45°. The 90° gap between them is therefore centred on six
    // o'clock: 90° and 60° fall inside it, while 0°, 180° and 270° lie on the track.
    CustomProgressBarGauge gap(0, 0.25, false, animator, o, &host);
    gap.resize(100, 100);
    image = render(gap);
    EXPECT_EQ(image.pixelColor(onCircle(c, 44, 90)).alpha(), 0);
    EXPECT_EQ(image.pixelColor(onCircle(c, 44, 60)).alpha(), 0);
    EXPECT_TRUE(near(image.pixelColor(onCircle(c, 44, 180)), kBlue));
    EXPECT_TRUE(near(image.pixelColor(onCircle(c, 44, 270)), kBlue));
    EXPECT_TRUE(near(image.pixelColor(onCircle(c, 44, 0)), kBlue));
}

TEST_F(ProgressBars, GradientsStartAtTheAnglesEndPointAndTurnWithTheArc)
{
    const QList<DynamicColor> redToBlue = colors({kRed, kBlue});
    // True when a is clearly nearer the red end of a red-to-blue gradient than b, meaning its
    // red-minus-blue difference is more than 100 higher.
    auto redder = [](QColor a, QColor b) { return a.red() - a.blue() > b.red() - b.blue() + 100; };

    // Both bar kinds in both layout directions are built at 100%, so the fill covers the whole
    // 100×100 square, once with degree0 and once with degree90.
    for (const bool vertical : {false, true}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            CustomProgressBarHorizontal::Options ho {
                redToBlue, FixedAngle::degree0, {}, FixedAngle::degree0};
            std::unique_ptr<QWidget> bar;
            // Each call builds a new bar in place of the previous one, which the unique_ptr then
            // deletes. ho carries the angle for the horizontal bar, while the vertical bar gets
            // the angle directly.
            auto make = [&](FixedAngle angle) {
                ho.foregroundAngle = angle;
                if (vertical)
                    bar = std::make_unique<CustomProgressBarVertical>(1, false, animator,
                        CustomProgressBarVertical::Options {
                            ho.foregroundColors, angle, {}, FixedAngle::degree0},
                        &host);
                else
                    bar = std::make_unique<CustomProgressBarHorizontal>(
                        1, false, animator, ho, &host);
                bar->setLayoutDirection(direction);
                bar->resize(100, 100);
                return render(*bar);
            };
            QImage image = make(FixedAngle::degree0);
            // degree0 runs the gradient from top to bottom, so row 2 must be redder than row 97.
            EXPECT_TRUE(redder(image.pixelColor(50, 2), image.pixelColor(50, 97)));
            image = make(FixedAngle::degree90);
            // degree90 puts the first colour at the trailing end, which mirrors with the layout
            // direction (x = 97 left-to-right, x = 2 right-to-left), and the vertical bar must
            // mirror it too.
            const QColor trailing = image.pixelColor(direction == Qt::LeftToRight ? 97 : 2, 50);
            const QColor leading = image.pixelColor(direction == Qt::LeftToRight ? 2 : 97, 50);
            EXPECT_TRUE(redder(trailing, leading)) << vertical << direction;
        }
    }

    const QPointF c(50, 50);
    // The ring's track is not turned: degree0 puts red on top.
    CustomProgressBarCircleFull::Options ro;
    ro.foregroundColors = {};
    ro.backgroundColors = redToBlue;
    // Percentage 0 with only background colours shows the track alone.
    CustomProgressBarCircleFull track(0, false, animator, ro, &host);
    track.resize(100, 100);
    QImage image = render(track);
    EXPECT_TRUE(
        redder(image.pixelColor(onCircle(c, 44, 270)), image.pixelColor(onCircle(c, 44, 90))));

    // The arc is turned by −90°: its top is on the left.
    ro.foregroundColors = redToBlue;
    ro.backgroundColors = {};
    // Percentage 1 draws the whole arc, and the empty background list leaves no track under it.
    CustomProgressBarCircleFull ring(1, false, animator, ro, &host);
    ring.resize(100, 100);
    image = render(ring);
    EXPECT_TRUE(
        redder(image.pixelColor(onCircle(c, 44, 180)), image.pixelColor(onCircle(c, 44, 0))));

    // The gauge without a gap is turned by 90°: its top is on the right.
    CustomProgressBarGauge::Options go;
    go.foregroundColors = redToBlue;
    go.backgroundColors = {};
    CustomProgressBarGauge gauge(1, 0, false, animator, go, &host);
    gauge.resize(100, 100);
    image = render(gauge);
    EXPECT_TRUE(
        redder(image.pixelColor(onCircle(c, 44, 0)), image.pixelColor(onCircle(c, 44, 180))));
}

TEST_F(ProgressBars, BorderOfHalfTheThicknessLeavesOnlyTheTrack)
{
    CustomProgressBarCircleFull::Options o;
    // A border of 6 is half the default stroke of 12, and the look then reports an arc width of 0.
    o.borderWidth = 6;
    o.foregroundColors = colors({kRed});
    o.backgroundColors = colors({kBlue});
    CustomProgressBarCircleFull ring(1, false, animator, o, &host);
    ring.resize(100, 100);
    EXPECT_DOUBLE_EQ(ring.currentLook().arc.width, 0);
    const QImage image = render(ring);
    // ASSERT stops at the first reddish pixel instead of reporting up to 10,000 failures. Blue (0,
    // 0, 255) has a red of 0, so any red found must come from the arc.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_LT(image.pixelColor(x, y).red(), 40) << x << "," << y;
    // (50, 6) is twelve o'clock on the radius-44 centre line, where only the track can be.
    EXPECT_TRUE(near(image.pixelColor(50, 6), kBlue));

    // A border wider than that is no wider a stroke.
    o.borderWidth = 9;
    CustomProgressBarCircleFull wide(1, false, animator, o, &host);
    wide.resize(100, 100);
    EXPECT_FALSE(wide.currentLook().arc.isVisible());
}

TEST_F(ProgressBars, DefaultColoursAreTheAccentAndAnEmptyListDrawsNothing)
{
    // Default options use the control accent resolved for the host's appearance, with the track in
    // the same colour at alpha 0.36. At 0.5 on a 100-wide bar, x = 20 lies in the fill and x = 80
    // on the track.
    const QColor accent = Color::controlAccent().resolve(env().appearance());
    CustomProgressBarHorizontal bar(0.5, false, animator, {}, &host);
    bar.resize(100, 10);
    QImage image = render(bar);
    EXPECT_TRUE(near(image.pixelColor(20, 5), accent));
    QColor track = accent;
    track.setAlphaF(0.36f);
    EXPECT_TRUE(near(image.pixelColor(80, 5), track));

    CustomProgressBarCircleFull::Options o;
    o.foregroundColors = {};
    o.backgroundColors = {};
    // The test expects even a set black shadow of radius 4 to leave every pixel transparent when
    // both colour lists are empty.
    o.shadowColor = DynamicColor::fixed(Qt::black);
    o.shadowRadius = 4;
    CustomProgressBarCircleFull ring(0.7, false, animator, o, &host);
    ring.resize(60, 60);
    image = render(ring);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0);
}

TEST_F(ProgressBars, AnimatesLinearlyOverTheDefaultDurationOrJumps)
{
    // Both bars start at 0 and are sent to 1 together, and the non-animated one draws 1 at once.
    // The animated ring is at 0.5 after 0.175 s, which fits a linear tween over 0.35 s. It reaches
    // 1 by 0.375 s, and by 0.475 s the animator has stopped ticking.
    CustomProgressBarCircleFull tweened(0, true, animator, {}, &host);
    CustomProgressBarHorizontal jumping(0, false, animator, {}, &host);
    tweened.setPercentage(1);
    jumping.setPercentage(1);
    EXPECT_DOUBLE_EQ(jumping.drawnPercentage(), 1);
    time.advance(0.175);
    EXPECT_NEAR(tweened.drawnPercentage(), 0.5, 1e-6);
    time.advance(0.2);
    EXPECT_DOUBLE_EQ(tweened.drawnPercentage(), 1);
    time.advance(0.1);
    EXPECT_FALSE(animator.isTicking());
    // A value that cannot be drawn tweens to what is drawn for it.
    tweened.setPercentage(kNaN);
    time.advance(0.175);
    EXPECT_NEAR(tweened.drawnPercentage(), 0.5, 1e-6);
    EXPECT_TRUE(std::isnan(tweened.percentage()));
}

TEST_F(ProgressBars, ARepaintWithoutChangeReusesTheDrawing)
{
    CustomProgressBarCircleFull::Options o;
    o.shadowColor = DynamicColor::fixed(QColor(0, 0, 0, 160));
    o.shadowRadius = 6;
    o.shadowOffsetY = 3;
    o.foregroundColors = colors({kRed});
    o.backgroundColors = colors({kBlue});
    CustomProgressBarCircleFull ring(0.6, false, animator, o, &host);
    ring.resize(80, 80);
    // renderCount counts the drawings actually made: a second render with the same size, value and
    // colours reuses the first, and a new percentage forces a second drawing. The shadow here is
    // also fixed.
    render(ring);
    render(ring);
    EXPECT_EQ(ring.renderCount(), 1);
    ring.setPercentage(0.7);
    render(ring);
    EXPECT_EQ(ring.renderCount(), 2);
    ControlEnvironment::setColorScheme(&host, ColorScheme::dark);
    render(ring);
    EXPECT_EQ(ring.renderCount(), 2); // fixed colours: the dark scheme draws the same
}

TEST_F(ProgressBars, ContactSheet)
{
    // Each variant is added in the light and then the dark scheme to one image named
    // controls-progress.png, and the test only checks that the saved file loads back.
    kestrintest::ContactSheet sheet(QStringLiteral("controls-progress.png"), 6);
    const QList<DynamicColor> sunset = colors({QColor(255, 94, 58), QColor(255, 42, 104)});
    const QList<DynamicColor> sea = colors({QColor(0, 200, 255), QColor(30, 60, 230)});
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ControlEnvironment::setColorScheme(&host, scheme);
        // keep owns each widget added in this pass and deletes them all when the pass ends; host
        // stays their parent until then.
        std::vector<std::unique_ptr<QWidget>> keep;
        auto add = [&](const QString &label, QWidget *w, QSize size) {
            w->resize(size);
            sheet.add(label, *w);
            keep.emplace_back(w);
        };
        for (double p : {0.0, 0.35, 1.0, 1.3})
            add(QStringLiteral("ring %1").arg(p),
                new CustomProgressBarCircleFull(p, false, animator, {}, &host), {64, 64});
        {
            CustomProgressBarCircleFull::Options o;
            o.thickness = 10;
            o.borderWidth = 2;
            o.foregroundColors = sunset;
            o.foregroundAngle = FixedAngle::degree90;
            o.shadowColor = DynamicColor::fixed(QColor(255, 42, 104, 170));
            o.shadowRadius = 4;
            o.shadowOffsetY = 2;
            add(QStringLiteral("ring gradient, border 2, shadow"),
                new CustomProgressBarCircleFull(0.62, false, animator, o, &host), {64, 64});
            // Reuses the options above, now starting from 90° (six o'clock) with a sea-coloured
            // track, on a frame wider than it is tall.
            o.startAngleDegree = 90;
            o.backgroundColors = sea;
            add(QStringLiteral("ring from 6 o'clock, sea track"),
                new CustomProgressBarCircleFull(0.4, false, animator, o, &host), {90, 64});
        }
        for (double p : {0.0, 0.5, 1.0, 1.2})
            add(QStringLiteral("gauge gap .25, %1").arg(p),
                new CustomProgressBarGauge(p, 0.25, false, animator, {}, &host), {64, 64});
        {
            CustomProgressBarGauge::Options o;
            o.lineCap = Qt::FlatCap;
            o.foregroundColors = sea;
            o.foregroundAngle = FixedAngle::degree270;
            o.thickness = 8;
            add(QStringLiteral("gauge gap 0, butt, 0.6"),
                new CustomProgressBarGauge(0.6, 0, false, animator, o, &host), {64, 64});
            o.lineCap = Qt::SquareCap;
            o.shadowColor = DynamicColor::fixed(QColor(0, 0, 0, 120));
            o.shadowRadius = 3;
            o.shadowOffsetX = 3;
            add(QStringLiteral("gauge gap .4, square, shadow"),
                new CustomProgressBarGauge(0.8, 0.4, false, animator, o, &host), {64, 64});
        }
        for (double p : {0.0, 0.3, 1.0, 1.4})
            add(QStringLiteral("horizontal %1").arg(p),
                new CustomProgressBarHorizontal(p, false, animator, {}, &host), {150, 8});
        {
            // Options in order: foreground colours and angle, then track colours and angle.
            auto *rtl = new CustomProgressBarHorizontal(0.3, false, animator,
                {sunset, FixedAngle::degree90, sea, FixedAngle::degree270}, &host);
            rtl->setLayoutDirection(Qt::RightToLeft);
            add(QStringLiteral("horizontal right-to-left 0.3"), rtl, {150, 8});
            add(QStringLiteral("horizontal gradients 0.7"),
                new CustomProgressBarHorizontal(0.7, false, animator,
                    {sunset, FixedAngle::degree90, sea, FixedAngle::degree270}, &host),
                {150, 8});
        }
        for (double p : {0.0, 0.5, 1.0})
            add(QStringLiteral("vertical %1").arg(p),
                new CustomProgressBarVertical(p, false, animator, {}, &host), {10, 64});
        add(QStringLiteral("vertical gradient 0.8"),
            new CustomProgressBarVertical(0.8, false, animator,
                {sunset, FixedAngle::degree0, {}, FixedAngle::degree0}, &host),
            {10, 64});
        // Mid-tween frames of 0 → 1: the ring a quarter or 0.4 of the way, the bar half or 0.8.
        for (double t : {0.0875, 0.14}) {
            auto *ring = new CustomProgressBarCircleFull(0, true, animator, {}, &host);
            auto *bar = new CustomProgressBarHorizontal(0, true, animator, {}, &host);
            ring->setPercentage(1);
            bar->setPercentage(1);
            time.advance(t);
            add(QStringLiteral("ring tween %1").arg(ring->drawnPercentage(), 0, 'f', 2), ring,
                {64, 64});
            time.advance(t);
            add(QStringLiteral("bar tween %1").arg(bar->drawnPercentage(), 0, 'f', 2), bar,
                {150, 8});
        }
        // Runs every tween started in this pass well past its 0.35 s before the widgets are
        // deleted and the scheme switches.
        time.advance(1);
    }
    const QString path = sheet.save();
    EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
}

} // namespace
