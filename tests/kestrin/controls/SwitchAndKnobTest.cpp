/*
 * Checks the custom switch, its titled form row, the slider knob and the line shape against fixed
 * geometry, colours and timings. The Switch fixture builds on the shared controls fixture, whose
 * host widget, steppable clock (time) and animator the tests drive. It adds helpers that send
 * synthetic enter, click and leave events. Most checks call the static look functions with an
 * environment resolved from the host, so a control size or colour scheme set on the host changes
 * what they return. Widget tests instead advance the clock to step animations, and the last test
 * renders light and dark variants of every control into one contact-sheet image.
 */
#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/LineShape.h"
#include "Kestrin/controls/MacCustomFormSwitch.h"
#include "Kestrin/controls/MacCustomSliderKnob.h"
#include "Kestrin/controls/MacCustomSwitch.h"
#include "Kestrin/foundation/Color.h"

#include <QEnterEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

using namespace kestrin;
using kestrintest::near;

namespace {

class Switch : public kestrintest::ControlsTest
{
protected:
    // The environment as the host resolves it, so a control size or colour scheme set on the host
    // reaches every look computed from it.
    ControlEnvironment env() const { return ControlEnvironment::of(&host); }
    static void enter(QWidget &w)
    {
        // The same point serves as local, window and screen position; (5, 5) lies inside even the
        // mini switch.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&w, &e);
    }
    // Sends a press and then a release at one point, making a whole click; the tests show that
    // only a left click toggles the switch.
    static void click(QWidget &w, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(20, 10);
        // The press carries the button in its buttons state; the release carries none, as a real
        // release does.
        QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), button, button, {});
        QCoreApplication::sendEvent(&w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), button, {}, {});
        QCoreApplication::sendEvent(&w, &release);
    }
    static void leave(QWidget &w)
    {
        // A bare leave event, with no position, ends hover.
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &e);
    }
};

TEST_F(Switch, SizeFollowsTheControlSizeWithTheCheckMarkOnlyAtRegularAndLarge)
{
    const struct
    {
        ControlSize size;
        QSizeF switchSize;
        bool check;
    } cases[] = {
        {ControlSize::mini, {37, 15}, false},
        {ControlSize::small, {41, 17}, false},
        {ControlSize::regular, {52, 24}, true},
        {ControlSize::large, {63, 29}, true},
        {ControlSize::extraLarge, {52, 23}, false},
    };
    // Parented to the host, the toggle picks up each size the loop sets there and resizes itself
    // to match.
    MacCustomSwitch toggle(false, animator, &host);
    // The extra-large row gets no bigger switch: it is 52×23, one point shorter than regular, and
    // has no check mark.
    for (const auto &c : cases) {
        ControlEnvironment::setControlSize(&host, c.size);
        // switchSize is static and must agree with the frame of the look resolved for the same
        // size on the host.
        EXPECT_EQ(MacCustomSwitch::switchSize(c.size), c.switchSize);
        const auto l = MacCustomSwitch::look(env(), 0, 0);
        EXPECT_EQ(l.frame.size(), c.switchSize);
        EXPECT_EQ(l.showsCheckmark, c.check);
        // The widget follows the nearest override, with room for the shadow line.
        EXPECT_EQ(toggle.size(), c.switchSize.toSize() + QSize(2, 2) * MacCustomSwitch::kOutset);
    }
}

TEST_F(Switch, EveryColourItPaintsWithIsInTheBundle)
{
    // Every name the switch paints with must resolve in the colour bundle with a visible light and
    // a visible dark variant; a zero alpha would leave that part invisible in one scheme.
    for (const char *name : MacCustomSwitch::kColorNames) {
        const auto definition = colorDefinition(QString::fromLatin1(name));
        ASSERT_TRUE(definition) << name;
        EXPECT_GT(definition->light.alpha(), 0) << name;
        EXPECT_GT(definition->dark.alpha(), 0) << name;
    }
}

TEST_F(Switch, TheNearestOverrideWinsAndItsChangeReachesEveryViewInside)
{
    // The toggle sits two levels down, inside inner, which sits inside host, so an override on
    // inner shadows one on host.
    QWidget inner(&host);
    MacCustomSwitch toggle(false, animator, &inner);
    ControlEnvironment::setControlSize(&inner, ControlSize::mini);
    // QSize(2, 2) × kOutset equals 4×4 here, so kOutset is 2: the mini switch of 37×15 becomes a
    // 41×19 widget.
    EXPECT_EQ(toggle.size(), QSize(37, 15) + QSize(4, 4));
    ControlEnvironment::setControlSize(&host, ControlSize::large);
    EXPECT_EQ(toggle.size(), QSize(37, 15) + QSize(4, 4));
    // Clearing inner's override lets host's large size through: 63×29 plus 4×4 gives 67×33.
    ControlEnvironment::setControlSize(&inner, std::nullopt);
    EXPECT_EQ(toggle.size(), QSize(63, 29) + QSize(4, 4));
    // Under the fixture's host, the toggle resolves to the key state.
    EXPECT_EQ(ControlEnvironment::of(&toggle).activeState, ControlActiveState::key);
    // Without an override, an unshown window is not the active one.
    QWidget alone;
    EXPECT_EQ(ControlEnvironment::of(&alone).activeState, ControlActiveState::inactive);
    // isEnabled follows the widget's own enabled flag.
    alone.setEnabled(false);
    EXPECT_FALSE(ControlEnvironment::of(&alone).isEnabled);
}

TEST_F(Switch, KnobCoversTheLeadingOrTrailingPartOfTheFill)
{
    // At regular size the 52×24 frame is inset 3.5 on each side for the fill: 52 − 7 = 45 wide and
    // 24 − 7 = 17 high.
    const auto off = MacCustomSwitch::look(env(), 0, 0, {0, 0});
    EXPECT_EQ(off.fill, QRectF(3.5, 3.5, 45, 17));
    EXPECT_DOUBLE_EQ(off.radius, 5);
    EXPECT_DOUBLE_EQ(off.innerRadius, 3);
    EXPECT_DOUBLE_EQ(off.knobRadius, 2);
    // Compares with a tolerance, since values such as 26.8 and 20.7 have no exact binary form and
    // come out of arithmetic.
    auto expectRect = [](QRectF a, QRectF b) {
        EXPECT_NEAR(a.x(), b.x(), 1e-9);
        EXPECT_NEAR(a.y(), b.y(), 1e-9);
        EXPECT_NEAR(a.width(), b.width(), 1e-9);
        EXPECT_NEAR(a.height(), b.height(), 1e-9);
    };
    // Off, the knob starts 1 inside the fill, at 4.5, and is 26.8 wide. On, it moves to 20.7, so
    // its right edge at 47.5 sits 1 inside the fill's 48.5, giving a travel of 45 − 2 − 26.8 =
    // 16.2.
    expectRect(off.knob, QRectF(4.5, 4.5, 26.8, 15));
    expectRect(MacCustomSwitch::look(env(), 1, 0, {0, 0}).knob, QRectF(20.7, 4.5, 26.8, 15));
    // The check area is the fill's leading 17.1 points, at full height.
    expectRect(off.checkArea, QRectF(3.5, 3.5, 17.1, 17));
    // Off, the check mark has slid 10 to the left and is transparent.
    EXPECT_EQ(off.checkColor.alpha(), 0);
    const auto on = MacCustomSwitch::look(env(), 1, 0, {0, 0});
    // The check mark's centre moves 10 between off and on, and when on it lands on the check
    // area's centre.
    EXPECT_NEAR(on.checkmark.center().x() - off.checkmark.center().x(), 10, 1e-9);
    EXPECT_NEAR(on.checkmark.center().x(), on.checkArea.center().x(), 1e-9);
}

// When off, hover scales the fill alpha by 1.3: light goes from 0.1 to 0.13 and dark from 0.14 to
// 0.182. When on, the fill is opaque. The shadow alpha rises with hover, and rises further when
// on. The dark scheme dims the off knob to 0.74 and drops the bottom rim to 0.
TEST_F(Switch, OpacitiesFollowStateHoverAndScheme)
{
    const struct
    {
        ColorScheme scheme;
        double on, hover;
        double fillAlpha, knobAlpha, shadowAlpha, rimBottomAlpha;
    } cases[] = {
        {ColorScheme::light, 0, 0, 0.1, 1.0, 0.22, 0.102},
        {ColorScheme::light, 0, 1, 0.13, 1.0, 0.28, 0.102},
        {ColorScheme::dark, 0, 0, 0.14, 0.74, 0.22, 0},
        {ColorScheme::dark, 0, 1, 0.182, 0.74, 0.28, 0},
        {ColorScheme::light, 1, 0, 1.0, 1.0, 0.44, 0.102},
        {ColorScheme::light, 1, 1, 1.0, 1.0, 0.68, 0.102},
        {ColorScheme::dark, 1, 0, 1.0, 1.0, 0.44, 0},
    };
    // The 0.005 tolerance covers 8-bit alpha steps of about 0.004.
    for (const auto &c : cases) {
        ControlEnvironment::setColorScheme(&host, c.scheme);
        const auto l = MacCustomSwitch::look(env(), c.on, c.hover);
        // Labels a failing row with its scheme, on and hover values.
        const QString what
            = QStringLiteral("%1 on %2 hover %3").arg(int(c.scheme)).arg(c.on).arg(c.hover);
        EXPECT_NEAR(l.fillLeading.alphaF(), c.fillAlpha, 0.005) << what.toStdString();
        EXPECT_NEAR(l.knobColor.alphaF(), c.knobAlpha, 0.005) << what.toStdString();
        EXPECT_NEAR(l.knobShadow.alphaF(), c.shadowAlpha, 0.005) << what.toStdString();
        EXPECT_NEAR(l.rimBottom.alphaF(), c.rimBottomAlpha, 0.005) << what.toStdString();
        // Opacity stays 1 while enabled; only the disabled state dims it.
        EXPECT_DOUBLE_EQ(l.opacity, 1.0);
    }
    // Back to light, so the accent colours resolve against a known appearance.
    ControlEnvironment::setColorScheme(&host, ColorScheme::light);
    const auto on = MacCustomSwitch::look(env(), 1, 0);
    const ColorAppearance a = env().appearance();
    // When on, the fill runs from the accent colour to the accent's deep-pressed variant.
    EXPECT_EQ(on.fillLeading.rgba(), Color::controlAccent().resolve(a).rgba());
    EXPECT_EQ(
        on.fillTrailing.rgba(), Color::controlAccent(SystemEffect::deepPressed).resolve(a).rgba());
    // An overshoot moves the knob but keeps the colours at their ends.
    const auto beyond = MacCustomSwitch::look(env(), 1.1, 0);
    EXPECT_GT(beyond.knob.x(), on.knob.x());
    EXPECT_EQ(beyond.fillLeading, on.fillLeading);
}

TEST_F(Switch, DisabledIsDimmedAndIgnoresClicks)
{
    // A left click flips the switch and emits once; a right click neither toggles nor emits.
    MacCustomSwitch toggle(false, animator, &host);
    QSignalSpy changes(&toggle, &MacCustomSwitch::isOnChanged);
    click(toggle);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(changes.count(), 1);
    click(toggle, Qt::RightButton);
    EXPECT_EQ(changes.count(), 1);

    // Disabling the host reaches the toggle: opacity drops to 0.54 and the next click is ignored,
    // so the switch stays on.
    host.setEnabled(false);
    EXPECT_DOUBLE_EQ(toggle.currentLook().opacity, 0.54);
    click(toggle);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(changes.count(), 1);
    host.setEnabled(true);
}

TEST_F(Switch, SwitchingOnOvershootsThenSettlesAndOffSprings)
{
    // setIsOn starts the on animation on the shared animator, and each advance of 1/120 s steps it
    // by one frame.
    MacCustomSwitch toggle(false, animator, &host);
    toggle.setIsOn(true);
    double highest = 0;
    // 40 frames cover a third of a second, which must be enough to pass 1.02, settle at exactly 1
    // and leave the animator idle.
    for (int i = 0; i < 40; ++i) {
        time.advance(1.0 / 120);
        highest = std::max(highest, toggle.onProgress());
    }
    EXPECT_GT(highest, 1.02);
    EXPECT_DOUBLE_EQ(toggle.onProgress(), 1);
    EXPECT_FALSE(animator.isTicking());

    toggle.setIsOn(false);
    double lowest = 1;
    // Runs up to 240 frames (2 s), stopping as soon as the animator goes idle.
    for (int i = 0; i < 240 && animator.isTicking(); ++i) {
        time.advance(1.0 / 120);
        lowest = std::min(lowest, toggle.onProgress());
    }
    EXPECT_LT(lowest, 0); // the spring swings past the end
    EXPECT_FALSE(animator.isTicking());
    EXPECT_DOUBLE_EQ(toggle.onProgress(), 0);

    const platform::Animation spring = MacCustomSwitch::offAnimation();
    EXPECT_DOUBLE_EQ(spring.progress(0), 0);
    // The slope at the start, measured over 1e-5 s, is about 4.8 per second.
    EXPECT_NEAR(spring.progress(1e-5) / 1e-5, 4.8, 0.01);
    ASSERT_TRUE(spring.totalDuration());
    // Past its total duration, the spring reports exactly 1.
    EXPECT_DOUBLE_EQ(spring.progress(*spring.totalDuration() + 0.01), 1);
}

TEST_F(Switch, HoverFadesInOverTheEaseOut)
{
    MacCustomSwitch toggle(false, animator, &host);
    // Entering sets hovering at once; the hover progress then fades in.
    enter(toggle);
    EXPECT_TRUE(toggle.isHovering());
    time.advance(0.06);
    // The progress is over half way after 0.06 s because the ease-out front-loads the change, and
    // it reaches 1 by 0.13 s.
    EXPECT_GT(toggle.hoverProgress(), 0.5);
    EXPECT_LT(toggle.hoverProgress(), 1);
    time.advance(0.07);
    EXPECT_DOUBLE_EQ(toggle.hoverProgress(), 1);
    leave(toggle);
    // After leaving, the progress falls back to 0 within 0.2 s.
    time.advance(0.2);
    EXPECT_DOUBLE_EQ(toggle.hoverProgress(), 0);
}

TEST_F(Switch, FormSwitchPutsTheTitleBeforeTheSwitch)
{
    MacCustomFormSwitch row(true, QStringLiteral("Play sounds"), animator);
    // Activating the layout places the title and the toggle now, so their geometry can be read
    // without an event loop.
    row.resize(240, 30);
    row.layout()->activate();
    QSignalSpy changes(&row, &MacCustomFormSwitch::isOnChanged);
    EXPECT_LT(row.title().geometry().right(), row.toggle().geometry().left());
    // The toggle's right edge is the row's last column, 239 of a width of 240.
    EXPECT_EQ(row.toggle().geometry().right(), 239);
    // Setting the row's state reaches its toggle and emits the row's signal once.
    row.setIsOn(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(row.toggle().isOn());
}

// Reuses the Switch fixture's event helpers and environment.
class SliderKnob : public Switch
{
};

TEST_F(SliderKnob, HighlightRadiusIsSevenTenthsToTheNearestTenth)
{
    // 0.7 × 6 gives 4.2 and 0.7 × 5 gives 3.5; zero and negative radii give 0.
    EXPECT_DOUBLE_EQ(MacCustomSliderKnob::highlightRadius(6), 4.2);
    EXPECT_DOUBLE_EQ(MacCustomSliderKnob::highlightRadius(5), 3.5);
    EXPECT_DOUBLE_EQ(MacCustomSliderKnob::highlightRadius(0), 0);
    EXPECT_DOUBLE_EQ(MacCustomSliderKnob::highlightRadius(-4), 0);
    // Given only radius 6, the knob takes its default size of 44×26.
    MacCustomSliderKnob knob(std::nullopt, 6, std::nullopt, std::nullopt, animator, &host);
    EXPECT_EQ(knob.knobSize(), QSizeF(44, 26));
    EXPECT_EQ(knob.currentLook().highlight, QRectF(5.5, 5.5, 39, 21));
}

TEST_F(SliderKnob, LightsAtOnceFadesOutAndStaysDarkWhenInactiveOrDisabled)
{
    MacCustomSliderKnob knob(std::nullopt, 6, std::nullopt, std::nullopt, animator, &host);
    // Unlike the switch, the knob lights fully on entering, with no fade in.
    enter(knob);
    EXPECT_DOUBLE_EQ(knob.hoverProgress(), 1);
    leave(knob);
    // The fade out is half done at 0.07 s and finished by 0.15 s, and by 0.2 s the animator has
    // stopped.
    time.advance(0.07);
    EXPECT_NEAR(knob.hoverProgress(), 0.5, 0.01);
    time.advance(0.08);
    EXPECT_DOUBLE_EQ(knob.hoverProgress(), 0);
    time.advance(0.05);
    EXPECT_FALSE(animator.isTicking());

    // Going inactive clears a highlight at once, and hovering then lights nothing.
    enter(knob);
    ControlEnvironment::setActiveState(&host, ControlActiveState::inactive);
    EXPECT_DOUBLE_EQ(knob.hoverProgress(), 0);
    EXPECT_FALSE(knob.isHovering());
    enter(knob);
    EXPECT_DOUBLE_EQ(knob.hoverProgress(), 0);
    // Once active again, entering lights the knob at once, as before.
    ControlEnvironment::setActiveState(&host, ControlActiveState::active);
    enter(knob);
    EXPECT_DOUBLE_EQ(knob.hoverProgress(), 1);
    // Disabling behaves like going inactive: the highlight clears, and entering lights nothing.
    knob.setEnabled(false);
    EXPECT_DOUBLE_EQ(knob.hoverProgress(), 0);
    enter(knob);
    EXPECT_DOUBLE_EQ(knob.hoverProgress(), 0);
}

TEST_F(SliderKnob, TextColourFollowsAccentHoverAndScheme)
{
    // A fixed accent, so its colour is the same in both schemes.
    const DynamicColor accent = DynamicColor::fixed(QColor(255, 45, 85));
    const struct
    {
        ColorScheme scheme;
        bool withAccent;
        double hover;
        QColor text;
    } cases[] = {
        {ColorScheme::light, true, 1, QColor(255, 45, 85)},
        {ColorScheme::dark, true, 1,
            applySystemEffect(QColor(255, 45, 85), SystemEffect::rollover, true)},
        {ColorScheme::light, true, 0, QColor(0, 0, 0)},
        {ColorScheme::dark, true, 0, QColor(255, 255, 255)},
        {ColorScheme::light, false, 1, QColor(0, 0, 0)},
        {ColorScheme::dark, false, 1, QColor(255, 255, 255)},
    };
    // Only hover with an accent tints the text: light uses the accent itself and dark the accent
    // with the rollover effect. Otherwise the text is black in light and white in dark.
    for (const auto &c : cases) {
        ControlEnvironment::setColorScheme(&host, c.scheme);
        const auto l
            = MacCustomSliderKnob::look(env(), c.withAccent ? std::optional(accent) : std::nullopt,
                6, {44, 26}, QStringLiteral("42"), c.hover);
        // near allows a difference of 1 per channel.
        EXPECT_TRUE(near(l.textColor, c.text, 1)) << int(c.scheme) << c.withAccent << c.hover;
        EXPECT_EQ(l.highlightAccent.has_value(), c.withAccent);
        // The highlight shade depends only on the scheme: an alpha of 0.36 in dark and 0.075 in
        // light.
        EXPECT_NEAR(l.highlightShade.alphaF(), c.scheme == ColorScheme::dark ? 0.36 : 0.075, 0.005);
    }
    // The rollover effect is milder than a press.
    const QColor base(255, 45, 85);
    const QColor rolled = applySystemEffect(base, SystemEffect::rollover, false);
    const QColor pressed = applySystemEffect(base, SystemEffect::pressed, false);
    EXPECT_GT(rolled.green(), pressed.green());
    EXPECT_LT(rolled.green(), base.green());
}

// The path is built in the shape's own coordinates, so whatever the rect's origin, the line runs
// from (0, 0) to (width, 0).
TEST(LineShapeTest, RunsAlongTheTopEdgeFromTheShapesOwnOrigin)
{
    // Returns the path's first two elements, the line's start and end.
    const auto segment
        = [](const QPainterPath &p) { return std::pair(p.elementAt(0), p.elementAt(1)); };
    // Width 0: the segment has no length (Qt keeps a zero-length line as its start point).
    const QPainterPath zero = LineShape::path(QRectF(0, 0, 0, 30));
    EXPECT_EQ(QPointF(zero.elementAt(0)), QPointF(0, 0));
    EXPECT_EQ(zero.currentPosition(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(zero.length(), 0);
    // The rect at (40, 25) still yields a line from (0, 0), 120 long.
    const QPainterPath moved = LineShape::path(QRectF(40, 25, 120, 30));
    EXPECT_EQ(QPointF(segment(moved).first), QPointF(0, 0));
    EXPECT_EQ(QPointF(segment(moved).second), QPointF(120, 0));

    // Stroked 4 wide in a frame, half the stroke is above it.
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The frame's top edge lies at image row 10.
    p.translate(0, 10);
    // Flat caps keep the stroke from reaching past the ends; a stroke 4 wide centred on y = 10
    // covers rows 8 to 11.
    p.strokePath(
        LineShape::path(QRectF(0, 0, 40, 10)), QPen(Qt::black, 4, Qt::SolidLine, Qt::FlatCap));
    p.end();
    // Rows 8 and 11 are fully covered while rows 7 and 12 are empty, so two rows lie above the
    // frame and two inside it.
    EXPECT_EQ(qAlpha(image.pixel(20, 8)), 255);
    EXPECT_EQ(qAlpha(image.pixel(20, 11)), 255);
    EXPECT_EQ(qAlpha(image.pixel(20, 7)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 12)), 0);
}

TEST_F(Switch, ContactSheet)
{
    // Collects labelled snapshots of each widget into one image file.
    kestrintest::ContactSheet sheet(QStringLiteral("controls-switch-knob.png"), 6);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ControlEnvironment::setColorScheme(&host, scheme);
        // keep owns the widgets added for one scheme and deletes them when that scheme's pass
        // ends.
        std::vector<std::unique_ptr<QWidget>> keep;
        auto add = [&](const QString &label, QWidget *w) {
            sheet.add(label, *w);
            keep.emplace_back(w);
        };
        const std::pair<ControlSize, const char *> sizes[] = {{ControlSize::mini, "mini"},
            {ControlSize::small, "small"}, {ControlSize::regular, "regular"},
            {ControlSize::large, "large"}, {ControlSize::extraLarge, "other size"}};
        for (const auto &[size, name] : sizes) {
            for (const bool on : {false, true}) {
                // Each size needs its own holder to carry the override; the holder, sized to its
                // toggle, is what the sheet captures.
                auto *holder = new QWidget(&host);
                ControlEnvironment::setControlSize(holder, size);
                auto *toggle = new MacCustomSwitch(on, animator, holder);
                holder->resize(toggle->size());
                add(QStringLiteral("%1 %2").arg(QLatin1String(name), on ? "on" : "off"), holder);
            }
        }
        for (const bool on : {false, true}) {
            auto *toggle = new MacCustomSwitch(on, animator, &host);
            enter(*toggle);
            // 0.2 s lets the hover fade in finish before the snapshot.
            time.advance(0.2);
            add(QStringLiteral("%1, hovering").arg(on ? "on" : "off"), toggle);
        }
        for (const bool on : {false, true}) {
            auto *toggle = new MacCustomSwitch(on, animator, &host);
            toggle->setEnabled(false);
            add(QStringLiteral("%1, disabled").arg(on ? "on" : "off"), toggle);
        }
        {
            auto *toggle = new MacCustomSwitch(false, animator, &host);
            toggle->setIsOn(true);
            // Snapshots are taken mid-animation and labelled with the progress to two decimals;
            // the final 1 s advance settles both before the next widgets.
            time.advance(0.1);
            add(QStringLiteral("switching on, %1").arg(toggle->onProgress(), 0, 'f', 2), toggle);
            auto *off = new MacCustomSwitch(true, animator, &host);
            off->setIsOn(false);
            time.advance(0.05);
            add(QStringLiteral("switching off, %1").arg(off->onProgress(), 0, 'f', 2), off);
            time.advance(1);
        }
        {
            auto *row
                = new MacCustomFormSwitch(true, QStringLiteral("Play sounds"), animator, &host);
            row->resize(170, 30);
            add(QStringLiteral("form switch"), row);
        }
        const DynamicColor pink = DynamicColor::fixed(QColor(255, 45, 85));
        add(QStringLiteral("knob"),
            new MacCustomSliderKnob(std::nullopt, 6, std::nullopt, std::nullopt, animator, &host));
        add(QStringLiteral("knob, value"),
            new MacCustomSliderKnob(
                std::nullopt, 6, std::nullopt, QStringLiteral("42 %"), animator, &host));
        {
            auto *knob = new MacCustomSliderKnob(
                std::nullopt, 6, std::nullopt, QStringLiteral("42 %"), animator, &host);
            enter(*knob);
            add(QStringLiteral("knob hovering"), knob);
            auto *lit = new MacCustomSliderKnob(
                pink, 6, std::nullopt, QStringLiteral("0.75"), animator, &host);
            enter(*lit);
            add(QStringLiteral("knob pink, hovering"), lit);
            auto *fading = new MacCustomSliderKnob(
                pink, 6, std::nullopt, QStringLiteral("0.75"), animator, &host);
            enter(*fading);
            leave(*fading);
            // 0.07 s after leaving, the highlight is about half faded, as the fade-out test
            // measures.
            time.advance(0.07);
            add(QStringLiteral("knob fading out"), fading);
            time.advance(1);
        }
        // A larger radius with an explicit 60×26 size, and a zero radius at 30×30.
        add(QStringLiteral("knob r 13, 60×26"),
            new MacCustomSliderKnob(
                pink, 13, QSizeF(60, 26), QStringLiteral("120"), animator, &host));
        add(QStringLiteral("knob r 0"),
            new MacCustomSliderKnob(
                std::nullopt, 0, QSizeF(30, 30), std::nullopt, animator, &host));
    }
    // The result of save is read back as an image, which must load.
    EXPECT_FALSE(QImage(sheet.save()).isNull());
}

} // namespace
