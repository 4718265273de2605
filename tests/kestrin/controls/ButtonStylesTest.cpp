// The round, inspector and store purchase button styles: their tables and resolvers, the hover
// handlers, pixel probes of what pressing dims, the glow and the store button's shine on the fake
// clock, and a contact sheet of every state and size.
#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/CustomRoundButtonStyle.h"
#include "Kestrin/controls/MacInspectorButtonStyle.h"
#include "Kestrin/controls/MacRenameSheet.h"
#include "Kestrin/controls/StorePurchaseButtonStyle.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/tracking/MouseOffsetTracker.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

using namespace kestrin;
using kestrintest::near;
using Position = RoundedCornerPosition;
using Round = CustomRoundButtonStyle;
using Inspector = MacInspectorButtonStyle;
using Store = StorePurchaseButtonStyle;

namespace {

class ButtonStyles : public kestrintest::ControlsTest
{
protected:
    // Resolves the environment as the host widget currently sees it, so each setter called on
    // `host` shows up in the next `env()` call without further work.
    ControlEnvironment env() const { return ControlEnvironment::of(&host); }
    // Delivers Enter or Leave synchronously and directly to the widget, without moving any
    // pointer, so hover handling can be driven on a button that was never shown.
    static void sendEnterLeave(QWidget &w, bool enter)
    {
        QEvent e(enter ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(&w, &e);
    }
    // A button shown in a window of its own, pinned to the host's look.
    struct Shown
    {
        // Declared before `button` so the window exists first; the button is created as its child
        // and is deleted with it, so `button` is a non-owning pointer.
        QWidget window;
        StyledButton *button;
        // Scheme, active state and size are pinned on the window before the button is created, so
        // the button starts out with them. The button sits at (20, 20) at its hinted size, and the
        // window adds 20 on every side: a 90×30 button gives a 130×70 window.
        Shown(const QString &text, std::unique_ptr<ButtonStyle> style)
        {
            ControlEnvironment::setColorScheme(&window, ColorScheme::light);
            ControlEnvironment::setActiveState(&window, ControlActiveState::key);
            ControlEnvironment::setControlSize(&window, ControlSize::regular);
            button = new StyledButton(text, &window);
            button->setButtonStyle(std::move(style));
            button->move(20, 20);
            button->resize(button->sizeHint());
            window.resize(button->width() + 40, button->height() + 40);
        }
        void show()
        {
            window.show();
            // A fatal assertion here returns only from `show()`, not from the calling test, which
            // then runs on against an unexposed window.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        // A move of the pointer to a point of the button's frame (y down).
        void move(QPointF inFrame)
        {
            // Adds the frame's offset inside the button and the button's position in the window.
            // With the button at (20, 20) and a frame starting at (3, 3), a frame point (10, 5)
            // becomes (33, 28) in the window.
            const QPointF at = inFrame + button->frameRect().topLeft() + QPointF(button->pos());
            QMouseEvent e(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
            // Sent to the window's `QWindow` rather than to the button, so Qt's own dispatch picks
            // the widget under the point, as it would for a real pointer.
            QCoreApplication::sendEvent(window.windowHandle(), &e);
        }
        void moveOut()
        {
            // (2, 2) falls in the 20-pixel margin that `Shown` leaves around the button, so the
            // pointer is off the button.
            const QPointF at(2, 2);
            QMouseEvent e(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
            QCoreApplication::sendEvent(window.windowHandle(), &e);
        }
    };
};

// --- Round button -------------------------------------------------------------------------

TEST_F(ButtonStyles, RoundPaddingsAndCornersFollowThePositionAndSize)
{
    // The shape is compared whole; its first four values are the corner radii, and the positions
    // round only their outer sides, 12 against 1.
    const struct
    {
        Position position;
        ControlSize size;
        double leading, trailing, vertical;
        DifferentlyRoundedRectangle shape;
    } cases[] = {
        {Position::all, ControlSize::regular, 11, 11, 8, {12, 12, 12, 12, 0}},
        {Position::leading, ControlSize::small, 11, 9, 6, {12, 1, 12, 1, 0}},
        {Position::trailing, ControlSize::mini, 6, 8, 4, {1, 12, 1, 12, 0}},
        {Position::none, ControlSize::large, 14, 14, 10, {1, 1, 1, 1, 0}},
        // Any size the table does not know.
        {Position::all, ControlSize::extraLarge, 11, 11, 8, {12, 12, 12, 12, 0}},
    };
    // Every case sets the host's size before reading the look, so leftovers from the previous case
    // do not matter.
    for (const auto &c : cases) {
        ControlEnvironment::setControlSize(&host, c.size);
        // `{}` is a default state: not pressed, no pointer, no glow.
        const Round::Look l = Round::look(env(), c.position, {});
        EXPECT_EQ(l.leadingPadding, c.leading);
        EXPECT_EQ(l.trailingPadding, c.trailing);
        EXPECT_EQ(l.verticalPadding, c.vertical);
        EXPECT_EQ(l.shape, c.shape);
    }
}

TEST_F(ButtonStyles, RoundLabelFontScalesWithTheBodyFontAndSetsMedium)
{
    // The expected sizes are points for a 13-point body font, scaled by the real body size. With a
    // 13-point body, regular gives exactly 14; with a 15.6-point body it gives 14 × 15.6 / 13 =
    // 16.8.
    const double body = AppStyle::baseFont(AppStyle::BaseFont::body).pointSizeF();
    const struct
    {
        ControlSize size;
        double points;
        QFont::Weight weight;
        double padding;
    } cases[] = {
        {ControlSize::mini, 10, QFont::DemiBold, 8},
        {ControlSize::small, 11, QFont::Bold, 11},
        {ControlSize::regular, 14, QFont::Bold, 13},
        {ControlSize::large, 16, QFont::Bold, 16},
        {ControlSize::extraLarge, 13, QFont::Bold, 13},
    };
    // `labelFont` gives DemiBold only for mini and Bold for the rest, but the round look always
    // sets the font to Medium. Its horizontal padding matches the store table below, and the
    // extra-large size falls back to the regular 13.
    for (const auto &c : cases) {
        const QFont f = Round::labelFont(c.size);
        // `EXPECT_DOUBLE_EQ` allows a few ULPs, so the scaling must be computed the same way, not
        // merely to within a tolerance.
        EXPECT_DOUBLE_EQ(f.pointSizeF(), c.points * body / 13);
        EXPECT_EQ(f.weight(), c.weight);
        EXPECT_EQ(Round::horizontalPadding(c.size), c.padding);
        ControlEnvironment::setControlSize(&host, c.size);
        EXPECT_EQ(Round::look(env(), Position::all, {}).font.weight(), QFont::Medium);
    }
}

TEST_F(ButtonStyles, RoundFillLabelAndGlowByScheme)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        ControlEnvironment::setColorScheme(&host, scheme);
        const bool light = scheme == ColorScheme::light;
        // The state carries a pointer offset of (10, −4) and full glow opacity, so both the
        // colours and the glow centre can be read from one look.
        const Round::Look l
            = Round::look(env(), Position::all, {false, true, QPointF(10, -4), 1.0});
        const QColor primary = Color::Semantic::readingTextPrimary().resolve(env().appearance());
        EXPECT_EQ(l.labelColor, primary);
        // The fill is the label colour with its alpha replaced: round(255 × 0.1) = 26 in light,
        // round(255 × 0.12) = round(30.6) = 31 in dark, give or take 1.
        EXPECT_TRUE(near(l.fill,
            QColor(primary.red(), primary.green(), primary.blue(),
                int(std::round(255 * (light ? 0.1 : 0.12)))),
            1));
        // The glow alpha is 0.48 in light and 0.28 in dark. With the offset (10, −4), the centre
        // comes to (42 − 10, 42 + 4) = (32, 46).
        EXPECT_NEAR(l.glowColor.alphaF(), light ? 0.48 : 0.28, 0.001);
        // Centred at (42 − x, 42 − y), as the offset is.
        EXPECT_EQ(l.glowCentre, QPointF(32, 46));
    }
}

TEST_F(ButtonStyles, RoundGlowOnlyOverTheButtonInAnActiveWindowAndNeverWithReduceMotion)
{
    // The glow target is 1 only with the pointer over the button and the window key or active; it
    // is 0 in every other case.
    EXPECT_EQ(Round::glowTarget(env(), true), 1.0);
    EXPECT_EQ(Round::glowTarget(env(), false), 0.0);
    ControlEnvironment::setActiveState(&host, ControlActiveState::inactive);
    EXPECT_EQ(Round::glowTarget(env(), true), 0.0);
    ControlEnvironment::setActiveState(&host, ControlActiveState::key);
    // With reduce motion on, the look drops the glow even though the state asks for opacity 1.0.
    ControlEnvironment::setReduceMotion(&host, true);
    const Round::Look l = Round::look(env(), Position::all, {false, true, {}, 1.0});
    EXPECT_FALSE(l.hasGlow);
    EXPECT_EQ(l.glowOpacity, 0.0);
}

TEST_F(ButtonStyles, RoundNoSymbolNameLeavesNoImageSlot)
{
    StyledButton plain(QStringLiteral("Share"), &host);
    plain.setButtonStyle(std::make_unique<Round>(animator));
    StyledButton withSymbol(QStringLiteral("Share"), &host);
    withSymbol.setButtonStyle(std::make_unique<Round>(animator, QStringLiteral("plus")));
    const QFont font = Round::look(env(), Position::all, {}).font;
    // Without a symbol the width is the label plus 22, that is 2 × 11, the regular leading and
    // trailing padding from the first test, rounded up once.
    EXPECT_EQ(plain.sizeHint().width(),
        int(std::ceil(plain.labelSize(font, ImageScale::medium).width() + 22)));
    // A symbol adds exactly its side plus the spacing, truncated to `int`, so a 16.6 side with 6
    // spacing adds 22.
    EXPECT_EQ(withSymbol.sizeHint().width() - plain.sizeHint().width(),
        int(StyledButton::symbolSide(font, ImageScale::medium) + Round::kSymbolSpacing));
}

TEST_F(ButtonStyles, RoundGlowFollowsThePointerFadesWithEaseOutAndIsNotTrackedWithReduceMotion)
{
    // The raw pointer is taken before ownership moves into the button; it stays valid for as long
    // as the button lives.
    auto owned = std::make_unique<Round>(animator);
    Round *style = owned.get();
    Shown shown(QStringLiteral("Follow"), std::move(owned));
    shown.show();
    // The offset tracker exists only once the button is shown and reduce motion is off; without it
    // no pointer offsets arrive.
    ASSERT_NE(shown.button->offsetTracker(), nullptr);

    const QSizeF size = shown.button->frameRect().size();
    shown.move({10, 5});
    EXPECT_TRUE(style->mouseOver());
    // The offset is measured from the frame's centre, in frame coordinates. For a 100×30 frame,
    // (10, 5) gives (10 − 50, 5 − 15) = (−40, −10).
    EXPECT_EQ(style->mouseOffset(), QPointF(10 - size.width() / 2, 5 - size.height() / 2));
    EXPECT_EQ(style->glowOpacity(), 0.0); // the fade has just begun
    // Halfway through a 0.35-second fade, the opacity equals the glow animation's eased progress
    // at 0.175 s, not a linear 0.5.
    time.advance(0.35 / 2);
    EXPECT_NEAR(style->glowOpacity(), Round::glowAnimation().progress(0.35 / 2), 1e-6);
    // By 0.675 s the fade is over and the opacity rests at exactly 1.0.
    time.advance(0.5);
    EXPECT_EQ(style->glowOpacity(), 1.0);

    // An inactive window hides the glow at once.
    ControlEnvironment::setActiveState(&shown.window, ControlActiveState::inactive);
    // The drop to 0 happens with no time advanced: an inactive window zeroes the glow outright
    // instead of fading it, and making the window key again restores 1.0 at once.
    EXPECT_EQ(style->glowOpacity(), 0.0);
    ControlEnvironment::setActiveState(&shown.window, ControlActiveState::key);
    EXPECT_EQ(style->glowOpacity(), 1.0);

    // Leaving the button starts the fade back down. After a second it reaches 0, and the animator
    // stops ticking once nothing is left to animate.
    shown.moveOut();
    EXPECT_FALSE(style->mouseOver());
    time.advance(1);
    EXPECT_EQ(style->glowOpacity(), 0.0);
    EXPECT_FALSE(animator.isTicking());

    // Switching reduce motion on removes the tracker, so later moves no longer set `mouseOver`.
    ControlEnvironment::setReduceMotion(&shown.window, true);
    EXPECT_EQ(shown.button->offsetTracker(), nullptr);
    shown.move({10, 5});
    EXPECT_FALSE(style->mouseOver());
}

// --- Inspector button ---------------------------------------------------------------------

TEST_F(ButtonStyles, InspectorWidthsAndCorners)
{
    // The three fixed widths are 18, 25 and 37 points; `infinite` has no fixed width, so the label
    // decides it.
    EXPECT_EQ(Inspector::fixedWidth(Inspector::InspectorButtonWidth::tiny), 18);
    EXPECT_EQ(Inspector::fixedWidth(Inspector::InspectorButtonWidth::small), 25);
    EXPECT_EQ(Inspector::fixedWidth(Inspector::InspectorButtonWidth::regular), 37);
    EXPECT_EQ(Inspector::fixedWidth(Inspector::InspectorButtonWidth::infinite), std::nullopt);
    // `none` and `all` both round every corner by 5; a segment keeps 5 on its outer side and 1 on
    // the side that meets its neighbour.
    EXPECT_EQ(Inspector::shape(Position::none), (DifferentlyRoundedRectangle {5, 5, 5, 5, 0}));
    EXPECT_EQ(Inspector::shape(Position::all), (DifferentlyRoundedRectangle {5, 5, 5, 5, 0}));
    EXPECT_EQ(Inspector::shape(Position::leading), (DifferentlyRoundedRectangle {5, 1, 5, 1, 0}));
    EXPECT_EQ(Inspector::shape(Position::trailing), (DifferentlyRoundedRectangle {1, 5, 1, 5, 0}));

    // A fixed width ignores the label: the long text still gets 25×24.
    StyledButton fixed(QStringLiteral("A long label"), &host);
    fixed.setButtonStyle(std::make_unique<Inspector>(
        DynamicColor::controlAccent(), Inspector::InspectorButtonWidth::small, Position::all));
    EXPECT_EQ(fixed.sizeHint(), QSize(25, 24));
    StyledButton wide(QStringLiteral("A long label"), &host);
    wide.setButtonStyle(std::make_unique<Inspector>(
        DynamicColor::controlAccent(), Inspector::InspectorButtonWidth::infinite, Position::all));
    // With no fixed width, the width is the body-font label at the small image scale, truncated to
    // `int`; the height stays 24.
    const QSizeF label
        = wide.labelSize(AppStyle::baseFont(AppStyle::BaseFont::body), ImageScale::small);
    EXPECT_EQ(wide.sizeHint(), QSize(int(label.width()), 24));
}

TEST_F(ButtonStyles, InspectorLookByHoverEnabledSchemeAndPressed)
{
    // A fixed accent makes the expected tint exact: (255, 45, 85) in both schemes.
    const DynamicColor accent = DynamicColor::fixed(QColor(255, 45, 85));
    // The tint shows only when hovering and enabled, pressed or not. Its fill alpha is round(255 ×
    // 0.14) = 36 in light and round(255 × 0.2) = 51 in dark.
    const struct
    {
        bool hovering, enabled;
        ColorScheme scheme;
        bool pressed;
        bool tinted;
        double accentFill;
    } cases[] = {
        {true, true, ColorScheme::light, false, true, 0.14},
        {true, true, ColorScheme::dark, false, true, 0.2},
        {true, true, ColorScheme::light, true, true, 0.14},
        {false, true, ColorScheme::light, false, false, 0},
        {false, true, ColorScheme::dark, true, false, 0},
        // Disabled never shows the tint, even with the flag set.
        {true, false, ColorScheme::light, false, false, 0},
        {false, false, ColorScheme::dark, false, false, 0},
    };
    for (const auto &c : cases) {
        // The bools print as 0 or 1, so a failure reads like `1101` for hovering, enabled, scheme
        // 0 and pressed.
        SCOPED_TRACE(testing::Message() << c.hovering << c.enabled << int(c.scheme) << c.pressed);
        // A copy is changed field by field, so the host keeps its own state between cases.
        ControlEnvironment e = env();
        e.view.colorScheme = c.scheme;
        e.isEnabled = c.enabled;
        const Inspector::Look l = Inspector::look(e, accent, Position::all, c.hovering, c.pressed);
        const QColor secondary = ViewEnvironment::secondaryColor(c.scheme);
        if (c.tinted) {
            // The tinted label is the accent after the rollover effect, which takes the dark flag
            // from the scheme.
            EXPECT_TRUE(near(l.fill, QColor(255, 45, 85, int(std::round(255 * c.accentFill))), 1));
            EXPECT_EQ(l.label,
                applySystemEffect(
                    QColor(255, 45, 85), SystemEffect::rollover, c.scheme == ColorScheme::dark));
        } else {
            // Untinted, the fill is the secondary colour at 16% of its own alpha, so a secondary
            // alpha of 0.5 gives 0.08.
            QColor fill = secondary;
            fill.setAlphaF(secondary.alphaF() * 0.16f);
            EXPECT_TRUE(near(l.fill, fill, 1));
            QColor label = secondary;
            // A disabled label keeps the secondary colour at half its alpha.
            label.setAlphaF(secondary.alphaF() * (c.enabled ? 1.0f : 0.5f));
            EXPECT_TRUE(near(l.label, label, 1));
        }
        // Being disabled dims the fill to 0.64. Being pressed moves the label from −0.5 to +0.5
        // and dims the whole button to 0.54.
        EXPECT_EQ(l.fillOpacity, c.enabled ? 1.0 : 0.64);
        EXPECT_EQ(l.labelOffsetY, c.pressed ? 0.5 : -0.5);
        EXPECT_EQ(l.opacity, c.pressed ? 0.54 : 1.0);
    }
}

TEST_F(ButtonStyles, InspectorHoverHandlerAndInactiveClearsOnTheNextEvent)
{
    const struct
    {
        ControlActiveState state;
        bool enabled, inside, expected;
    } cases[] = {
        {ControlActiveState::key, true, true, true},
        {ControlActiveState::active, true, true, true},
        {ControlActiveState::key, true, false, false},
        {ControlActiveState::inactive, true, true, false},
        {ControlActiveState::key, false, true, false},
    };
    for (const auto &c : cases) {
        ControlEnvironment e = env();
        e.activeState = c.state;
        e.isEnabled = c.enabled;
        // Hover counts only when the pointer is inside, the button is enabled and the window is
        // key or active.
        EXPECT_EQ(Inspector::hoveringAfter(e, c.inside), c.expected);
    }

    // Built without a window: hover here comes only from `sendEnterLeave`, so no pointer position
    // is involved.
    auto owned = std::make_unique<Inspector>(
        DynamicColor::controlAccent(), Inspector::InspectorButtonWidth::regular, Position::all);
    Inspector *style = owned.get();
    StyledButton button(QStringLiteral("B"), &host);
    button.setButtonStyle(std::move(owned));
    sendEnterLeave(button, true);
    EXPECT_TRUE(style->isHovering());
    // The window goes inactive: the tint stays until the next hover event, which clears it…
    ControlEnvironment::setActiveState(&host, ControlActiveState::inactive);
    // Changing the active state alone does not recompute hover; the flag is re-evaluated only on
    // the next hover event.
    EXPECT_TRUE(style->isHovering());
    // Another Enter now runs `hoveringAfter` against the inactive window, which gives false.
    sendEnterLeave(button, true);
    EXPECT_FALSE(style->isHovering());
    // …and it comes back only once active and entered again.
    ControlEnvironment::setActiveState(&host, ControlActiveState::key);
    // Going back to key does not restore the tint by itself; only the next Enter does.
    EXPECT_FALSE(style->isHovering());
    sendEnterLeave(button, true);
    EXPECT_TRUE(style->isHovering());
}

// --- Store purchase button ----------------------------------------------------------------

TEST_F(ButtonStyles, StorePaddingsBySizeAndSuffixPosition)
{
    const struct
    {
        ControlSize size;
        double trailing, bottom, horizontal;
    } cases[] = {
        {ControlSize::mini, 4, 3, 8},
        {ControlSize::small, 6, 4, 11},
        {ControlSize::regular, 8, 5, 13},
        {ControlSize::large, 10, 6, 16},
        {ControlSize::extraLarge, 8, 5, 13},
    };
    for (const auto &c : cases) {
        // A trailing suffix needs more vertical padding than a bottom one (8 against 5 at
        // regular), since the bottom suffix adds its own line. The extra-large size falls back to
        // the regular values.
        EXPECT_EQ(Store::verticalPadding(c.size, Store::SuffixPosition::trailing), c.trailing);
        EXPECT_EQ(Store::verticalPadding(c.size, Store::SuffixPosition::bottom), c.bottom);
        // The horizontal paddings match `Round::horizontalPadding` for every size.
        EXPECT_EQ(Store::horizontalPadding(c.size), c.horizontal);
        ControlEnvironment::setControlSize(&host, c.size);
        // The options ask for a bottom suffix, so the look's vertical padding must be the bottom
        // column.
        const Store::Look l
            = Store::look(env(), {false, QStringLiteral("mo"), Store::SuffixPosition::bottom}, {});
        // The look's font is the round style's `labelFont` unchanged, keeping its Bold or
        // DemiBold; the round look sets Medium instead.
        EXPECT_EQ(l.verticalPadding, c.bottom);
        EXPECT_EQ(l.horizontalPadding, c.horizontal);
        // The round style's label font, weight kept.
        EXPECT_EQ(l.font, Round::labelFont(c.size));
    }
    EXPECT_EQ(Store::trailingSuffixText(QStringLiteral("month")), QStringLiteral("/ month"));
}

TEST_F(ButtonStyles, StoreFillPurchasedWinsThenInactiveThenTheAccent)
{
    // All the expected colours are resolved in the host's appearance, the same one `env()` passes
    // to `look`.
    const ColorAppearance a = env().appearance();
    const QColor accent = Color::controlAccent().resolve(a);
    const QColor deep = Color::controlAccent(SystemEffect::deepPressed).resolve(a);
    const QColor gray = DynamicColor::named(QStringLiteral("systemGrayColor")).resolve(a);
    const QColor lightGray = Color::Semantic::lightGray().resolve(a);
    // The cases follow one order of precedence: purchased gives light gray whatever the state;
    // otherwise an inactive window gives system gray even when pressed; otherwise pressing gives
    // the deep-pressed accent; otherwise the plain accent.
    const struct
    {
        bool purchased;
        ControlActiveState state;
        bool pressed;
        QColor fill;
    } cases[] = {
        {true, ControlActiveState::inactive, true, lightGray},
        {true, ControlActiveState::key, false, lightGray},
        {false, ControlActiveState::inactive, true, gray},
        {false, ControlActiveState::key, false, accent},
        {false, ControlActiveState::active, true, deep},
    };
    for (const auto &c : cases) {
        ControlEnvironment e = env();
        e.activeState = c.state;
        Store::Options o;
        o.isPurchased = c.purchased;
        Store::State pressedState;
        pressedState.isDown = c.pressed;
        const Store::Look l = Store::look(e, o, pressedState);
        EXPECT_EQ(l.fill, c.fill);
        // Pressing halves the content's opacity even when purchased, but the content drops by 0.5
        // only when pressed and not purchased.
        EXPECT_EQ(l.contentOpacity, c.pressed ? 0.5 : 1.0);
        // The purchased line does not move when pressed.
        EXPECT_EQ(l.contentOffsetY, c.pressed && !c.purchased ? 0.5 : 0.0);
    }
    // Inactive: no glow either.
    EXPECT_EQ(Round::glowTarget(
                  [&] {
                      // The lambda is called in place to build an inactive copy of the environment
                      // inside the call.
                      ControlEnvironment e = env();
                      e.activeState = ControlActiveState::inactive;
                      return e;
                  }(),
                  true),
        0.0);
}

TEST_F(ButtonStyles, StoreOutlineOpacitiesByScheme)
{
    // The stroke colour must be registered under its name, or the alphas below mean nothing, hence
    // the fatal assertion.
    const auto definition = colorDefinition(QString::fromLatin1(Store::kStrokeColorName));
    ASSERT_TRUE(definition);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        ControlEnvironment::setColorScheme(&host, scheme);
        // The look carries three stroke colours. The light scheme gives them alphas 0.06, 0.06 and
        // 0.18, and the dark scheme gives 0.18, 0.18 and 0.06, each within 0.005.
        const Store::Look l = Store::look(env(), {}, {});
        const std::array<double, 3> expected = scheme == ColorScheme::light
            ? std::array {0.06, 0.06, 0.18}
            : std::array {0.18, 0.18, 0.06};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(l.stroke[std::size_t(i)].alphaF(), expected[std::size_t(i)], 0.005);
    }
}

TEST_F(ButtonStyles, StoreSuffixTrailingAfterASlashBottomBelowPurchasedShowsTheCheckAndText)
{
    const QFont font = Round::labelFont(ControlSize::regular);
    // The suffix is drawn at normal weight in the label's family and size, so its width is
    // measured with this copy.
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    // The label's own advance is rounded up by itself before the suffix is added.
    const double label = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Buy"));

    StyledButton trailing(QStringLiteral("Buy"), &host);
    trailing.setButtonStyle(std::make_unique<Store>(
        animator, false, QStringLiteral("month"), Store::SuffixPosition::trailing, false));
    const double suffix = QFontMetricsF(regular).horizontalAdvance(QStringLiteral("/ month"));
    // Width = ⌈label⌉ + ⌈4 + suffix⌉ + 2 × 13 regular horizontal padding + both outsets, to within
    // 1. The 4 is the gap before "/ month".
    EXPECT_NEAR(trailing.sizeHint().width(),
        std::ceil(label) + std::ceil(4 + suffix) + 2 * 13 + 2 * Store::kOutset, 1);

    StyledButton none(QStringLiteral("Buy"), &host);
    none.setButtonStyle(std::make_unique<Store>(
        animator, false, std::nullopt, Store::SuffixPosition::trailing, false));
    // With no suffix, the hint loses the whole second term, gap included.
    EXPECT_NEAR(none.sizeHint().width(), std::ceil(label) + 2 * 13 + 2 * Store::kOutset, 1);

    StyledButton bottom(QStringLiteral("Buy"), &host);
    bottom.setButtonStyle(std::make_unique<Store>(
        animator, false, QStringLiteral("month"), Store::SuffixPosition::bottom, false));
    QFont caption = AppStyle::baseFont(AppStyle::BaseFont::caption);
    // A bottom suffix stacks a caption line under the label, overlapping it by 2: ⌈label height⌉ −
    // 2 + ⌈caption height⌉ + 2 × 5 bottom padding + outsets.
    EXPECT_NEAR(bottom.sizeHint().height(),
        std::ceil(QFontMetricsF(font).height()) - 2 + std::ceil(QFontMetricsF(caption).height())
            + 2 * 5 + 2 * Store::kOutset,
        1);

    StyledButton purchased(QStringLiteral("Buy"), &host);
    purchased.setButtonStyle(std::make_unique<Store>(
        animator, true, QStringLiteral("month"), Store::SuffixPosition::trailing, true));
    // The check below expects the English text of the common table.
    const QString text = localized(QStringLiteral("purchased"), Lindra::LocalizationTable::common);
    EXPECT_EQ(text, QStringLiteral("Purchased"));
    // Once purchased, the suffix is dropped and the content becomes the check symbol, a 2-point
    // gap and "Purchased", rounded up as one sum.
    EXPECT_NEAR(purchased.sizeHint().width(),
        std::ceil(StyledButton::symbolSide(font, ImageScale::medium) + 2
            + QFontMetricsF(font).horizontalAdvance(text))
            + 2 * 13 + 2 * Store::kOutset,
        1);
}

TEST_F(ButtonStyles, ShinePhaseRestsSweepsAndRestarts)
{
    // The sweep lasts 1.1 s on an ease-in-out curve, and the phase runs from −1 up to 0 across it.
    const auto ease = platform::Animation::easeInOut(1.1);
    // Each 2.7-second cycle rests at −1 for 1.6 s, then sweeps for 1.1 s. At 2.15 s the sweep is
    // 0.55 s in; at 2.69 it is 1.09 s in. At 2.7 the next cycle starts at rest, and 4.6 is 0.3 s
    // into its sweep. Negative and NaN times rest.
    const struct
    {
        double t, p;
    } cases[] = {
        {0, -1},
        {1.0, -1},
        {1.6, -1},
        {1.6 + 0.55, -1 + ease.progress(0.55)},
        {2.69, -1 + ease.progress(1.09)},
        {2.7, -1}, // the next pass rests again
        {2.7 + 1.6 + 0.3, -1 + ease.progress(0.3)},
        {-1, -1},
        {std::nan(""), -1},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(Store::shinePhase(c.t), c.p, 1e-9) << c.t;

    // Both ends of the phase range, −1 and 0, give an empty trim, so nothing is stroked at rest or
    // at the sweep's end; −0.5 gives the stretch from 0.5 to 0.75.
    EXPECT_TRUE(Store::shineTrim(-1).isEmpty());
    EXPECT_EQ(Store::shineTrim(-0.5), (Store::Trim {0.5, 0.75}));
    EXPECT_TRUE(Store::shineTrim(0).isEmpty());
}

TEST_F(ButtonStyles, TrimmedKeepsTheStretchBetweenFractionsOfTheLength)
{
    // Two 100-long segments make a 200-long path, so fractions 0.25 and 0.75 are the points 50 and
    // 150 along it: (50, 0) and (100, 50), with 100 between them.
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    line.lineTo(100, 100);
    const QPainterPath half = Store::trimmed(line, 0.25, 0.75);
    EXPECT_NEAR(half.length(), 100, 1e-6);
    EXPECT_EQ(half.pointAtPercent(0), QPointF(50, 0));
    EXPECT_EQ(half.pointAtPercent(1), QPointF(100, 50));
    // A start past the end of the path leaves nothing.
    EXPECT_TRUE(Store::trimmed(line, 1, 1.5).isEmpty());
    const QPainterPath ring = Store::capsule(QRectF(0, 0, 100, 30));
    // Trimming a capsule from 0 to 1 keeps its whole length, within half a point for its curved
    // ends.
    EXPECT_NEAR(Store::trimmed(ring, 0, 1).length(), ring.length(), 0.5);
}

TEST_F(ButtonStyles, ShineTicksOnlyDuringItsSweepWhileShown)
{
    auto owned = std::make_unique<Store>(
        animator, true, std::nullopt, Store::SuffixPosition::trailing, false);
    Store *style = owned.get();
    Shown shown(QStringLiteral("Buy"), std::move(owned));
    // Before the window is shown, no timer is even scheduled, so advancing the clock does nothing.
    time.advance(5); // not shown yet: nothing runs
    EXPECT_FALSE(animator.isTicking());
    EXPECT_EQ(time.pendingCount(), 0u);

    shown.show();
    // The cycle starts counting when the button is shown, so one second in it is still resting:
    // one timer waits for the sweep and no frames run.
    time.advance(1.0);
    EXPECT_FALSE(animator.isTicking()); // resting: one wake-up, no frames
    EXPECT_EQ(style->currentShinePhase(), -1);
    // 2.1 s after showing, the sweep is 0.5 s in, and the animator ticks each frame.
    time.advance(0.6 + 0.5);
    EXPECT_TRUE(animator.isTicking());
    EXPECT_NEAR(style->currentShinePhase(), Store::shinePhase(2.1), 1e-9);
    EXPECT_GT(style->currentShinePhase(), -1);
    // At 2.8 s the sweep is over; ticking stops and the phase is back at −1.
    time.advance(0.7); // past the sweep's end
    EXPECT_FALSE(animator.isTicking());
    EXPECT_EQ(style->currentShinePhase(), -1);
    // At 4.6 s the second cycle is 0.3 s into its sweep, so ticking resumes without any prompting.
    time.advance(1.6 + 0.2); // the next pass
    EXPECT_TRUE(animator.isTicking());

    // Hiding resets the phase at once, and stops ticking both now and later.
    shown.window.hide();
    EXPECT_EQ(style->currentShinePhase(), -1);
    time.advance(0.1);
    EXPECT_FALSE(animator.isTicking());
    time.advance(10);
    EXPECT_FALSE(animator.isTicking());
}

TEST_F(ButtonStyles, NoShineWhenPurchasedReducedOrOff)
{
    // Each case blocks the shine for one reason: purchased, reduce motion, or the attention flag
    // off.
    const struct
    {
        const char *what;
        bool attention, purchased, reduce;
    } cases[] = {
        {"purchased", true, true, false},
        {"reduce motion", true, false, true},
        {"off", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto owned = std::make_unique<Store>(
            animator, c.attention, std::nullopt, Store::SuffixPosition::trailing, c.purchased);
        Store *style = owned.get();
        Shown shown(QStringLiteral("Buy"), std::move(owned));
        // Reduce motion is set before showing, so no sweep ever starts.
        ControlEnvironment::setReduceMotion(&shown.window, c.reduce);
        shown.show();
        time.advance(2.0);
        EXPECT_FALSE(animator.isTicking());
        EXPECT_EQ(style->currentShinePhase(), -1);
        // Even with a state whose last value is −0.5, which `shineTrim` turns into a visible
        // stretch, the look has no shine for any of these options.
        EXPECT_FALSE(
            Store::look(shown.button->environment(), style->options(), {false, false, {}, 0, -0.5})
                .hasShine);
    }
    // Reduce motion switched on mid-sweep stops it.
    auto owned = std::make_unique<Store>(
        animator, true, std::nullopt, Store::SuffixPosition::trailing, false);
    Shown shown(QStringLiteral("Buy"), std::move(owned));
    shown.show();
    // At 2.0 s the sweep is 0.4 s in and ticking.
    time.advance(2.0);
    EXPECT_TRUE(animator.isTicking());
    ControlEnvironment::setReduceMotion(&shown.window, true);
    // Reduce motion stops the sweep within a tenth of a second and removes the offset tracker as
    // well.
    time.advance(0.1);
    EXPECT_FALSE(animator.isTicking());
    EXPECT_EQ(shown.button->offsetTracker(), nullptr);
}

TEST_F(ButtonStyles, StoreGlowOnlyWhereTheButtonTakesClicks)
{
    auto owned = std::make_unique<Store>(
        animator, false, std::nullopt, Store::SuffixPosition::trailing, false);
    Store *style = owned.get();
    Shown shown(QStringLiteral("Buy"), std::move(owned));
    // Counts `clicked` signals, to show that clicks in the outset are ignored too.
    int clicks = 0;
    QObject::connect(shown.button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    shown.show();
    ASSERT_NE(shown.button->offsetTracker(), nullptr);
    const QSizeF size = shown.button->frameRect().size();
    // The widget must be wider than its frame, or the probe points two points outside the frame
    // would fall off the widget altogether.
    ASSERT_GT(shown.button->rect().width(), size.width()); // there is an outset

    // In the outset on every side: no glow, and a click there does nothing either.
    const QPointF outset[] = {{-2, size.height() / 2}, {size.width() + 2, size.height() / 2},
        {size.width() / 2, -2}, {size.width() / 2, size.height() + 2}};
    // Two points outside the frame on each side, still inside the widget: no hover, no glow after
    // a full second, no click.
    for (const QPointF at : outset) {
        shown.move(at);
        time.advance(1);
        EXPECT_FALSE(style->mouseOver()) << at.x() << "," << at.y();
        EXPECT_EQ(style->glowOpacity(), 0.0);
        // `mouseClick` takes widget coordinates, so the frame offset is added back.
        const QPoint inButton = (at + shown.button->frameRect().topLeft()).toPoint();
        QTest::mouseClick(shown.button, Qt::LeftButton, Qt::NoModifier, inButton);
        EXPECT_EQ(clicks, 0);
    }

    // On the frame: the glow.
    shown.move({10, 5});
    // A full second finishes the glow fade.
    time.advance(1);
    EXPECT_TRUE(style->mouseOver());
    EXPECT_EQ(style->glowOpacity(), 1.0);
    // Leaving the frame clears `mouseOver` without any time passing.
    shown.move({-2, 5});
    EXPECT_FALSE(style->mouseOver());
}

// --- Pixel probes -------------------------------------------------------------------------

// A point of the fill well away from the label, and the label's darkest/brightest pixel.
struct Probe
{
    // The colour at a point chosen to lie on the fill, away from the label.
    QColor fill;
    int labelInk; // summed difference of the label area from the fill
};

// Samples a band half the frame's width and 6 high, centred on the frame, and adds up every
// channel's distance from the fill. For a 100×30 frame at (0, 0), that is 50×6 from (25, 12).
// Pixels equal to the fill add nothing, so the sum falls when the label fades toward the fill.
Probe probe(QImage image, const QRectF &frame, QPoint fillAt)
{
    Probe p;
    p.fill = image.pixelColor(fillAt);
    p.labelInk = 0;
    // `toAlignedRect` rounds outward, so fractional frames still cover whole pixels, and the loops
    // below include both edges.
    const QRect centre
        = QRectF(frame.center() - QPointF(frame.width() / 4, 3), QSizeF(frame.width() / 2, 6))
              .toAlignedRect();
    for (int y = centre.top(); y <= centre.bottom(); ++y)
        for (int x = centre.left(); x <= centre.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            p.labelInk += std::abs(c.red() - p.fill.red()) + std::abs(c.green() - p.fill.green())
                + std::abs(c.blue() - p.fill.blue()) + std::abs(c.alpha() - p.fill.alpha());
        }
    return p;
}

// Round and store dim only their content when pressed; the inspector lowers its whole opacity to
// 0.54, fill included.
TEST_F(ButtonStyles, PressingDimsTheLabelOnlyForRoundAndStoreButTheWholeInspectorButton)
{
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<ButtonStyle>()> make;
        // True only where pressing lowers the fill's alpha along with the label.
        bool dimsFill;
        QPoint fillAt; // relative to the frame
        // The inspector uses "ii", short enough that the fill point (3, 12) stays clear of the
        // label.
        QString text = QStringLiteral("MMMM");
    };
    const Case cases[] = {
        {"round", [&] { return std::make_unique<Round>(animator); }, false, {8, 4}},
        {"store",
            [&] {
                return std::make_unique<Store>(
                    animator, false, std::nullopt, Store::SuffixPosition::trailing, false);
            },
            false, {14, 4}},
        {"inspector",
            [&] {
                return std::make_unique<Inspector>(DynamicColor::controlAccent(),
                    Inspector::InspectorButtonWidth::regular, Position::all);
            },
            true, {3, 12}, QStringLiteral("ii")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StyledButton button(c.text, &host);
        button.setButtonStyle(c.make());
        // The probes are rendered without showing the button, at its hinted size.
        button.resize(button.sizeHint());
        const QRectF frame = button.frameRect();
        const QPoint at = c.fillAt + frame.topLeft().toPoint();
        const Probe up = probe(render(button), frame, at);
        button.setDown(true);
        const Probe down = probe(render(button), frame, at);
        // The inspector's fill alpha drops to about 0.54 of its value, within 2. The round fill
        // must not change. The store fill is checked separately, since it changes colour when
        // pressed.
        if (c.dimsFill) {
            EXPECT_NEAR(down.fill.alpha(), up.fill.alpha() * 0.54, 2);
        } else if (std::string(c.what) == "round") {
            EXPECT_TRUE(near(down.fill, up.fill, 1));
        }
        // Pressing must cut the label's contrast below 75% without erasing it.
        EXPECT_LT(down.labelInk, up.labelInk * 0.75);
        EXPECT_GT(down.labelInk, 0);
    }
}

TEST_F(ButtonStyles, StorePressedKeepsItsFillTheDeepPressedAccent)
{
    StyledButton button(QStringLiteral("MMMM"), &host);
    button.setButtonStyle(std::make_unique<Store>(
        animator, false, std::nullopt, Store::SuffixPosition::trailing, false));
    button.resize(button.sizeHint());
    // Five points in from the left edge, halfway down, is a point of the fill.
    const QPoint at
        = (button.frameRect().topLeft() + QPointF(5, button.frameRect().height() / 2)).toPoint();
    const ColorAppearance a = env().appearance();
    // The sheen is clear halfway down: the fill shows as it is, fully opaque.
    EXPECT_TRUE(near(render(button).pixelColor(at), Color::controlAccent().resolve(a), 6));
    button.setDown(true);
    // Pressed, the same pixel shows the deep-pressed accent, within 6, rather than a dimmed fill.
    EXPECT_TRUE(near(render(button).pixelColor(at),
        Color::controlAccent(SystemEffect::deepPressed).resolve(a), 6));
}

TEST_F(ButtonStyles, GlowBrightensUnderThePointerAndIsAbsentWithReduceMotion)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        auto owned = std::make_unique<Round>(animator);
        Shown shown(QStringLiteral("Glow glow"), std::move(owned));
        // A dark scheme makes the glow's alpha gain stand out, since the round fill's alpha is low
        // there.
        ControlEnvironment::setColorScheme(&shown.window, ColorScheme::dark);
        ControlEnvironment::setReduceMotion(&shown.window, reduce);
        shown.show();
        const QRectF frame = shown.button->frameRect();
        // The pointer at the centre puts the glow's centre at (42, 42) of the frame, below its
        // lower edge for a button this high: the lower part lights up, the top much less.
        ASSERT_GT(frame.width(), 50);
        // The frame must be wider than 50 so x = 42 lies inside it; both probes sit at that x, 3
        // points in from the bottom and from the top.
        const QPoint low = (frame.topLeft() + QPointF(42, frame.height() - 3)).toPoint();
        const QPoint top = (frame.topLeft() + QPointF(42, 3)).toPoint();
        const QImage before = render(*shown.button);
        // Pointing at the centre gives the offset (0, 0), so the glow's centre is (42, 42) in the
        // frame.
        shown.move(QPointF(frame.width() / 2, frame.height() / 2));
        // A full second finishes the fade.
        time.advance(1);
        const QImage after = render(*shown.button);
        auto lift = [&](QPoint at) {
            return after.pixelColor(at).alpha() - before.pixelColor(at).alpha();
        };
        // With reduce motion the render must not change at all, pixel for pixel.
        if (reduce) {
            EXPECT_EQ(after, before);
        } else {
            // The lower probe must gain more than 40 in alpha, and at least 10 more than the top
            // one.
            EXPECT_GT(lift(low), 40);
            EXPECT_GT(lift(low), lift(top) + 10);
        }
    }
}

TEST_F(ButtonStyles, ContactSheet)
{
    kestrintest::ContactSheet light(QStringLiteral("controls-buttons-light.png"), 5);
    kestrintest::ContactSheet dark(QStringLiteral("controls-buttons-dark.png"), 5);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        kestrintest::ContactSheet &sheet = scheme == ColorScheme::light ? light : dark;
        ControlEnvironment::setColorScheme(&host, scheme);
        // Keeps each cell alive until this scheme's pass ends. Deleting a child that `host` also
        // holds is fine, because Qt unparents a widget when it is deleted.
        std::vector<std::unique_ptr<QWidget>> keep;
        auto add = [&](const QString &label, QWidget *w) {
            sheet.add(label, *w);
            keep.emplace_back(w);
        };
        // A holder per cell pins the size; the button sits in it with room for the outset.
        auto cell = [&](ControlSize size, const QString &text, std::unique_ptr<ButtonStyle> style,
                        const std::function<void(StyledButton &)> &setUp = {}) {
            // Created under the host so it picks up the scheme; the size is set on the holder so
            // the button inherits it.
            auto *holder = new QWidget(&host);
            ControlEnvironment::setControlSize(holder, size);
            auto *button = new StyledButton(text, holder);
            button->setButtonStyle(std::move(style));
            // Sized before `setUp` runs, so pressing or disabling cannot change a cell's size. The
            // 4-point margin on each side leaves room for the outset.
            button->resize(button->sizeHint());
            button->move(4, 4);
            if (setUp)
                setUp(*button);
            holder->resize(button->size() + QSize(8, 8));
            return holder;
        };
        // Extra large is labelled "other", since the size tables treat it as regular.
        const std::pair<ControlSize, const char *> sizes[] = {{ControlSize::mini, "mini"},
            {ControlSize::small, "small"}, {ControlSize::regular, "regular"},
            {ControlSize::large, "large"}, {ControlSize::extraLarge, "other"}};

        // Round: every size, then positions, then states.
        for (const auto &[size, name] : sizes)
            add(QStringLiteral("round %1").arg(QLatin1String(name)),
                cell(size, QStringLiteral("Share"),
                    std::make_unique<Round>(animator, QStringLiteral("square.and.arrow.up"))));
        for (const auto &[position, name] :
            {std::pair {Position::none, "none"}, std::pair {Position::leading, "leading"},
                std::pair {Position::trailing, "trailing"}})
            add(QStringLiteral("round %1").arg(QLatin1String(name)),
                cell(ControlSize::regular, QStringLiteral("Segment"),
                    std::make_unique<Round>(animator, std::nullopt, position)));
        add(QStringLiteral("round pressed"),
            cell(ControlSize::regular, QStringLiteral("Pressed"), std::make_unique<Round>(animator),
                [](StyledButton &b) { b.setDown(true); }));
        {
            // Glow: the pointer a little left of centre.
            auto *holder = new QWidget;
            // A top-level window does not inherit from the host, so its scheme and active state
            // are set here directly.
            ControlEnvironment::setColorScheme(holder, scheme);
            ControlEnvironment::setActiveState(holder, ControlActiveState::key);
            auto *button = new StyledButton(QStringLiteral("Glowing"), holder);
            auto style = std::make_unique<Round>(animator, QStringLiteral("star.fill"));
            Round *round = style.get();
            button->setButtonStyle(std::move(style));
            button->resize(button->sizeHint());
            button->move(4, 4);
            holder->resize(button->size() + QSize(8, 8));
            holder->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(holder));
            // (20, 10) from the button's top-left, in the holder's coordinates.
            const QPointF at = QPointF(button->pos()) + QPointF(20, 10);
            QMouseEvent e(QEvent::MouseMove, at, holder->mapToGlobal(at), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(holder->windowHandle(), &e);
            time.advance(1);
            // The fade has finished before the cell is captured.
            EXPECT_EQ(round->glowOpacity(), 1.0);
            add(QStringLiteral("round glow"), holder);
        }

        // Inspector: widths, segments, states.
        const DynamicColor accent = DynamicColor::controlAccent();
        const std::pair<Inspector::InspectorButtonWidth, const char *> widths[]
            = {{Inspector::InspectorButtonWidth::tiny, "tiny"},
                {Inspector::InspectorButtonWidth::small, "small"},
                {Inspector::InspectorButtonWidth::regular, "regular"},
                {Inspector::InspectorButtonWidth::infinite, "infinite"}};
        for (const auto &[width, name] : widths)
            add(QStringLiteral("inspector %1").arg(QLatin1String(name)), [&, width = width] {
                auto *holder = cell(ControlSize::regular,
                    width == Inspector::InspectorButtonWidth::infinite ? QStringLiteral("Align")
                                                                       : QString(),
                    std::make_unique<Inspector>(accent, width, Position::all));
                auto *b = holder->findChild<StyledButton *>();
                // Fixed widths get a "plus" symbol and no text, since their width ignores the
                // label; the infinite width gets "Align" to size itself by.
                if (width != Inspector::InspectorButtonWidth::infinite)
                    b->setSymbol(Image::systemSymbol(QStringLiteral("plus")));
                return holder;
            }());
        {
            // Two segments side by side.
            auto *holder = new QWidget(&host);
            // Each segment is placed 1 point after the last. After both, `x` is 4 + both widths +
            // 2, and adding 3 leaves a 4-point right margin to match the left one.
            int x = 4;
            for (const auto position : {Position::leading, Position::trailing}) {
                auto *b = new StyledButton(QString(),
                    Image::systemSymbol(position == Position::leading ? QStringLiteral("minus")
                                                                      : QStringLiteral("plus")),
                    holder);
                b->setButtonStyle(std::make_unique<Inspector>(
                    accent, Inspector::InspectorButtonWidth::regular, position));
                b->resize(b->sizeHint());
                b->move(x, 4);
                x += b->width() + 1;
            }
            holder->resize(x + 3, 32);
            add(QStringLiteral("inspector segments"), holder);
        }
        const struct
        {
            const char *name;
            bool hover, pressed, enabled;
        } states[] = {{"hovered", true, false, true}, {"pressed", false, true, true},
            {"hovered pressed", true, true, true}, {"disabled", false, false, false}};
        // Each state is set up in a fixed order: enabled first, then hover, then pressed. With the
        // button disabled, the Enter leaves hover off, since `hoveringAfter` needs it enabled.
        for (const auto &s : states)
            add(QStringLiteral("inspector %1").arg(QLatin1String(s.name)),
                cell(ControlSize::regular, QStringLiteral("Inspect"),
                    std::make_unique<Inspector>(
                        accent, Inspector::InspectorButtonWidth::infinite, Position::all),
                    [&](StyledButton &b) {
                        b.setEnabled(s.enabled);
                        if (s.hover)
                            sendEnterLeave(b, true);
                        b.setDown(s.pressed);
                    }));

        // Store: sizes, suffixes, purchased, pressed, inactive, shine.
        for (const auto &[size, name] : sizes)
            add(QStringLiteral("store %1").arg(QLatin1String(name)),
                cell(size, QStringLiteral("$4.99"),
                    std::make_unique<Store>(animator, false, QStringLiteral("month"),
                        Store::SuffixPosition::trailing, false)));
        // A two-word bottom suffix makes the stacked height show.
        add(QStringLiteral("store bottom suffix"),
            cell(ControlSize::regular, QStringLiteral("$29.99"),
                std::make_unique<Store>(animator, false, QStringLiteral("per year"),
                    Store::SuffixPosition::bottom, false)));
        add(QStringLiteral("store no suffix"),
            cell(ControlSize::regular, QStringLiteral("Buy now"),
                std::make_unique<Store>(
                    animator, false, std::nullopt, Store::SuffixPosition::trailing, false)));
        add(QStringLiteral("store purchased"),
            cell(ControlSize::regular, QStringLiteral("$4.99"),
                std::make_unique<Store>(animator, true, QStringLiteral("month"),
                    Store::SuffixPosition::trailing, true)));
        add(QStringLiteral("store pressed"),
            cell(ControlSize::regular, QStringLiteral("$4.99"),
                std::make_unique<Store>(
                    animator, false, std::nullopt, Store::SuffixPosition::trailing, false),
                [](StyledButton &b) { b.setDown(true); }));
        {
            auto *holder = cell(ControlSize::regular, QStringLiteral("$4.99"),
                std::make_unique<Store>(
                    animator, false, std::nullopt, Store::SuffixPosition::trailing, false));
            // Set after the cell is built; the button follows the holder's active state, which
            // shows the gray fill.
            ControlEnvironment::setActiveState(holder, ControlActiveState::inactive);
            add(QStringLiteral("store inactive"), holder);
        }
        for (const double at : {1.6 + 0.35, 1.6 + 0.55, 1.6 + 0.8}) {
            // The shine mid-sweep, in a window of its own.
            auto *holder = new QWidget;
            // Each shine cell has its own top-level window, so its cycle starts when it is shown,
            // and advancing by `at` lands 0.35, 0.55 and 0.8 s into the sweep.
            ControlEnvironment::setColorScheme(holder, scheme);
            ControlEnvironment::setActiveState(holder, ControlActiveState::key);
            auto *button = new StyledButton(QStringLiteral("Unlock all"), holder);
            button->setButtonStyle(std::make_unique<Store>(
                animator, true, std::nullopt, Store::SuffixPosition::trailing, false));
            button->resize(button->sizeHint());
            button->move(4, 4);
            holder->resize(button->size() + QSize(8, 8));
            holder->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(holder));
            time.advance(at);
            // The label shows the phase the frame was drawn at, with two decimals.
            add(QStringLiteral("store shine p %1").arg(Store::shinePhase(at), 0, 'f', 2), holder);
            // Hiding stops this sweep so it does not keep ticking through later cells.
            holder->hide();
        }

        // The rename sheet, as opened and with its field cleared.
        for (const bool cleared : {false, true}) {
            // The callback does nothing: the sheet is only drawn, never confirmed.
            auto *sheetView = new MacRenameSheet(QStringLiteral("Rename layout"),
                QStringLiteral("Desk"), QStringLiteral("Layout name"), [](const QString &) {});
            // A top-level sheet gets the scheme set on itself.
            ControlEnvironment::setColorScheme(sheetView, scheme);
            if (scheme == ColorScheme::dark) {
                // The application installs a dark palette with the dark scheme; stand in for it.
                QPalette p = sheetView->palette();
                p.setColor(QPalette::Window, QColor(40, 40, 42));
                p.setColor(QPalette::WindowText, QColor(235, 235, 235));
                p.setColor(QPalette::Base, QColor(30, 30, 30));
                p.setColor(QPalette::Text, QColor(235, 235, 235));
                p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
                p.setColor(QPalette::Button, QColor(60, 60, 62));
                p.setColor(QPalette::ButtonText, QColor(235, 235, 235));
                sheetView->setPalette(p);
            }
            sheetView->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sheetView));
            // Clearing after showing captures the empty field as the sheet would show it.
            if (cleared)
                sheetView->textField()->clear();
            add(cleared ? QStringLiteral("rename sheet, empty") : QStringLiteral("rename sheet"),
                sheetView);
            sheetView->hide();
        }
    }
    // `save` returns each written path, and loading it back checks that a valid image landed
    // there.
    const QString lightPath = light.save();
    const QString darkPath = dark.save();
    EXPECT_FALSE(QImage(lightPath).isNull());
    EXPECT_FALSE(QImage(darkPath).isNull());
}

} // namespace
