// The looks of the grid's surfaces, caption and selection border as tables, the pulse on the
// fake clock, and pixel probes of what the views paint.
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ColorAppearance.h"
#include "Kestrin/grid/MacGridItemCaption.h"
#include "Kestrin/grid/MacGridItemSelectionBorder.h"
#include "Kestrin/grid/MacGridSurfaces.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrin;
using DepthLevel = VisualEffectView::DepthLevel;
using DepthStyle = VisualEffectView::DepthStyle;
using Pattern = Image::Pattern;

namespace {

// Only the colour scheme, contrast and reduce-motion fields are set; every other field of the
// environment keeps its default.
ViewEnvironment environment(ColorScheme scheme,
    ColorSchemeContrast contrast = ColorSchemeContrast::standard, bool reduceMotion = false)
{
    ViewEnvironment e;
    e.colorScheme = scheme;
    e.colorSchemeContrast = contrast;
    e.reduceMotion = reduceMotion;
    return e;
}

// Alpha is given as a fraction and is compared later at 8 bits, so any fraction that rounds to the
// same byte is equal.
QColor rgba(int r, int g, int b, double a)
{
    QColor c(r, g, b);
    c.setAlphaF(float(a));
    return c;
}

// Colours compared to 8 bits, as they are painted.
::testing::AssertionResult sameColor(const QColor &a, const QColor &b)
{
    // Comparing the packed 32-bit ARGB values means a difference smaller than one 8-bit step in
    // any channel passes. On failure, both colours are printed as hex so the mismatch can be read.
    if (a.rgba() == b.rgba())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << a.name(QColor::HexArgb).toStdString() << " vs " << b.name(QColor::HexArgb).toStdString();
}

TEST(MacContentBackgroundMaterial, PatternOpacityAndVeilByContrastSchemeAndNoise)
{
    struct Case
    {
        ColorScheme scheme;
        ColorSchemeContrast contrast;
        std::optional<Pattern> pattern;
        bool reduceVisualNoise;
        std::optional<double> patternOpacity; // none: no pattern drawn
        QColor veil;
    };
    const auto standard = ColorSchemeContrast::standard;
    const auto increased = ColorSchemeContrast::increased;
    // In light mode the dot pattern is drawn at 0.06, doubled to 0.12 under increased contrast,
    // while the grid pattern is drawn at 0.04. Reducing visual noise removes the pattern and
    // doubles the light veil from 0.02 to 0.04. The dark veil goes from 0 to 0.02.
    const Case cases[] = {
        {ColorScheme::light, standard, Pattern::dotsOpaque, false, 0.06, rgba(0, 0, 0, 0.02)},
        {ColorScheme::light, increased, Pattern::dotsOpaque, false, 0.12, rgba(0, 0, 0, 0.02)},
        {ColorScheme::light, standard, Pattern::grid, false, 0.04, rgba(0, 0, 0, 0.02)},
        {ColorScheme::dark, increased, Pattern::chess8Opaque, false, 0.08, rgba(255, 255, 255, 0)},
        // Reducing noise drops the pattern and strengthens the veil.
        {ColorScheme::light, standard, Pattern::dotsOpaque, true, std::nullopt,
            rgba(0, 0, 0, 0.04)},
        {ColorScheme::dark, standard, Pattern::grid, true, std::nullopt, rgba(255, 255, 255, 0.02)},
        // Without a pattern the contrast changes nothing.
        {ColorScheme::light, increased, std::nullopt, false, std::nullopt, rgba(0, 0, 0, 0.02)},
    };
    for (const Case &c : cases) {
        const auto l = MacContentBackgroundMaterial::look(
            environment(c.scheme, c.contrast), c.pattern, c.reduceVisualNoise);
        // A pattern is drawn only when the table gives it an opacity, so reducing noise or passing
        // no pattern leaves none.
        EXPECT_EQ(l.pattern.has_value(), c.patternOpacity.has_value());
        if (c.patternOpacity) {
            EXPECT_DOUBLE_EQ(l.patternOpacity, *c.patternOpacity);
        }
        EXPECT_TRUE(sameColor(l.veil, c.veil));
        // The underlying material follows only the colour scheme, never the contrast, the pattern
        // or the noise setting.
        EXPECT_EQ(l.material,
            VisualEffectView::materialColor(
                VisualEffectView::Material::windowBackground, c.scheme == ColorScheme::dark));
    }
    // This repeats the last table row as a direct comparison: with no pattern, standard and
    // increased contrast give the same veil.
    const auto plain
        = MacContentBackgroundMaterial::look(environment(ColorScheme::light), {}, false);
    const auto plainIncreased
        = MacContentBackgroundMaterial::look(environment(ColorScheme::light, increased), {}, false);
    EXPECT_EQ(plain.veil, plainIncreased.veil);
}

TEST(MacGridItemBackgroundMaterial, DepthBySchemeAndSelectionAndNotContrast)
{
    struct Case
    {
        ColorScheme scheme;
        bool selected;
        DepthStyle style;
        DepthLevel level;
    };
    // The light scheme lightens and the dark scheme darkens, and selection raises the level within
    // each. The contrast is not an input to `look` at all.
    const Case cases[] = {
        {ColorScheme::light, true, DepthStyle::lighten, DepthLevel::nonary9},
        {ColorScheme::light, false, DepthStyle::lighten, DepthLevel::tertiary3},
        {ColorScheme::dark, true, DepthStyle::darken, DepthLevel::secondary2},
        {ColorScheme::dark, false, DepthStyle::darken, DepthLevel::primary1},
    };
    for (const Case &c : cases) {
        const auto l = MacGridItemBackgroundMaterial::look(c.scheme, c.selected);
        EXPECT_EQ(l.depthStyle, c.style);
        EXPECT_EQ(l.depthLevel, c.level);
        // The tint is fully determined by the style and level, so it cannot differ between two
        // looks that share them.
        EXPECT_EQ(l.tint, VisualEffectView::tintColor(c.style, c.level));
    }
    // Painted: the material lightened by 0.675 white when selected in the light appearance.
    for (const ColorSchemeContrast contrast :
        {ColorSchemeContrast::standard, ColorSchemeContrast::increased}) {
        MacGridItemBackgroundMaterial view(true, 12, environment(ColorScheme::light, contrast));
        view.resize(80, 60);
        const QImage image = view.grab().toImage();
        // The expected centre pixel is built by painting the light window material and then the
        // lighten tint over it in one pixel. The view must composite the same two layers, whatever
        // the contrast.
        QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
        expected.fill(
            VisualEffectView::materialColor(VisualEffectView::Material::windowBackground, false));
        {
            QPainter p(&expected);
            p.fillRect(
                0, 0, 1, 1, VisualEffectView::tintColor(DepthStyle::lighten, DepthLevel::nonary9));
        }
        // Only RGB is compared at the centre; alpha is checked separately at the corner.
        EXPECT_EQ(image.pixelColor(40, 30).rgb(), expected.pixelColor(0, 0).rgb());
        // The top-left pixel lies outside the rounded corner, so it is fully transparent.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is rounded away";
    }
}

TEST(MacGridEmptyStateLabel, TitleTwoTypeInThePrimaryColourAtAThird)
{
    // The title font is the body font scaled by 17/13, so a 13 pt body gives a 17 pt title.
    const double body = AppStyle::baseFont(AppStyle::BaseFont::body).pointSizeF();
    EXPECT_NEAR(MacGridEmptyStateLabel::titleFont().pointSizeF(), body * 17 / 13, 1e-9);
    // The text is the scheme's primary colour, white in dark and black in light, at 0.36 alpha.
    EXPECT_TRUE(
        sameColor(MacGridEmptyStateLabel::textColor(ColorScheme::dark), rgba(255, 255, 255, 0.36)));
    EXPECT_TRUE(
        sameColor(MacGridEmptyStateLabel::textColor(ColorScheme::light), rgba(0, 0, 0, 0.36)));
    MacGridEmptyStateLabel label(QStringLiteral("No items"), environment(ColorScheme::light));
    label.resize(300, 200);
    // In a 300 × 200 label the plate is centred at (150, 100), to within half a point.
    const QRectF plate = label.plateRect();
    EXPECT_NEAR(plate.center().x(), 150, 0.5);
    EXPECT_NEAR(plate.center().y(), 100, 0.5);
    const QImage image = label.grab().toImage();
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0) << "clear around the plate";
    // A pixel 3 points inside the plate's left edge, on its centre line, is fully opaque, while
    // the corner pixel checked just above stays clear.
    EXPECT_EQ(qAlpha(image.pixel(int(plate.left()) + 3, int(plate.center().y()))), 255);
}

TEST(MacGridItemCaption, LookBySelectionHoverActivationAndScheme)
{
    platform::UserDefaults defaults;
    // The accent and semantic colours resolve through the installed defaults, so this test
    // installs its own and removes them at the end.
    ColorAppearance::installDefaults(&defaults);
    const auto key = ControlActiveState::key;
    const auto inactive = ControlActiveState::inactive;
    const QColor white(Qt::white);
    struct Case
    {
        const char *what;
        ColorScheme scheme;
        ControlActiveState state;
        bool selected, hovering;
        bool whiteText;
        double textOpacity;
        double textShadow;
        std::optional<QColor> fill; // none: the accent (when selected)
        bool pill;
        double fillShadowRadius;
    };
    // Selection turns the text white and adds a text shadow (0.14 light, 0.28 dark) and a pill
    // with a shadow radius (4 light, 5 dark). When the window is inactive, the pill is grey and
    // the text is not white. Hover alone only raises the text opacity from 0.8 to 1.
    const Case cases[] = {
        {"idle", ColorScheme::light, key, false, false, false, 0.8, 0, {}, false, 0},
        {"hovered", ColorScheme::light, key, false, true, false, 1.0, 0, {}, false, 0},
        {"selected", ColorScheme::light, key, true, false, true, 1.0, 0.14, {}, true, 4},
        {"selected dark", ColorScheme::dark, key, true, true, true, 1.0, 0.28, {}, true, 5},
        {"selected inactive", ColorScheme::light, inactive, true, false, false, 1.0, 0.14,
            rgba(0, 0, 0, 0.16), true, 4},
        {"selected inactive dark", ColorScheme::dark, inactive, true, false, false, 1.0, 0.28,
            rgba(255, 255, 255, 0.24), true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ViewEnvironment env = environment(c.scheme);
        const auto l = MacGridItemCaption::look(env, c.state, c.selected, c.hovering);
        if (c.whiteText)
            EXPECT_EQ(l.textColor, white);
        else
            EXPECT_EQ(l.textColor, Color::Semantic::readingTextPrimary().resolve(env.appearance()));
        EXPECT_DOUBLE_EQ(l.textOpacity, c.textOpacity);
        EXPECT_NEAR(l.textShadow.alphaF(), c.textShadow, 0.002);
        EXPECT_EQ(l.selectionFill.has_value(), c.pill);
        if (c.pill) {
            const QColor fill = c.fill.value_or(Color::controlAccent().resolve(env.appearance()));
            EXPECT_TRUE(sameColor(*l.selectionFill, fill));
            // The pill's shadow alpha scales with the fill's alpha: 0.28 times it in light, 0.54
            // in dark. For example, the inactive light fill at 0.16 gives a shadow of 0.0448.
            EXPECT_NEAR(l.selectionShadow.alphaF(),
                fill.alphaF() * (c.scheme == ColorScheme::light ? 0.28 : 0.54), 0.002);
            EXPECT_EQ(l.selectionShadowRadius, c.fillShadowRadius);
        }
        // The caption is demibold in light mode and bold in dark mode.
        EXPECT_EQ(l.font.weight(), c.scheme == ColorScheme::light ? QFont::DemiBold : QFont::Bold);
        // Equal advances for narrow and wide glyphs: fontconfig leaves some monospaced faces
        // without a spacing attribute, so QFontInfo::fixedPitch() says nothing reliable.
        const QFontMetricsF metrics(l.font);
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
            metrics.horizontalAdvance(QStringLiteral("MMMM")));
    }
    ColorAppearance::installDefaults(nullptr);
    EXPECT_EQ(MacGridItemCaption(std::nullopt, 6).caption(), QStringLiteral("unkown"));
}

TEST(MacGridItemCaption, SelectedPaintsTheAccentPillAndALongNameStaysOnOneElidedLine)
{
    platform::UserDefaults defaults;
    ColorAppearance::installDefaults(&defaults);
    const ViewEnvironment env = environment(ColorScheme::light);
    MacGridItemCaption caption(
        QStringLiteral("A caption far too long for the little plate under a grid item"), 6, env);
    // At 140 points wide, this long name cannot fit, so the caption must elide it.
    caption.resize(140, caption.sizeHint().height());
    const QString shown = caption.shownText();
    // The elided text ends with the horizontal ellipsis character, and the message prints it if
    // this check fails.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The elided string's advance in the caption font fits the text rectangle, allowing half a
    // point for rounding.
    EXPECT_LE(
        QFontMetricsF(MacGridItemCaption::captionFont(ColorScheme::light)).horizontalAdvance(shown),
        caption.textRect().width() + 0.5);

    // The probe sits 2 points inside the plate's left edge on its vertical centre, where the
    // selected pill is painted.
    const QPointF probe(caption.plateRect().left() + 2, caption.plateRect().center().y());
    const QImage idle = caption.grab().toImage();
    caption.setSelected(true);
    const QImage selected = caption.grab().toImage();
    const QColor accent = Color::controlAccent().resolve(env.appearance());
    // A tolerance of 12 per channel allows for antialiasing and the blending of the pill's edge.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
            && std::abs(a.blue() - b.blue()) <= 12;
    };
    EXPECT_TRUE(near(selected.pixelColor(probe.toPoint()), accent));
    // When idle, the caption paints nothing near the accent at the probe, so the accent seen there
    // comes from selection.
    EXPECT_FALSE(near(idle.pixelColor(probe.toPoint()), accent));
    ColorAppearance::installDefaults(nullptr);
}

TEST(MacGridItemSelectionBorder, BorderColourTable)
{
    platform::UserDefaults defaults;
    ColorAppearance::installDefaults(&defaults);
    const auto key = ControlActiveState::key;
    const auto inactive = ControlActiveState::inactive;
    // The key-selected border is expected to be the current appearance's accent at 0.68 alpha.
    ColorAppearance light = ColorAppearance::current();
    QColor accent = Color::controlAccentColorFor(light);
    accent.setAlphaF(0.68f);
    struct Case
    {
        const char *what;
        ColorScheme scheme;
        ControlActiveState state;
        bool reduceMotion, selected, hovering;
        QColor border;
        double shadow;
    };
    // Reduce motion leaves the selected border unchanged but removes the hover tint. An inactive
    // window also removes hover. Selected borders in an inactive window are grey at 0.18 in light
    // and white at 0.28 in dark, and only selected borders carry a 0.16 shadow.
    const Case cases[] = {
        {"selected", ColorScheme::light, key, false, true, false, accent, 0.16},
        {"selected, reduce motion", ColorScheme::light, key, true, true, true, accent, 0.16},
        {"selected inactive", ColorScheme::light, inactive, false, true, false, rgba(0, 0, 0, 0.18),
            0.16},
        {"selected inactive dark", ColorScheme::dark, inactive, false, true, false,
            rgba(255, 255, 255, 0.28), 0.16},
        {"idle", ColorScheme::light, key, false, false, false, rgba(0, 0, 0, 0), 0},
        {"hovered", ColorScheme::light, key, false, false, true, rgba(0, 0, 0, 0.08), 0},
        {"hovered dark", ColorScheme::dark, key, false, false, true, rgba(255, 255, 255, 0.08), 0},
        {"hovered, reduce motion", ColorScheme::light, key, true, false, true, rgba(0, 0, 0, 0), 0},
        {"hovered inactive", ColorScheme::dark, inactive, false, false, true,
            rgba(255, 255, 255, 0), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto l = MacGridItemSelectionBorder::look(
            c.scheme, c.state, c.reduceMotion, c.selected, c.hovering);
        EXPECT_TRUE(sameColor(l.border, c.border));
        EXPECT_NEAR(l.borderShadow.alphaF(), c.shadow, 0.002);
        // The shadow differs from the border only in alpha, which is why the table lists just one
        // colour per row.
        EXPECT_EQ(l.borderShadow.rgb(), l.border.rgb()) << "the shadow is the border's colour";
    }
    ColorAppearance::installDefaults(nullptr);
}

TEST(MacGridItemSelectionBorder, PulseNarrowsAndGlowsThenRelaxesFromTheDelay)
{
    // Virtual time drives the animator, so each `advance` moves the pulse by exactly that amount.
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    MacGridItemSelectionBorder border(8, 4, 2, &animator, &time, environment(ColorScheme::light));
    // The stroke is derived from a base width of 2 and the border's current pulse phase.
    const auto at = [&] { return MacGridItemSelectionBorder::stroke(2, border.pulsePhase()); };
    EXPECT_DOUBLE_EQ(at().borderWidth, 2);
    EXPECT_DOUBLE_EQ(at().glowWidth, 0);

    // Setting it false is a change too: a pulse starts either way.
    for (bool value : {true, false}) {
        SCOPED_TRACE(value);
        border.setShouldAnimate(value);
        EXPECT_TRUE(border.isAnimating());
        // At 0.16 s the pulse is at its height: the border narrows from 2 to 1.6, and the glow
        // reaches width 8, opacity 0.28 and blur 1.
        time.advance(0.16);
        EXPECT_NEAR(at().borderWidth, 1.6, 1e-9);
        EXPECT_NEAR(at().glowWidth, 8, 1e-9);
        EXPECT_NEAR(at().glowOpacity, 0.28, 1e-9);
        EXPECT_NEAR(at().glowBlur, 1.0, 1e-9);
        time.advance(0.01); // 0.17: still at the height
        EXPECT_NEAR(at().borderWidth, 1.6, 1e-9);
        time.advance(0.006 + 1e-9); // 0.176: the relax starts
        // 0.176 s is just past the hold that began at 0.16 s, so the pulse counts as relaxing and
        // no longer as animating.
        EXPECT_FALSE(border.isAnimating());
        // After a further 0.46 s, the stroke is back at its resting width of 2 with no glow.
        time.advance(0.46);
        EXPECT_NEAR(at().borderWidth, 2, 1e-9);
        EXPECT_NEAR(at().glowWidth, 0, 1e-9);
        time.advance(0.1);
        // Another 0.1 s later the animator has stopped ticking, so an idle border costs no frames.
        EXPECT_FALSE(animator.isTicking()) << "nothing runs at rest";
    }

    // A flip during a pulse starts it again: the relax waits 0.176 s from the last flip.
    border.setShouldAnimate(true);
    // The second flip comes 0.1 s after the first, which resets the relax delay to 0.176 s from
    // that flip.
    time.advance(0.1);
    border.setShouldAnimate(false);
    time.advance(0.1); // 0.2 after the first flip, 0.1 after the second
    // At 0.2 s after the first flip, relaxing would already have begun had the second flip not
    // reset the delay.
    EXPECT_TRUE(border.isAnimating());
    time.advance(0.06);
    // At 0.16 s after the second flip, the glow is at its height of 8.
    EXPECT_NEAR(at().glowWidth, 8, 1e-4);
    time.advance(0.02); // 0.18 after the second flip
    // At 0.18 s after the second flip, past the 0.176 s delay, the pulse has begun to relax.
    EXPECT_FALSE(border.isAnimating());
    // An unchanged value starts nothing.
    time.advance(1);
    // The value is already false, so this call is no change and starts no pulse.
    border.setShouldAnimate(false);
    EXPECT_FALSE(border.isAnimating());
}

TEST(MacGridItemSelectionBorder, PaintsTheAccentBorderWhenSelectedAndNothingAtRest)
{
    platform::UserDefaults defaults;
    ColorAppearance::installDefaults(&defaults);
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    MacGridItemSelectionBorder border(10, 6, 3, &animator, &time, environment(ColorScheme::light));
    border.resize(120, 90);
    const QPoint onBorder(60, 6); // inside the top edge's stroke, which spans 4.5…7.5
    const QImage rest = border.grab().toImage();
    // An unselected border at rest paints nothing: every pixel is fully transparent.
    for (int y = 0; y < rest.height(); ++y)
        for (int x = 0; x < rest.width(); ++x)
            ASSERT_EQ(qAlpha(rest.pixel(x, y)), 0);
    border.setSelected(true);
    const QImage selected = border.grab().toImage();
    const QColor painted = selected.pixelColor(onBorder);
    QColor accent = Color::controlAccentColorFor(ColorAppearance::current());
    EXPECT_GT(painted.alphaF(), 0.6);
    // Premultiplied back to straight colour: the accent's hue.
    EXPECT_NEAR(painted.redF(), accent.redF(), 0.05);
    EXPECT_NEAR(painted.greenF(), accent.greenF(), 0.05);
    EXPECT_NEAR(painted.blueF(), accent.blueF(), 0.05);
    border.setControlActiveState(ControlActiveState::inactive);
    const QColor grey = border.grab().toImage().pixelColor(onBorder);
    // In an inactive window the border turns grey, with the 0.18 alpha given in the colour table.
    EXPECT_NEAR(grey.alphaF(), 0.18, 0.05);

    // The shadow kept between repaints follows the size, the colour and a pulse: each picture is
    // what a fresh border paints.
    const auto fresh = [&](QSize size, ControlActiveState state) {
        // Each fresh border shares the animator and clock but has no painting history. Matching it
        // shows that the kept shadow is rebuilt after a resize, a state change or the end of a
        // pulse.
        MacGridItemSelectionBorder other(
            10, 6, 3, &animator, &time, environment(ColorScheme::light));
        other.setSelected(true);
        other.setControlActiveState(state);
        other.resize(size);
        return other.grab().toImage();
    };
    border.resize(150, 100);
    EXPECT_EQ(border.grab().toImage(), fresh({150, 100}, ControlActiveState::inactive));
    border.setControlActiveState(ControlActiveState::key);
    EXPECT_EQ(border.grab().toImage(), fresh({150, 100}, ControlActiveState::key));
    border.setShouldAnimate(true);
    time.advance(0.1);
    // Part-way through a pulse, the picture must differ from one of a border at rest.
    const QImage pulsing = border.grab().toImage();
    EXPECT_NE(pulsing, fresh({150, 100}, ControlActiveState::key));
    // A further second is past the whole pulse, so the border paints as if it had never pulsed.
    time.advance(1);
    EXPECT_EQ(border.grab().toImage(), fresh({150, 100}, ControlActiveState::key));
    ColorAppearance::installDefaults(nullptr);
}

// A caption or border added to a window that is not active: until the window's activation changes,
// the window it is shown in decides its look, unless the host set one.
TEST(GridItemActiveState, ViewsShownInAnInactiveWindowLookInactiveUnlessTheHostSaidOtherwise)
{
    platform::UserDefaults defaults;
    ColorAppearance::installDefaults(&defaults);
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    const ViewEnvironment env = environment(ColorScheme::light);
    QWidget host;
    host.resize(300, 200);
    host.show();
    QWidget front;
    front.resize(100, 100);
    front.show();
    // A second window is brought to the front, so the host window is open but not active.
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    ASSERT_FALSE(host.isActiveWindow());

    // With no state set, a view takes the inactive look from its window when shown. A state set
    // before showing is kept instead.
    const struct
    {
        std::optional<ControlActiveState> set;
        ControlActiveState shown;
    } cases[] {
        {std::nullopt, ControlActiveState::inactive},
        {ControlActiveState::key, ControlActiveState::key},
        {ControlActiveState::active, ControlActiveState::active},
    };
    for (const auto &c : cases) {
        // The views are rebuilt for each case and destroyed at the end of the iteration by their
        // `unique_ptr`, before the host window is.
        auto caption = std::make_unique<MacGridItemCaption>(QStringLiteral("Item"), 6, env, &host);
        auto border
            = std::make_unique<MacGridItemSelectionBorder>(10, 6, 3, &animator, &time, env, &host);
        caption->setSelected(true);
        border->setSelected(true);
        if (c.set) {
            caption->setControlActiveState(*c.set);
            border->setControlActiveState(*c.set);
        }
        caption->show();
        border->show();
        EXPECT_EQ(caption->controlActiveState(), c.shown);
        EXPECT_EQ(border->controlActiveState(), c.shown);
    }

    // The window becoming active still brings the active look.
    auto caption = std::make_unique<MacGridItemCaption>(QStringLiteral("Item"), 6, env, &host);
    caption->show();
    // Activating the host changes the caption's state to `key`, even though the caption was shown
    // while the host was inactive.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_EQ(caption->controlActiveState(), ControlActiveState::key);
    ColorAppearance::installDefaults(nullptr);
}

} // namespace
