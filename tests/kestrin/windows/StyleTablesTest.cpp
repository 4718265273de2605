// The style tables of the material background, the help button and the content box.
#include "Kestrin/windows/ContentBox.h"
#include "Kestrin/windows/HelpButton.h"
#include "Kestrin/windows/VisualEffectView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

using Level = VisualEffectView::DepthLevel;
using Depth = VisualEffectView::DepthStyle;

TEST(VisualEffectView, TintDarkensByTheLevelAndLightensByThreeQuarters)
{
    const struct
    {
        Depth style;
        Level level;
        QColor colour;
        double opacity;
    } cases[] = {
        {Depth::darken, Level::nonary9, Qt::black, 0.9},
        {Depth::lighten, Level::nonary9, Qt::white, 0.675},
        {Depth::darken, Level::primary1, Qt::black, 0.1},
        {Depth::lighten, Level::primary1, Qt::white, 0.075},
        {Depth::lighten, Level::quaternary4, Qt::white, 0.3},
        {Depth::neutral, Level::nonary9, Qt::transparent, 0},
        {Depth::darken, Level::neutral, Qt::black, 0},
        {Depth::lighten, Level::neutral, Qt::white, 0},
    };
    for (const auto &c : cases) {
        const QColor tint = VisualEffectView::tintColor(c.style, c.level);
        // The 0.003 tolerance absorbs the rounding of the alpha channel that QColor stores.
        EXPECT_NEAR(tint.alphaF(), c.opacity, 0.003);
        // rgb() drops alpha, so only the tint's hue is compared. A fully clear tint has no colour
        // the table pins down, so the zero-opacity rows skip this check.
        if (c.opacity > 0) {
            EXPECT_EQ(tint.rgb(), c.colour.rgb());
        }
    }
}

// Only raw values that appear exactly in the table map to a level. 0.35 falls between two levels
// and 1.0 lies past nonary9, so both give nullopt rather than the nearest level.
TEST(VisualEffectView, DepthLevelsFromExactRawValuesOnly)
{
    EXPECT_EQ(VisualEffectView::depthLevelFromRaw(0.3), Level::tertiary3);
    EXPECT_EQ(VisualEffectView::depthLevelFromRaw(0.0), Level::neutral);
    EXPECT_EQ(VisualEffectView::depthLevelFromRaw(0.9), Level::nonary9);
    EXPECT_EQ(VisualEffectView::depthLevelFromRaw(0.35), std::nullopt);
    EXPECT_EQ(VisualEffectView::depthLevelFromRaw(1.0), std::nullopt);
    // Every entry of kDepthLevels must round-trip, so the table and the lookup cannot drift apart.
    for (const auto &e : VisualEffectView::kDepthLevels)
        EXPECT_EQ(VisualEffectView::depthLevelFromRaw(e.rawValue), e.level);
}

// A black tint at quinary5's 0.5 opacity, laid over the material, halves each channel: red = base
// × (1 − 0.5) + 0 × 0.5.
TEST(VisualEffectView, TintIsLaidOverTheMaterial)
{
    const VisualEffectView view(VisualEffectView::BlendingMode::behindWindow,
        VisualEffectView::Material::sidebar, std::nullopt, std::nullopt, Depth::darken,
        Level::quinary5);
    // The second argument picks the dark variant; false gives the light material colour that the
    // tint is laid over.
    const QColor base = VisualEffectView::materialColor(VisualEffectView::Material::sidebar, false);
    const QColor shown = view.backgroundColor(false);
    EXPECT_NEAR(shown.redF(), base.redF() * 0.5, 0.01);
    // A forced "dark" appearance wins over the scheme argument to backgroundColor, and the neutral
    // depth style adds no tint, so the result must equal the plain dark material colour.
    const VisualEffectView forcedDark(VisualEffectView::BlendingMode::withinWindow,
        VisualEffectView::Material::sidebar, QStringLiteral("dark"), std::nullopt, Depth::neutral,
        Level::nonary9);
    EXPECT_EQ(forcedDark.backgroundColor(false),
        VisualEffectView::materialColor(VisualEffectView::Material::sidebar, true));
    EXPECT_EQ(forcedDark.state(), VisualEffectView::State::followsWindowActiveState);
}

// The diameters rise 13, 17, 21, 27 from mini to large. extraLarge reuses regular's 21-point
// circle but takes large's 15-point symbol.
TEST(HelpButton, SizesFollowTheControlSize)
{
    const struct
    {
        ControlSize size;
        double diameter, symbol;
    } cases[]
        = {{ControlSize::mini, 13, 7}, {ControlSize::small, 17, 9}, {ControlSize::regular, 21, 13},
            {ControlSize::large, 27, 15}, {ControlSize::extraLarge, 21, 15}};
    for (const auto &c : cases) {
        // The table calls style with the button enabled and not pressed, the two trailing flags
        // that other tests vary.
        const auto s = HelpButton::style(
            c.size, ColorScheme::light, ColorSchemeContrast::standard, true, false);
        EXPECT_EQ(s.diameter, c.diameter);
        EXPECT_EQ(s.symbolPointSize, c.symbol);
    }
    // A button built without a size takes the regular 21-point circle, centred in a widget that
    // may be larger than the circle.
    HelpButton button([] {});
    EXPECT_EQ(button.circleRect().size(), QSizeF(21, 21));
    EXPECT_EQ(button.circleRect().center(), QRectF(button.rect()).center());
}

// The rim's outer half and the shadow below the circle are drawn, not cut off at the widget's
// edge: the row under the circle shows the shadow, and the circle's sides are antialiased.
TEST(HelpButton, ShadowAndRimAreNotCutOff)
{
    HelpButton button([] {});
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRectF circle = button.circleRect();
    // This is the column through the circle's centre.
    const int x = int(circle.center().x());
    // For a QRectF, bottom() is y + height, so its integer part is the first pixel row beneath the
    // circle.
    const int below = int(circle.bottom()); // first row under the circle
    // This must be an assertion: pixel() below would read outside the image if the widget had no
    // room under the circle.
    ASSERT_LT(below, image.height());
    EXPECT_GT(qAlpha(image.pixel(x, below)), 0);
    // The bottom row must hold less than half the alpha of the row just under the circle.
    // Otherwise the shadow would end abruptly at the widget's edge.
    EXPECT_LT(qAlpha(image.pixel(x, image.height() - 1)), qAlpha(image.pixel(x, below)) / 2)
        << "the shadow does not fade out inside the widget";
    // The top row on the same column is clear, so the shadow falls only below the circle.
    EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0);

    // A press in that room is not a press of the button.
    int runs = 0;
    HelpButton counted([&] { ++runs; });
    counted.show();
    // The point (1, 1) lies in the widget's margin, outside the circle, so the click must not
    // count.
    QTest::mouseClick(
        &counted, Qt::LeftButton, {}, QPoint(1, 1)); // (0, 0) means the centre to QTest
    EXPECT_EQ(runs, 0);
    // The same click at the centre does land on the circle and runs the action once.
    QTest::mouseClick(&counted, Qt::LeftButton, {}, counted.rect().center());
    EXPECT_EQ(runs, 1);
}

TEST(HelpButton, OnlyThePrimaryButtonRunsTheAction)
{
    int runs = 0;
    HelpButton button([&] { ++runs; });
    button.show();
    const QPoint centre = button.rect().center();
    // Right, middle and back clicks must neither run the action nor leave the button looking
    // pressed.
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        QTest::mouseClick(&button, other, {}, centre);
        EXPECT_EQ(runs, 0) << "button " << int(other);
        EXPECT_FALSE(button.isPressed()) << "button " << int(other);
    }
    // A secondary click during a primary press neither runs the action nor ends the press.
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    // A right click during the left press is ignored. It does not end or cancel the primary press.
    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, centre);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(button.isPressed());
    // Releasing the primary button on the centre completes the press begun earlier, so the action
    // runs exactly once.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(runs, 1);
}

// Like a push button: the press can be taken back by letting go away from the button.
TEST(HelpButton, RunsOnlyWhenReleasedOnTheButton)
{
    // Each event is built by hand so that it carries an exact held-button set: moves report
    // NoButton as the button that changed and LeftButton as held, and the release reports none
    // held. sendEvent delivers each event synchronously, so the checks right after it see its
    // effect.
    const auto send = [](QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, {});
        QApplication::sendEvent(w, &event);
    };
    struct Case
    {
        const char *name;
        QList<QPoint> path; // moves with the primary button held, from the centre
        QPoint release; // relative to the centre
        int runs;
        // This says whether the button should still look pressed after the moves and before the
        // release.
        bool pressedBeforeRelease;
    };
    // The default circle is 21 points wide, a radius of 10.5. A 3-point step stays inside it,
    // while 40 points leaves it. (12, 12) lies about 17 points from the centre, which is off the
    // circle but still inside the widget.
    const QList<Case> cases {
        {"stays on it", {QPoint(3, 0)}, QPoint(3, 0), 1, true},
        {"leaves it", {QPoint(40, 0)}, QPoint(40, 0), 0, false},
        {"leaves and comes back", {QPoint(40, 0), QPoint(0, 2)}, QPoint(0, 2), 1, true},
        {"lets go in the shadow's room", {QPoint(12, 12)}, QPoint(12, 12), 0, false},
    };
    for (const Case &c : cases) {
        int runs = 0;
        HelpButton button([&] { ++runs; });
        button.show();
        const QPoint centre = button.rect().center();
        send(&button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        EXPECT_TRUE(button.isPressed()) << c.name;
        for (const QPoint &step : c.path)
            send(&button, QEvent::MouseMove, centre + step, Qt::NoButton, Qt::LeftButton);
        // Leaving the circle drops the pressed look, and coming back restores it.
        EXPECT_EQ(button.isPressed(), c.pressedBeforeRelease) << c.name;
        send(&button, QEvent::MouseButtonRelease, centre + c.release, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(runs, c.runs) << c.name;
        // However the drag went, a release always ends the press.
        EXPECT_FALSE(button.isPressed()) << c.name;
    }
}

// The rim fades to clear only in the dark scheme at standard contrast. The stroke is 1.0 only for
// large in the dark scheme, whatever the contrast, and 0.75 otherwise.
TEST(HelpButton, RimAndStrokeFollowSchemeContrastAndSize)
{
    const struct
    {
        ControlSize size;
        ColorScheme scheme;
        ColorSchemeContrast contrast;
        bool fadesToClear;
        double stroke;
    } cases[] = {
        {ControlSize::regular, ColorScheme::dark, ColorSchemeContrast::standard, true, 0.75},
        {ControlSize::regular, ColorScheme::dark, ColorSchemeContrast::increased, false, 0.75},
        {ControlSize::regular, ColorScheme::light, ColorSchemeContrast::standard, false, 0.75},
        {ControlSize::large, ColorScheme::dark, ColorSchemeContrast::standard, true, 1.0},
        {ControlSize::large, ColorScheme::light, ColorSchemeContrast::standard, false, 0.75},
        {ControlSize::large, ColorScheme::dark, ColorSchemeContrast::increased, false, 1.0},
    };
    for (const auto &c : cases) {
        const auto s = HelpButton::style(c.size, c.scheme, c.contrast, true, false);
        EXPECT_EQ(s.rimFadesToClear, c.fadesToClear);
        EXPECT_EQ(s.strokeWidth, c.stroke);
    }
    // fillColor is a C string naming a colour, so it is compared with STREQ. A pressed button
    // names the pressed surface.
    EXPECT_STREQ(HelpButton::style(ControlSize::regular, ColorScheme::light,
                     ColorSchemeContrast::standard, true, true)
                     .fillColor,
        "buttonSurfacePressed");
    // A disabled button, signalled by a false fourth argument, is drawn at half opacity.
    EXPECT_EQ(HelpButton::style(ControlSize::regular, ColorScheme::light,
                  ColorSchemeContrast::standard, false, false)
                  .opacity,
        0.5);
}

TEST(HelpButton, ThroughTheWindowAPressReleasedOutsideRunsNothing)
{
    QWidget window;
    window.resize(200, 200);
    int runs = 0;
    // The window owns the button and deletes it with itself.
    auto *button = new HelpButton([&] { ++runs; }, &window);
    // After this move, the window point (20, 20) is (10, 10) in the button's own coordinates.
    button->move(10, 10);
    window.show();
    // Events are sent through the native window, so it must be exposed before the first press.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Through the window, as the desktop delivers them, so the press grabs the pointer.
    QWindow *handle = window.windowHandle();
    // A press that goes through the window is dispatched by QApplication. That gives the pressed
    // widget the mouse grab, so later moves and releases far away still reach the button.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(button->isPressed());
    EXPECT_STREQ(button->currentStyle().fillColor, "buttonSurfacePressed");
    // Dragged far outside the button and released there: the press is taken back.
    QTest::mouseMove(handle, QPoint(180, 180));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(180, 180));
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(button->isPressed());
    // Released on the button, it runs once.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 20));
    // The release comes one point to the right of the press and still on the button, so it counts
    // as a click.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(21, 20));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button->isPressed());

    // While disabled, the button must ignore the click entirely and show the 0.5 opacity style.
    button->setEnabled(false);
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->currentStyle().opacity, 0.5);
}

TEST(HelpButton, RestFillIsBackBeforeTheActionRuns)
{
    // The action needs the button's address, which exists only after construction, so it reads it
    // through this pointer, set just below.
    HelpButton *self = nullptr;
    // This starts as true, so if the action never ran the check below would still fail.
    bool pressedDuringAction = true;
    HelpButton button([&] { pressedDuringAction = self->isPressed(); });
    self = &button;
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(pressedDuringAction);
}

// This helper returns the scheme's primary colour at the given opacity, the form the shadow
// colours take.
QColor primaryAt(ColorScheme scheme, double opacity)
{
    QColor c = ViewEnvironment::primaryColor(scheme);
    c.setAlphaF(float(opacity));
    return c;
}

// Each row gives the two rim gradient stops, top then bottom. Hovering raises both stops, and the
// shadow opacity goes from 0.04 to 0.12.
TEST(ContentBox, RimOpacityTables)
{
    using L = BackgroundLevelColor;
    const struct
    {
        L level;
        ColorScheme scheme;
        bool hovered;
        double top, bottom;
    } cases[] = {
        {L::primary, ColorScheme::light, false, 0.07, 0.10},
        {L::primary, ColorScheme::dark, false, 0.11, 0.15},
        {L::secondary, ColorScheme::light, false, 0.09, 0.15},
        {L::secondary, ColorScheme::dark, false, 0.07, 0.11},
        {L::tertiary, ColorScheme::light, false, 0.06, 0.08},
        {L::tertiary, ColorScheme::dark, false, 0.08, 0.10},
        {L::quaternary, ColorScheme::dark, false, 0.11, 0.15},
        {L::quinternary, ColorScheme::light, false, 0.07, 0.10},
        {L::primary, ColorScheme::light, true, 0.16, 0.20},
        {L::primary, ColorScheme::dark, true, 0.14, 0.22},
        {L::quinternary, ColorScheme::dark, true, 0.14, 0.22},
        {L::secondary, ColorScheme::dark, true, 0.12, 0.15},
        {L::tertiary, ColorScheme::dark, true, 0.12, 0.15},
        {L::tertiary, ColorScheme::light, true, 0.16, 0.20},
    };
    for (const auto &c : cases) {
        const auto s
            = ContentBox::style(c.level, c.scheme, ColorSchemeContrast::standard, true, c.hovered);
        // This is an assertion so that the indexing below never runs on a style with fewer than
        // two stops.
        ASSERT_EQ(s.rimStops.size(), 2);
        EXPECT_NEAR(s.rimStops[0].alphaF(), c.top, 0.003);
        EXPECT_NEAR(s.rimStops[1].alphaF(), c.bottom, 0.003);
        // Only the top stop's hue is checked against the scheme's primary colour.
        EXPECT_EQ(s.rimStops[0].rgb(), ViewEnvironment::primaryColor(c.scheme).rgb());
        EXPECT_NEAR(s.shadowColor.alphaF(), c.hovered ? 0.12 : 0.04, 0.003);
        EXPECT_EQ(s.rimWidth, 1.0);
    }
}

// With the hover effect off (the fourth argument), a hovered style must equal the resting style,
// including the shadow's resting 0.04.
TEST(ContentBox, HoverLookNeedsTheHoverEffect)
{
    const auto s = ContentBox::style(BackgroundLevelColor::secondary, ColorScheme::dark,
        ColorSchemeContrast::standard, false, true);
    EXPECT_EQ(s,
        ContentBox::style(BackgroundLevelColor::secondary, ColorScheme::dark,
            ColorSchemeContrast::standard, false, false));
    EXPECT_EQ(s.shadowColor, primaryAt(ColorScheme::dark, 0.04));
}

// Increased contrast drops the shadow and replaces the gradient with a single stop in the
// secondary colour. Hovering then changes only the rim width, from 1 to 2.
TEST(ContentBox, IncreasedContrastDropsShadowAndGradient)
{
    for (bool hoverEffect : {true, false}) {
        const auto rest = ContentBox::style(BackgroundLevelColor::tertiary, ColorScheme::light,
            ColorSchemeContrast::increased, hoverEffect, false);
        const auto hovered = ContentBox::style(BackgroundLevelColor::tertiary, ColorScheme::light,
            ColorSchemeContrast::increased, hoverEffect, true);
        EXPECT_EQ(rest.shadowColor.alpha(), 0);
        EXPECT_EQ(hovered.shadowColor.alpha(), 0);
        EXPECT_EQ(
            rest.rimStops, QList<QColor> {ViewEnvironment::secondaryColor(ColorScheme::light)});
        EXPECT_EQ(hovered.rimStops, rest.rimStops);
        EXPECT_EQ(rest.rimWidth, 1.0);
        // Widening reads the pointer alone, hover effect or not.
        EXPECT_EQ(hovered.rimWidth, 2.0);
    }
}

// With reduce motion on, there is no transition at all. Otherwise the outer value is set, and an
// empty inner value means the change is applied at once, as at increased contrast. Standard
// contrast eases in over 0.11 s.
TEST(ContentBox, HoverTransitionByMotionAndContrast)
{
    EXPECT_EQ(ContentBox::hoverTransition(true, ColorSchemeContrast::standard), std::nullopt);
    EXPECT_EQ(ContentBox::hoverTransition(true, ColorSchemeContrast::increased), std::nullopt);
    const auto standard = ContentBox::hoverTransition(false, ColorSchemeContrast::standard);
    // Both layers must be present before the animation is dereferenced twice.
    ASSERT_TRUE(standard && *standard);
    EXPECT_EQ(**standard, platform::Animation::easeIn(0.11));
    const auto increased = ContentBox::hoverTransition(false, ColorSchemeContrast::increased);
    ASSERT_TRUE(increased);
    EXPECT_FALSE(*increased); // at once
}

TEST(ContentBox, ReduceMotionIgnoresThePointer)
{
    ContentBox box(7, std::nullopt, BackgroundLevelColor::secondary, true, nullptr);
    ViewEnvironment environment;
    environment.reduceMotion = true;
    box.setEnvironment(environment);
    // Under reduce motion, a hover report leaves the box not hovering.
    box.hoverChanged(true);
    EXPECT_FALSE(box.isHovering());
    environment.reduceMotion = false;
    // Once reduce motion is turned off through a new environment, the same report takes effect and
    // the hovered shadow of 0.12 appears.
    box.setEnvironment(environment);
    box.hoverChanged(true);
    EXPECT_TRUE(box.isHovering());
    EXPECT_NEAR(box.currentStyle().shadowColor.alphaF(), 0.12, 0.003);
}

TEST(ContentBox, PaintsTheLevelColourInsideTheRim)
{
    ContentBox box(7, std::nullopt, BackgroundLevelColor::tertiary, false, nullptr);
    box.resize(80, 50);
    const QImage image = box.grab().toImage();
    // The expected fill is the tertiary level colour, resolved against the box's own appearance.
    const QColor fill = BackgroundLevelColorInfo::color(BackgroundLevelColor::tertiary)
                            .resolve(box.environment().appearance());
    EXPECT_EQ(image.pixelColor(40, 25).rgb(), fill.rgb());
    // A corner pixel lies outside the rounded shape.
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 40);
}

} // namespace
