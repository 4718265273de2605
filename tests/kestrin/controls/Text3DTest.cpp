/*
 * Tests the spinning 3D text. Text3DController holds the text, colour and rotation, builds the
 * outlines and a material at each update, and decides when the letters spin, spring back or stay
 * still. MacText3DView draws the controller through the fixture's animator. Setters only queue
 * work: runPending on the fixture's clock applies the queued update, and advance moves time so the
 * three-second return to rest, the spin and the springs can be checked. The shared
 * AppStateObserver and the dragging flag gate the motion, while the remaining tests check outline
 * winding and normals directly or read pixels from rendered images of the view.
 */
#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/MacText3DView.h"
#include "Kestrin/controls/Text3DController.h"
#include "Kestrin/controls/Text3DGeometry.h"
#include "Kestrin/controls/Text3DRenderer.h"
#include "Kestrin/windows/AppStateObserver.h"

#include <QFontInfo>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QSet>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

using namespace kestrin;

namespace {

constexpr double kPi = std::numbers::pi;
// Non-finite rotations fed to the controller, which draws them as 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The letters' turn from the spin alone, `elapsed` seconds into it.
double spinAfter(double elapsed)
{
    // One full turn per kSpinningDuration; 4.5 s in gives π/2, which matches a spinning duration
    // of 18 s.
    return 2 * kPi * elapsed / Text3DController::kSpinningDuration;
}

class Text3D : public kestrintest::ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The controller keeps still while the app is inactive, so each test starts active.
        appState.appBecameActive();
        font.setPointSizeF(4.5);
    }

    std::unique_ptr<Text3DController> controller(double x = 0, double y = 0, bool dragging = false,
        const QString &text = QStringLiteral("Lumaro"))
    {
        // Silicon selects the finer quality: 8 samples, flatness 0.01 and chamfer 0.075.
        return std::make_unique<Text3DController>(text, font, QColor(0, 122, 255), x, y, dragging,
            time, appState, MacDevice::DeviceArchitecture::silicon);
    }
    std::unique_ptr<MacText3DView> view(double x = 0, double y = 0, bool dragging = false,
        const QString &text = QStringLiteral("Lumaro"), QColor color = QColor(0, 122, 255))
    {
        // The view is a child of host, so it is drawn and ticked only once host is shown; pixel
        // tests assume the 320×160 size.
        auto v = std::make_unique<MacText3DView>(text, font, color, x, y, dragging, animator,
            appState, MacDevice::DeviceArchitecture::silicon, &host);
        v->resize(320, 160);
        return v;
    }
    // The current time on the fixture's clock, which presentationAngles takes to sample the
    // motion.
    double now() const { return time.monotonic(); }

    // Pixels with any coverage.
    static int inkCount(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) > 0;
        return n;
    }

    // Shared by every controller and view a test makes, so one call changes the activity for all
    // of them.
    AppStateObserver appState;
    QFont font;
};

// Only an exact zero, of either sign, leaves no return to schedule and lets the spin start; 1e-12
// or any non-finite component schedules a return. Non-finite components draw as 0 one by one, so
// (0.4, ∞) shows as (0.4, 0).
TEST_F(Text3D, ZeroRotationsNeverScheduleTheReturnAnyOtherRotationDoes)
{
    const struct
    {
        double x, y;
        bool schedules;
        EulerAngles shown; // non-finite rotations draw as 0
    } cases[] = {
        {0, 0, false, {0, 0}},
        {-0.0, 0.0, false, {0, 0}},
        {0.3, 0, true, {0.3, 0}},
        {0, -0.2, true, {0, -0.2}},
        {1e-12, 0, true, {1e-12, 0}},
        {kNaN, 0, true, {0, 0}},
        {0.4, kInfinity, true, {0.4, 0}},
        {-kInfinity, kNaN, true, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        auto text = controller(c.x, c.y);
        // Applies the first update after construction.
        time.runPending();
        EXPECT_EQ(text->isQueuerPending(), c.schedules);
        EXPECT_EQ(text->isSpinning(), !c.schedules);
        EXPECT_EQ(text->presentationAngles(now()), c.shown);
    }
}

TEST_F(Text3D, SpinsOnceEvery18SecondsAtAnEvenPaceFromTheFirstUpdate)
{
    auto text = controller();
    EXPECT_FALSE(text->isSpinning()) << "nothing moves before the first update";
    time.runPending();
    ASSERT_TRUE(text->isSpinning());
    // The spin is measured from the first update, not from construction.
    const double start = now();
    for (double t : {1.0, 4.5, 9.0, 17.0, 40.0}) {
        // Moves the clock to start + t, however much time earlier steps took.
        time.advance(start + t - now());
        // std::remainder folds the difference into [−π, π], so 40 s, which is two turns and 4 s,
        // matches spinAfter(40) modulo whole turns.
        EXPECT_NEAR(
            std::remainder(text->presentationAngles(now()).y - spinAfter(t), 2 * kPi), 0, 1e-9)
            << t;
        EXPECT_EQ(text->presentationAngles(now()).x, 0);
    }
    // While spinning at rest, there is nothing to return from.
    EXPECT_FALSE(text->isQueuerPending());
}

TEST_F(Text3D, ReturnsToRestThreeSecondsAfterTheLastChangeWithOneUpdate)
{
    auto text = controller();
    time.runPending();
    // Setting a rotation stops the spin and starts the three-second wait for the return.
    text->setYRotation(0.5);
    time.runPending();
    EXPECT_FALSE(text->isSpinning());
    EXPECT_EQ(text->presentationAngles(now()), (EulerAngles {0, 0.5}));
    // New changes 2 s later restart the wait, so it now runs 3 s from here.
    time.advance(2);
    text->setXRotation(-0.2);
    text->setYRotation(0.8);
    time.runPending();
    EXPECT_EQ(text->presentationAngles(now()), (EulerAngles {-0.2, 0.8}));

    QSignalSpy updates(text.get(), &Text3DController::updated);
    QSignalSpy xWrites(text.get(), &Text3DController::xRotationChanged);
    QSignalSpy yWrites(text.get(), &Text3DController::yRotationChanged);
    // At 2.999 s the return is still pending and the rotation untouched; the last 0.001 s fires
    // it, writing 0 to both axes with one signal each.
    time.advance(2.999);
    EXPECT_TRUE(text->isQueuerPending());
    EXPECT_EQ(text->yRotation(), 0.8);
    time.advance(0.001);
    EXPECT_EQ(text->xRotation(), 0);
    EXPECT_EQ(text->yRotation(), 0);
    EXPECT_EQ(xWrites.count(), 1);
    EXPECT_EQ(yWrites.count(), 1);
    // The two writes are coalesced into a single update.
    time.runPending();
    EXPECT_EQ(updates.count(), 1) << "both writes of the return make one update";
    EXPECT_TRUE(text->isSpinning());
    EXPECT_FALSE(text->isQueuerPending());

    // The spring back starts where the letters were, overshoots rest, and settles there.
    const double start = now();
    // The spring begins at the shown rotation, 0.8, not at 0.
    EXPECT_NEAR(text->presentationAngles(start).y, 0.8, 1e-9);
    double highestX = -1;
    // Sampled every 0.01 s over 0.36 s.
    for (double t = 0; t <= 0.36; t += 0.01)
        highestX = std::max(highestX, text->presentationAngles(start + t).x);
    EXPECT_GT(highestX, 0.001) << "the x tilt of −0.2 overshoots past 0";
    const EulerAngles settled = text->presentationAngles(start + 0.5);
    EXPECT_NEAR(settled.x, 0, 1e-9);
    // By 0.5 s the spring has settled, and y equals what the spin alone gives after 0.5 s, so the
    // spin resumed when the return started.
    EXPECT_NEAR(settled.y, spinAfter(0.5), 1e-9);
}

TEST_F(Text3D, SpringsBackTheShortWayRound)
{
    // Whatever the letters' turn when they return to rest, the way back is at most half a turn.
    const struct
    {
        const char *what;
        double spinFor; // seconds of spin before the rotation is set
        double yRotation;
    } cases[] = {
        {"tilted just short of a full turn", 0, 2 * kPi - 0.3},
        {"tilted two turns and a bit", 0, 4 * kPi + 0.2},
        {"spun most of a turn, then recoloured", 17, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto text = controller();
        time.runPending();
        time.advance(c.spinFor);
        // A set rotation needs 3 s to reach its return; the spin case recolours instead, which
        // brings its own update.
        if (c.yRotation != 0) {
            text->setYRotation(c.yRotation);
            time.runPending();
            time.advance(3);
        } else {
            text->setForegroundColor(Qt::red);
        }
        time.runPending();
        const double start = now();
        // The starting turn, measured from rest, must lie within half a turn.
        const double before = text->presentationAngles(start).y;
        EXPECT_LE(std::abs(before), kPi);
        for (double t = 0; t <= 0.4; t += 0.02) {
            // Measured against the resumed spin, the spring stays within 1.25 × its start, which
            // leaves room for overshoot but not for swinging the long way round.
            const double tween = text->presentationAngles(start + t).y - spinAfter(t);
            EXPECT_LE(std::abs(tween), std::abs(before) * 1.25) << t;
        }
    }
}

TEST_F(Text3D, DraggingBlocksTheSpin)
{
    // Starts dragged, with a tilt of 0.4 about x.
    auto text = controller(0.4, 0, true);
    time.runPending();
    // The return still fires after 3 s, but the spin does not start while dragging.
    time.advance(3);
    EXPECT_EQ(text->xRotation(), 0) << "the return still comes";
    time.runPending();
    EXPECT_FALSE(text->isSpinning());
    time.advance(1);
    EXPECT_FALSE(text->isMoving(now())) << "at rest once sprung back";
    EXPECT_EQ(text->presentationAngles(now()), (EulerAngles {0, 0}));

    // Ending the drag starts the spin at the next update.
    text->setIsDragging(false);
    time.runPending();
    EXPECT_TRUE(text->isSpinning());
    time.advance(2);
    // After 2 s of spin, a new drag stops it and the letters spring back; 5 s later they are at
    // rest.
    text->setIsDragging(true);
    time.runPending();
    EXPECT_FALSE(text->isSpinning()) << "a drag stops the spin, and the letters spring to rest";
    time.advance(5);
    EXPECT_EQ(text->presentationAngles(now()), (EulerAngles {0, 0}));
    EXPECT_FALSE(text->isMoving(now()));
}

TEST_F(Text3D, AnInactiveApplicationKeepsTheLettersStill)
{
    auto text = controller();
    time.runPending();
    time.advance(4.5);
    // Going inactive at 4.5 s freezes the letters at π/2, where the spin had brought them.
    appState.appResignActive();
    time.runPending();
    EXPECT_FALSE(text->isSpinning());
    const EulerAngles still = text->presentationAngles(now());
    EXPECT_NEAR(still.y, kPi / 2, 1e-9);

    // While inactive, a rotation schedules no return and changes nothing shown; only the material
    // takes the new colour.
    text->setYRotation(0.7);
    text->setForegroundColor(Qt::green);
    time.runPending();
    time.advance(10);
    EXPECT_FALSE(text->isQueuerPending());
    EXPECT_EQ(text->presentationAngles(now()), still);
    EXPECT_FALSE(text->isMoving(now()));
    EXPECT_EQ(text->material().diffuse, QColor(Qt::green)) << "the colour still follows";

    // Becoming active again shows the set rotation of 0.7 and schedules its return.
    appState.appBecameActive();
    time.runPending();
    EXPECT_EQ(text->presentationAngles(now()), (EulerAngles {0, 0.7}));
    EXPECT_TRUE(text->isQueuerPending());
}

TEST_F(Text3D, TextRecentresThePivotColourKeepsItAndTheOutlines)
{
    auto text = controller(0, 0, false, QStringLiteral("I"));
    time.runPending();
    const auto outlines = text->geometry();
    const QPointF pivot = text->pivot();
    // The pivot is the centre of the outlines' bounds.
    EXPECT_EQ(pivot, outlines->bounds().center());

    text->setForegroundColor(QColor(255, 45, 85));
    // The colour is applied at the next update, so the material still holds the construction
    // colour.
    EXPECT_EQ(text->material().diffuse, QColor(0, 122, 255)) << "taken at the update";
    time.runPending();
    // After the update, the material equals one made fresh from the new colour.
    EXPECT_EQ(text->material(), Text3DController::makeMaterial(QColor(255, 45, 85)));
    EXPECT_EQ(text->geometry(), outlines) << "a colour change builds no outlines";
    EXPECT_EQ(text->pivot(), pivot);

    // New text leaves the pivot alone until the update recentres it.
    text->setText(QStringLiteral("IIIIII W"));
    EXPECT_EQ(text->pivot(), pivot) << "recentred at the update";
    time.runPending();
    EXPECT_NE(text->geometry(), outlines);
    EXPECT_EQ(text->geometry()->string(), QStringLiteral("IIIIII W"));
    EXPECT_EQ(text->pivot(), text->geometry()->bounds().center());
    // Eight characters against one I: the centre moves to more than four times the single I's.
    EXPECT_GT(text->pivot().x(), pivot.x() * 4);

    // Empty text gives no glyphs and puts the pivot at the origin.
    text->setText(QString());
    time.runPending();
    EXPECT_TRUE(text->geometry()->glyphs().empty());
    EXPECT_EQ(text->pivot(), QPointF());
}

// Intel machine names get coarse drawing: 2 samples, flatness 0.05 and no chamfer. Every other
// name, including an unknown or empty one, gets the silicon settings.
TEST_F(Text3D, TheMachineSetsTheDrawingQuality)
{
    using A = MacDevice::DeviceArchitecture;
    const struct
    {
        const char *machine;
        A architecture;
        int samples;
        double flatness, chamfer;
    } cases[] = {
        {"x86_64", A::intel, 2, 0.05, 0},
        {"i386", A::intel, 2, 0.05, 0},
        {"arm64", A::silicon, 8, 0.01, 0.075},
        {"aarch64", A::silicon, 8, 0.01, 0.075},
        {"riscv64", A::unknown, 8, 0.01, 0.075},
        {"", A::unknown, 8, 0.01, 0.075},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.machine);
        const A architecture = MacDevice::architecture(QString::fromLatin1(c.machine));
        EXPECT_EQ(architecture, c.architecture);
        const auto quality = Text3DController::quality(architecture);
        EXPECT_EQ(quality.antialiasingSamples, c.samples);
        EXPECT_EQ(quality.flatness, c.flatness);
        EXPECT_EQ(quality.chamferRadius, c.chamfer);
    }
    // The flatness reaches the outlines: coarser curves on Intel.
    Text3DController intel(
        QStringLiteral("Oso"), font, Qt::white, 0, 0, false, time, appState, A::intel);
    Text3DController silicon(
        QStringLiteral("Oso"), font, Qt::white, 0, 0, false, time, appState, A::silicon);
    EXPECT_EQ(intel.geometry()->flatness(), 0.05);
    EXPECT_LT(intel.geometry()->edgeCount(), silicon.geometry()->edgeCount());
}

// How many of the outline's edges have a unit normal pointing out of the material, and how many
// edges there are. Each glyph's contours wind consistently among themselves, so their winding
// fill is the material whichever way each font winds.
std::pair<int, int> outwardEdges(const Text3DGeometry &g)
{
    // The union of all contours under the winding rule, used as the material to probe against.
    QPainterPath filled;
    filled.setFillRule(Qt::WindingFill);
    for (const auto &glyph : g.glyphs())
        for (const auto &contour : glyph.contours) {
            filled.addPolygon(
                QPolygonF(QList<QPointF>(contour.points.begin(), contour.points.end())));
            filled.closeSubpath();
        }
    int outward = 0, edges = 0;
    for (const auto &glyph : g.glyphs())
        for (const auto &contour : glyph.contours)
            for (std::size_t i = 0; i < contour.points.size(); ++i) {
                const QPointF a = contour.points[i];
                // Wraps to the first point so that the closing edge is counted.
                const QPointF b = contour.points[(i + 1) % contour.points.size()];
                const QPointF mid = (a + b) / 2, n = contour.normals[i];
                EXPECT_NEAR(std::hypot(n.x(), n.y()), 1, 1e-9);
                ++edges;
                // An edge counts as outward when the point 0.02 along its normal is outside and
                // the point 0.02 against it is inside.
                outward += !filled.contains(mid + n * 0.02) && filled.contains(mid - n * 0.02);
            }
    return {outward, edges};
}

TEST_F(Text3D, OutlinesAreInSceneUnitsWithNormalsOutOfTheMaterial)
{
    const struct
    {
        QString text;
        std::size_t glyphs;
    } cases[] = {
        {QStringLiteral("O"), 1},
        {QStringLiteral("i"), 1}, // dot and stem are one glyph
        {QStringLiteral("B8"), 2},
        {QStringLiteral("a e"), 2},
        {QStringLiteral("%&@"), 3},
    };
    // A 20-point font gives outlines large enough for the 0.02 probes.
    QFont big(font);
    big.setPointSizeF(20);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Built directly, with a flatness of 0.01.
        const Text3DGeometry g(c.text, big, 0.01);
        EXPECT_EQ(g.glyphs().size(), c.glyphs);
        // Scene units: y up from the baseline, about one em high at most.
        EXPECT_GT(g.bounds().bottom(), 20 * 0.4);
        EXPECT_LT(g.bounds().height(), 20 * 1.3);
        const auto [outward, edges] = outwardEdges(g);
        // Sharp corners leave a few edges too short for the probe.
        EXPECT_GT(outward, edges * 95 / 100) << outward << " of " << edges;
    }
}

TEST_F(Text3D, EachContourFindsItsOutsideWhateverWayItsFontWinds)
{
    // Two ring-shaped letters side by side, wound the two ways fonts of different outline
    // formats wind them, and a larger third one: every edge's normal points out of the material.
    const auto square = [](double x, double y, double side, bool anticlockwise) {
        std::vector<QPointF> pts {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
        if (!anticlockwise)
            std::reverse(pts.begin(), pts.end());
        return pts;
    };
    const std::vector<std::vector<QPointF>> contours {
        square(0, 0, 10, true), square(3, 3, 4, false), // outer anticlockwise, hole clockwise
        square(12, 0, 10, false), square(15, 3, 4, true), // the other font's way
        square(24, -5, 20, false), // the largest, wound like the second letter
        square(26, -3, 16, true), square(30, 1, 8, false), // a hole with an island in it
    };
    // One sign per contour: a hole, and any island inside it, shares the sign of the outermost
    // contour around it. That is +1 for the first letter, whose outer contour is anticlockwise,
    // and −1 for the letters whose outer contours are clockwise.
    const std::vector<double> expected {1, 1, -1, -1, -1, -1, -1};
    EXPECT_EQ(Text3DGeometry::outwardSides(contours), expected);

    // Kerned into each other: the second letter's outer contour pokes into the first's, but is
    // not inside it.
    const std::vector<std::vector<QPointF>> kerned {
        square(0, 0, 10, true), square(8, 0, 10, false), square(11, 3, 4, true)};
    EXPECT_EQ(Text3DGeometry::outwardSides(kerned), (std::vector<double> {1, -1, -1}));
}

TEST_F(Text3D, MixedFontTextHasEveryWallFacingOut)
{
    // A font of cubic (CFF) outlines with a fallback font for the ideographs, on machines that
    // have TrueType ones: the two wind their contours opposite ways.
    QFont cff(QStringLiteral("Nimbus Sans"));
    // Needs this exact font in CFF outlines; a substitute font or a TrueType version skips the
    // test.
    cff.setPointSizeF(20);
    const QRawFont raw = QRawFont::fromFont(cff);
    if (QFontInfo(cff).family() != QStringLiteral("Nimbus Sans") || raw.fontTable("CFF ").isEmpty())
        GTEST_SKIP() << "needs Nimbus Sans in CFF outlines";
    QPainterPath ideograph;
    ideograph.addText(0, 0, cff, QStringLiteral("\u65E5"));
    // The ideograph must come from a fallback font: the test skips if this font covers it or if
    // nothing draws it.
    if (raw.supportsCharacter(0x65E5) || ideograph.isEmpty())
        GTEST_SKIP() << "needs a fallback font with ideographs";

    // Latin letters and two ideographs, from fonts that wind opposite ways, in one geometry.
    const Text3DGeometry g(QStringLiteral("BOX\u65E5\u65E5"), cff, 0.01);
    const auto [outward, edges] = outwardEdges(g);
    EXPECT_GT(outward, edges * 95 / 100) << outward << " of " << edges;
}

TEST_F(Text3D, DrawsLitLettersOnAClearBackground)
{
    auto rest = view();
    time.runPending();
    const QImage image = render(*rest);
    // The corners stay fully transparent, so no background is painted.
    for (QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 159), QPoint(319, 159)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    const int ink = inkCount(image);
    // Between 1/20 and 1/2 of the 51200 pixels carry ink.
    EXPECT_GT(ink, 320 * 160 / 20) << "letters drawn";
    EXPECT_LT(ink, 320 * 160 / 2);
    // Lit, not flat: the faces show several shades of the colour, none of them another hue.
    QSet<QRgb> shades;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only fully opaque pixels are checked, which leaves antialiased edges out; with the
            // colour (0, 122, 255), no lit shade may have more red than blue.
            if (c.alpha() == 255) {
                shades.insert(c.rgb());
                EXPECT_LE(c.red(), c.blue()) << x << "," << y;
            }
        }
    EXPECT_GT(shades.size(), 20);
}

TEST_F(Text3D, RotationChangesTheSilhouette)
{
    // Dragging keeps the reference view from spinning; the other two hold their rotation because
    // the return is 3 s away.
    auto rest = view(0, 0, true);
    auto turned = view(0, 0.7);
    auto tilted = view(0.6, 0);
    time.runPending();
    const QImage a = render(*rest), b = render(*turned), c = render(*tilted);
    auto differing = [](const QImage &p, const QImage &q) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                n += (qAlpha(p.pixel(x, y)) > 128) != (qAlpha(q.pixel(x, y)) > 128);
        return n;
    };
    EXPECT_GT(differing(a, b), 1000);
    EXPECT_GT(differing(a, c), 1000);
    // Turned away to the right, the text's right end recedes: less ink on the right half.
    auto inkIn = [](const QImage &p, int from, int to) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = from; x < to; ++x)
                n += qAlpha(p.pixel(x, y)) > 128;
        return n;
    };
    // A turn of 0.7 leaves less ink in the right half (columns 160 to 319) than in the left.
    EXPECT_LT(inkIn(b, 160, 320), inkIn(b, 0, 160));
}

TEST_F(Text3D, NonFiniteRotationsDrawAsRest)
{
    auto rest = view(0, 0, true);
    auto nan = view(kNaN, kNaN);
    auto infinite = view(kInfinity, -kInfinity);
    time.runPending();
    // The non-finite views must match the rest image pixel for pixel.
    const QImage expected = render(*rest);
    EXPECT_EQ(render(*nan), expected);
    EXPECT_EQ(render(*infinite), expected);
    // Non-finite rotations still schedule the return, which writes 0.
    time.advance(3);
    time.runPending();
    EXPECT_EQ(nan->controller().xRotation(), 0) << "and return to rest";
}

TEST_F(Text3D, LettersReachingPastTheCameraAreCutAtTheNearPlane)
{
    // At 40 points the long text reaches past the camera at yaws near a quarter turn.
    font.setPointSizeF(40);
    for (double yaw : {kPi / 2, kPi / 2 + 0.3, -kPi / 2 - 0.1}) {
        auto huge = view(0.2, yaw, false, QStringLiteral("Lumaro Kestrin"));
        time.runPending();
        const QImage image = render(*huge);
        // The near plane cuts the letters but must leave more than 100 inked pixels.
        EXPECT_GT(inkCount(image), 100) << yaw;
    }
}

TEST_F(Text3D, FramesOnlyWhileMovingAndShown)
{
    auto text = view();
    time.runPending();
    ASSERT_TRUE(text->controller().isSpinning());
    // The controller spins, but an unshown view asks the animator for no frames.
    EXPECT_FALSE(animator.isTicking()) << "spinning, but not shown";

    host.show();
    // Showing the host starts the view ticking at once.
    EXPECT_TRUE(text->isTicking());
    time.advance(0.1);
    EXPECT_TRUE(animator.isTicking());

    appState.appResignActive();
    time.advance(0.1);
    // Once inactive, the letters hold still, so the animator stops ticking.
    EXPECT_FALSE(animator.isTicking()) << "still, once inactive";

    appState.appBecameActive();
    time.advance(0.1);
    EXPECT_TRUE(animator.isTicking());
    text->hide();
    time.advance(0.1);
    EXPECT_FALSE(animator.isTicking()) << "hidden";
    text->show();
    EXPECT_TRUE(animator.isTicking());

    // Tilted by a drag: one frame for the change, then nothing until the return.
    text->controller().setIsDragging(true);
    text->controller().setYRotation(0.4);
    time.advance(0.1);
    EXPECT_FALSE(animator.isTicking());
    time.advance(3);
    time.advance(0.1);
    EXPECT_TRUE(animator.isTicking()) << "springing back";
    time.advance(0.5);
    EXPECT_FALSE(animator.isTicking()) << "at rest: dragging blocks the spin";
    host.hide();
}

TEST_F(Text3D, ContactSheet)
{
    // Nine angles, each drawn in three colours per scheme.
    const struct
    {
        const char *label;
        double x, y;
    } angles[] = {
        {"rest", 0, 0},
        {"turned 0.45", 0, 0.45},
        {"turned −0.9", 0, -0.9},
        {"tilted 0.5, turned 0.3", 0.5, 0.3},
        {"tilted −0.45", -0.45, 0},
        {"nearly edge-on", 0, kPi / 2 - 0.18},
        {"from behind", 0, kPi},
        {"tilted −0.6, turned 2.4", -0.6, 2.4},
        {"tilted 1.1", 1.1, 0},
    };
    const struct
    {
        const char *file;
        ColorScheme scheme;
        std::vector<std::pair<const char *, QColor>> colors;
    } sheets[] = {
        {"controls-text3d-light.png", ColorScheme::light,
            {{"blue", QColor(0, 122, 255)}, {"label", QColor(0, 0, 0, 217)},
                {"orange", QColor(255, 149, 0)}}},
        {"controls-text3d-dark.png", ColorScheme::dark,
            {{"blue", QColor(10, 132, 255)}, {"label", QColor(255, 255, 255, 217)},
                {"pink", QColor(255, 55, 95)}}},
    };
    for (const auto &s : sheets) {
        kestrintest::ContactSheet sheet(QString::fromLatin1(s.file), 3);
        std::vector<std::unique_ptr<MacText3DView>> views;
        for (const auto &[name, color] : s.colors) {
            for (const auto &a : angles) {
                // Dragged, so every view holds its angle instead of spinning or springing back.
                views.push_back(view(a.x, a.y, true, QStringLiteral("Lumaro 3D"), color));
                // The scheme is set on each view itself, not on the host.
                ControlEnvironment::setColorScheme(views.back().get(), s.scheme);
            }
        }
        time.runPending();
        std::size_t i = 0;
        // Views are added in creation order, so the index i walks them as they were made.
        for (const auto &[name, color] : s.colors)
            for (const auto &a : angles)
                sheet.add(QString::fromUtf8(a.label) + QStringLiteral(", ") + QLatin1String(name),
                    *views[i++]);
        EXPECT_FALSE(sheet.save().isEmpty());
    }
}

} // namespace
