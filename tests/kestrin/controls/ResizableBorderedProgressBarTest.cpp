/*
 * Tests a bordered progress bar that can keep an aspect ratio and carry a knob beside its frame.
 * The fixture's look helper calls the static Bar::look with the host's environment, by default for
 * a 200×40 left-to-right frame, so most tests compare returned rectangles and colour lists. The
 * metrics function, fittedRect and the stored configuration are checked directly, and a few tests
 * build real bars, render them and sample pixels. Animation runs on the fixture's clock, and the
 * last test adds every variant in both schemes to a contact sheet.
 */
#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/ResizableBorderedProgressBar.h"

#include <limits>

using namespace kestrin;
using kestrintest::near;
using Bar = ResizableBorderedProgressBar;
using Mode = ConditionalAspectRatio::ContentMode;

namespace {

class BorderedBar : public kestrintest::ControlsTest
{
protected:
    // The Configuration holds the ratio, border width, corner radius, knob flag and options in
    // that order, as in {std::nullopt, 2, 8, false, {}}. The constructor takes the same values
    // after the percentage, with the animated flag between the knob flag and the animator.
    Bar::Look look(double p, Bar::Configuration c, QSizeF size = {200, 40},
        Qt::LayoutDirection d = Qt::LeftToRight)
    {
        return Bar::look(ControlEnvironment::of(&host), c, p, size, d);
    }
};

TEST_F(BorderedBar, DerivedLengthsFollowTheBorderWidth)
{
    // Per the table, the second value is r minus the first, kept at least min(r, 1): 10 − 2 = 8
    // and 10 − 6 = 4, while 1.5 − 2 is negative and becomes 1. At s = 4 the last three, 6, 16 and
    // 1.5, match the knob's 6×16 size and 1.5 gap in the layout test below. Negative and NaN
    // widths give the same metrics as 0.
    const struct
    {
        double s, r;
        Bar::Metrics m;
    } cases[] = {
        {0, 10, {0, 10, 1.5, 0, 1}},
        {1, 10, {2, 8, 1.5, 4, 1}},
        {1, 1.5, {2, 1, 1.5, 4, 1}}, // the inner radius keeps at least min(r, 1)
        {4, 10, {6, 4, 6, 16, 1.5}},
        {4, 0, {6, 0, 6, 16, 1.5}},
        {-3, 10, {0, 10, 1.5, 0, 1}}, // a negative border counts as none
        {std::numeric_limits<double>::quiet_NaN(), 10, {0, 10, 1.5, 0, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bar::metrics(c.s, c.r), c.m) << c.s << " " << c.r;
}

TEST_F(BorderedBar, CornerRadiusIsStoredAsAtMostSixteen)
{
    // A requested corner radius of 20 is cut to 16, both in configuration() and in the look used
    // for drawing.
    Bar bar(0.5, std::nullopt, 2, 20, true, false, animator, {}, &host);
    EXPECT_DOUBLE_EQ(bar.configuration().cornerRadius, 16);
    bar.resize(200, 40);
    EXPECT_DOUBLE_EQ(bar.currentLook().cornerRadius, 16);
}

TEST_F(BorderedBar, FillIsNeverNarrowerThanTheBorderAndOverflowsAboveOne)
{
    const Bar::Configuration c {std::nullopt, 2, 8, false, {}};
    // Inset 3 on each side: the track is 194 wide.
    EXPECT_EQ(look(0.5, c).track, QRectF(3, 3, 194, 34));
    // At 0, below 0 or NaN the fill keeps the border's width of 2. At 1.5 it is 1.5 × 194 = 291
    // wide and runs past the track's right edge at 197. Right-to-left, half of 194 is 97, anchored
    // at that edge, so it starts at 100.
    EXPECT_EQ(look(0, c).fill, QRectF(3, 3, 2, 34));
    EXPECT_EQ(look(-1, c).fill, QRectF(3, 3, 2, 34));
    EXPECT_EQ(look(std::numeric_limits<double>::quiet_NaN(), c).fill, QRectF(3, 3, 2, 34));
    EXPECT_EQ(look(1, c).fill, QRectF(3, 3, 194, 34));
    EXPECT_EQ(look(1.5, c).fill, QRectF(3, 3, 291, 34));
    EXPECT_EQ(look(0.5, c, {200, 40}, Qt::RightToLeft).fill, QRectF(100, 3, 97, 34));
}

TEST_F(BorderedBar, FrameFitsTheRatioInTheWidthTheKnobLeaves)
{
    // fit shrinks the 2:1 rectangle into the box and centres it: 300×100 gives 200×100 at x = 50,
    // and 100×300 gives 100×50 at y = 125. fill grows it to cover the box: 300×150 at y = −25, or
    // 600×300 at x = −250.
    EXPECT_EQ(ConditionalAspectRatio::fittedRect({0, 0, 300, 100}, 2.0, Mode::fit),
        QRectF(50, 0, 200, 100));
    EXPECT_EQ(ConditionalAspectRatio::fittedRect({0, 0, 100, 300}, 2.0, Mode::fit),
        QRectF(0, 125, 100, 50));
    EXPECT_EQ(ConditionalAspectRatio::fittedRect({0, 0, 300, 100}, 2.0, Mode::fill),
        QRectF(0, -25, 300, 150));
    EXPECT_EQ(ConditionalAspectRatio::fittedRect({0, 0, 100, 300}, 2.0, Mode::fill),
        QRectF(-250, 0, 600, 300));
    // No ratio, or a zero, negative or infinite one, leaves the rectangle unchanged.
    for (const auto bad : {std::optional<double>(), std::optional(0.0), std::optional(-2.0),
             std::optional(std::numeric_limits<double>::infinity())})
        EXPECT_EQ(ConditionalAspectRatio::fittedRect({0, 0, 300, 100}, bad, Mode::fit),
            QRectF(0, 0, 300, 100));

    // s = 4: the knob takes 1.5 + 6 of the width; frame and knob together sit centred.
    const Bar::Look l = look(0.5, {2.0, 4, 10, true, {}}, {300, 100});
    // 2:1 is fitted into the 300 − 7.5 = 292.5 left over, giving 200×100. The 207.5-wide pair is
    // centred at (300 − 207.5) / 2 = 46.25. The knob starts 1.5 past the frame's right edge at
    // 246.25, so at 247.75, and is centred vertically at (100 − 16) / 2 = 42.
    EXPECT_EQ(l.frame, QRectF(46.25, 0, 200, 100));
    EXPECT_EQ(*l.knob, QRectF(247.75, 42, 6, 16));
    EXPECT_DOUBLE_EQ((l.frame.left() + l.knob->right()) / 2, 150);
    const Bar::Look rtl = look(0.5, {2.0, 4, 10, true, {}}, {300, 100}, Qt::RightToLeft);
    // Right-to-left puts the knob on the frame's left with the same 1.5 gap, and knobOnLeft
    // reports it.
    EXPECT_DOUBLE_EQ(rtl.knob->right() + 1.5, rtl.frame.left());
    EXPECT_TRUE(rtl.knobOnLeft);
}

TEST_F(BorderedBar, TintFallsBackToTheFrameColoursAndTheFrameToThePrimaryColour)
{
    // With no colours given, frame, fill and track all fall back to one colour, which resolves to
    // black for the host here.
    const Bar::Look plain = look(0.5, {std::nullopt, 2, 8, false, {}});
    EXPECT_EQ(plain.frameFill.colors, QList<QColor> {QColor(0, 0, 0)});
    EXPECT_EQ(plain.fillFill.colors, plain.frameFill.colors);
    EXPECT_EQ(plain.trackFill.colors, plain.frameFill.colors);

    Bar::Options o;
    o.frameColors
        = QList<DynamicColor> {DynamicColor::fixed(Qt::red), DynamicColor::fixed(Qt::blue)};
    // Frame colours alone are reused for the fill, and tint colours, once given, replace them.
    const Bar::Look framed = look(0.5, {std::nullopt, 2, 8, false, o});
    EXPECT_EQ(framed.fillFill.colors, framed.frameFill.colors);
    o.tintColors = QList<DynamicColor> {DynamicColor::fixed(Qt::green)};
    EXPECT_EQ(look(0.5, {std::nullopt, 2, 8, false, o}).fillFill.colors, QList<QColor> {Qt::green});

    // Pixels: the fill in the tint, the track at a fifth of it.
    Bar bar(0.5, std::nullopt, 2, 4, false, false, animator, o, &host);
    bar.resize(200, 40);
    const QImage image = kestrintest::ControlsTest::render(bar);
    EXPECT_TRUE(near(image.pixelColor(50, 20), QColor(0, 255, 0)));
    EXPECT_TRUE(near(image.pixelColor(150, 20), QColor(0, 255, 0, 51)));
    EXPECT_TRUE(near(image.pixelColor(100, 0), QColor(255, 0, 0), 20)); // top of the border
}

TEST_F(BorderedBar, KnobCarriesTheFrameGradientAcrossItself)
{
    Bar::Options o;
    o.frameColors
        = QList<DynamicColor> {DynamicColor::fixed(Qt::red), DynamicColor::fixed(Qt::blue)};
    const struct
    {
        FixedAngle angle;
        QPointF redEnd, blueEnd; // fractions of the knob
    } cases[] = {
        {FixedAngle::degree0, {0.5, 0.1}, {0.5, 0.9}}, // top to bottom
        {FixedAngle::degree90, {0.9, 0.5}, {0.1, 0.5}}, // trailing to leading
    };
    for (const auto &c : cases) {
        o.frameColorsAngle = c.angle;
        // The border is 8, and the ASSERT below requires a knob at least 10 wide, so samples at
        // 10% and 90% of it lie at least 8 pixels apart.
        Bar bar(0.5, std::nullopt, 8, 2, true, false, animator, o, &host);
        bar.resize(200, 100);
        const QRectF knob = *bar.currentLook().knob;
        ASSERT_GE(knob.width(), 10);
        const QImage image = kestrintest::ControlsTest::render(bar);
        // Maps a fraction of the knob rectangle to the nearest image pixel.
        const auto at = [&](QPointF f) {
            return image.pixelColor(
                QPointF(knob.left() + f.x() * knob.width(), knob.top() + f.y() * knob.height())
                    .toPoint());
        };
        EXPECT_GT(at(c.redEnd).red(), 190) << int(c.angle);
        EXPECT_LT(at(c.redEnd).blue(), 65) << int(c.angle);
        EXPECT_GT(at(c.blueEnd).blue(), 190) << int(c.angle);
        EXPECT_LT(at(c.blueEnd).red(), 65) << int(c.angle);
    }
}

TEST_F(BorderedBar, AnimatesTheFillWidth)
{
    // Uses the same 0.35 s linear tween as the other progress bars: half-way at 0.175 s, and
    // finished and no longer ticking by 0.475 s.
    Bar bar(0, std::nullopt, 2, 8, false, true, animator, {}, &host);
    bar.setPercentage(1);
    time.advance(0.175);
    EXPECT_NEAR(bar.drawnPercentage(), 0.5, 1e-6);
    time.advance(0.3);
    EXPECT_FALSE(animator.isTicking());
    EXPECT_DOUBLE_EQ(bar.drawnPercentage(), 1);
}

TEST_F(BorderedBar, ContactSheet)
{
    // Light then dark: plain bars, a zero border, 2.2-ratio bars with a knob and a green tint (one
    // right-to-left), a gradient frame whose colours the fill reuses, and a half-way tween. The
    // saved image must load back.
    kestrintest::ContactSheet sheet(QStringLiteral("controls-bordered-progress.png"), 5);
    const QList<DynamicColor> green {
        DynamicColor::fixed(QColor(52, 199, 89)), DynamicColor::fixed(QColor(20, 150, 60))};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ControlEnvironment::setColorScheme(&host, scheme);
        std::vector<std::unique_ptr<QWidget>> keep;
        auto add = [&](const QString &label, QWidget *w, QSize size) {
            w->resize(size);
            sheet.add(label, *w);
            keep.emplace_back(w);
        };
        for (double p : {0.0, 0.4, 1.0, 1.2})
            add(QStringLiteral("s 2, r 8, %1").arg(p),
                new Bar(p, std::nullopt, 2, 8, false, false, animator, {}, &host), {140, 32});
        add(QStringLiteral("s 0, r 6, 0.5"),
            new Bar(0.5, std::nullopt, 0, 6, false, false, animator, {}, &host), {140, 32});
        Bar::Options o;
        o.tintColors = green;
        o.tintColorsAngle = FixedAngle::degree90;
        for (double s : {1.0, 2.0, 4.0})
            add(QStringLiteral("battery s %1, ratio 2.2").arg(s),
                new Bar(0.62, 2.2, s, 20, true, false, animator, o, &host), {140, 60});
        auto *rtl = new Bar(0.3, 2.2, 2, 8, true, false, animator, o, &host);
        rtl->setLayoutDirection(Qt::RightToLeft);
        add(QStringLiteral("battery right-to-left 0.3"), rtl, {140, 60});
        o.frameColors = QList<DynamicColor> {
            DynamicColor::fixed(QColor(255, 149, 0)), DynamicColor::fixed(QColor(255, 45, 85))};
        o.frameColorsAngle = FixedAngle::degree90;
        // Dropping the tint makes the fill take the orange-to-pink frame colours, as the colour
        // test expects.
        o.tintColors.reset();
        add(QStringLiteral("orange→pink frame, tint = frame"),
            new Bar(0.8, std::nullopt, 3, 12, true, false, animator, o, &host), {140, 40});
        // Added after 0.175 s, half of its tween; the clock then runs on so it has finished before
        // this pass's widgets are deleted.
        auto *tween = new Bar(0, std::nullopt, 2, 8, false, true, animator, {}, &host);
        tween->setPercentage(1);
        time.advance(0.175);
        add(QStringLiteral("tween half-way"), tween, {140, 32});
        time.advance(1);
    }
    EXPECT_FALSE(QImage(sheet.save()).isNull());
}

} // namespace
