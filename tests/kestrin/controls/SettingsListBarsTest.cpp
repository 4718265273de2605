/*
 * Checks the settings-list bar pieces: the header and footer button style's colours and opacities
 * for each scheme, hover and press, how hover follows the window's active state, the rendered
 * dimming of a pressed button, and the top and bottom bar wrappers' layout, corner cutting,
 * divider, style hand-down and title elision. The pure style functions look and hovering are
 * checked against tables first. The same rules are then confirmed on real buttons, driven by
 * synthetic enter and leave events and rendered images. Widgets are parented to the fixture's
 * host, whose colour scheme and active state the tests switch.
 */
#include "ControlsFixture.h"

#include "Kestrin/controls/MacListHeaderFooterButtonStyle.h"
#include "Kestrin/controls/MacSettingsListBottomBarWrapper.h"
#include "Kestrin/controls/MacSettingsListTopBarWrapper.h"
#include "Kestrin/controls/StyledButton.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/windows/Divider.h"

#include <QEnterEvent>
#include <QHBoxLayout>

#include <cmath>

using namespace kestrin;
using kestrintest::near;
using Style = MacListHeaderFooterButtonStyle;

namespace {

// Fixture with helpers that drive hover by hand and build buttons carrying the bar style.
class SettingsListBars : public kestrintest::ControlsTest
{
protected:
    // Read afresh on each call, so it reflects any scheme or active state the test has just set on
    // the host.
    ControlEnvironment env() const { return ControlEnvironment::of(&host); }
    static void enter(QWidget &w)
    {
        // Sends an enter at (2, 2) in local, window and screen coordinates straight to the widget,
        // so hover changes without a real pointer or a shown window.
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(&w, &e);
    }
    static void leave(QWidget &w)
    {
        // A plain Leave event carries no position; the button only needs to learn that the pointer
        // is gone.
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &e);
    }
    StyledButton *barButton(const QString &text)
    {
        // Parented to host so the fixture owns and deletes it, and resized to its size hint so
        // renders use the natural size.
        auto *b = new StyledButton(text, &host);
        b->setButtonStyle(std::make_unique<Style>(2, 2, 2, 2));
        b->resize(b->sizeHint());
        return b;
    }
    static const Style &styleOf(const StyledButton &b)
    {
        // A dynamic_cast to a reference throws std::bad_cast if the style has another type, so a
        // wrong style fails the test instead of yielding null.
        return dynamic_cast<const Style &>(b.buttonStyle());
    }
};

TEST_F(SettingsListBars, BarButtonLook)
{
    // Each row gives the expected look: the glow and highlight factors multiply the label's alpha,
    // and opacity applies to the whole button. In every row accent equals hovering, so the label
    // takes the accent only under the pointer and the secondary colour otherwise.
    const struct
    {
        ColorScheme scheme;
        bool hovering, pressed;
        bool accent;
        double glow, highlight, opacity;
    } cases[] = {
        {ColorScheme::light, false, false, false, 0, 0, 0.8},
        {ColorScheme::light, true, false, true, 0.24, 0.14, 1.0},
        {ColorScheme::dark, true, false, true, 0.24, 0.1, 1.0},
        {ColorScheme::dark, false, false, false, 0, 0, 0.8},
        // Pressed dims to 0.64 whether or not the pointer is over it.
        {ColorScheme::light, true, true, true, 0.24, 0.14, 0.64},
        {ColorScheme::light, false, true, false, 0, 0, 0.64},
        {ColorScheme::dark, false, true, false, 0, 0, 0.64},
    };
    for (const auto &c : cases) {
        ControlEnvironment::setColorScheme(&host, c.scheme);
        const ControlEnvironment e = env();
        const QColor accent = Color::controlAccent().resolve(e.appearance());
        const QColor secondary = ViewEnvironment::secondaryColor(c.scheme);
        const QColor label = c.accent ? accent : secondary;
        const auto l = Style::look(c.hovering, c.pressed, e);
        // Labels each failure with the scheme's integer value and the flags, since schemes repeat
        // across rows.
        const std::string what = std::to_string(int(c.scheme)) + (c.hovering ? " hover" : "")
            + (c.pressed ? " pressed" : "");
        EXPECT_EQ(l.label, label) << what;
        // Worked through the light hover row: glow alpha is the accent's alpha × 0.24 and
        // highlight alpha is × 0.14, while dark uses 0.1 for the highlight. Opacity is 0.8 idle,
        // 1.0 hovered and 0.64 pressed.
        EXPECT_NEAR(l.glow.alphaF(), label.alphaF() * c.glow, 0.01) << what;
        EXPECT_EQ(l.glow.rgb(), label.rgb()) << what;
        EXPECT_NEAR(l.highlight.alphaF(), label.alphaF() * c.highlight, 0.01) << what;
        // The highlight's colour is compared only when hovering; unhovered rows expect zero
        // highlight alpha, so their colour does not matter.
        if (c.hovering) {
            EXPECT_EQ(l.highlight.rgb(), accent.rgb()) << what;
        }
        EXPECT_DOUBLE_EQ(l.opacity, c.opacity) << what;
    }
}

TEST_F(SettingsListBars, BarButtonLightsOnlyInAnActiveWindowAndInactiveClearsOnTheNextEvent)
{
    const struct
    {
        bool inside;
        ControlActiveState state;
        bool lit;
    } cases[] = {
        {true, ControlActiveState::key, true},
        {true, ControlActiveState::active, true},
        {true, ControlActiveState::inactive, false},
        {false, ControlActiveState::key, false},
        {false, ControlActiveState::inactive, false},
    };
    // hovering is true only when the pointer is inside and the state is key or active; outside, or
    // in an inactive window, it never lights.
    for (const auto &c : cases)
        EXPECT_EQ(Style::hovering(c.inside, c.state), c.lit) << c.inside << int(c.state);

    StyledButton *b = barButton(QStringLiteral("Add"));
    enter(*b);
    // The host starts in a state that allows lighting, so the enter lights the button.
    EXPECT_TRUE(styleOf(*b).isHovering());
    // The window goes to the background under the pointer: the highlight stays ...
    ControlEnvironment::setActiveState(&host, ControlActiveState::inactive);
    // Changing the active state alone does not recompute hover; the stored value is only
    // re-evaluated at the next pointer event.
    EXPECT_TRUE(styleOf(*b).isHovering());
    // ... until the next pointer event, which leaves it unlit.
    leave(*b);
    EXPECT_FALSE(styleOf(*b).isHovering());
    enter(*b);
    // Entering again while the window is inactive stays unlit.
    EXPECT_FALSE(styleOf(*b).isHovering());
    // An unlit look in the light scheme the host starts in gives the secondary label at the idle
    // 0.8 opacity.
    const auto l = Style::look(styleOf(*b).isHovering(), false, env());
    EXPECT_EQ(l.label, ViewEnvironment::secondaryColor(ColorScheme::light));
    EXPECT_DOUBLE_EQ(l.opacity, 0.8);
}

TEST_F(SettingsListBars, PressedBarButtonDimsWholeFillIncluded)
{
    StyledButton *b = barButton(QStringLiteral("Remove"));
    // The natural width is the label width at medium scale plus 12, rounded up; for example, a
    // 40.3 wide label gives ceil(52.3) = 53.
    EXPECT_EQ(b->sizeHint().width(),
        int(std::ceil(b->labelSize(Style::labelFont(), ImageScale::medium).width() + 12)));
    enter(*b);
    // Rendered hovered, then again with setDown(true) while still hovered, so only the press
    // differs between the two images.
    const QImage lit = render(*b);
    b->setDown(true);
    const QImage pressed = render(*b);
    // A highlight pixel beside the label, and the label's inkiest pixel.
    const QPoint fill(1, b->height() / 2);
    QPoint ink;
    int darkest = 0;
    // The scan skips 6 pixels at each edge so the highlight is not taken for text; the strict >
    // keeps the first pixel found with the highest alpha.
    for (int x = 6; x < lit.width() - 6; ++x)
        for (int y = 6; y < lit.height() - 6; ++y)
            if (lit.pixelColor(x, y).alpha() > darkest) {
                darkest = lit.pixelColor(x, y).alpha();
                ink = QPoint(x, y);
            }
    // Asserted first: if the fill pixel were transparent, the 0.64 comparison would pass trivially
    // at 0.
    ASSERT_GT(lit.pixelColor(fill).alpha(), 0);
    for (const QPoint p : {fill, ink}) {
        // Highlight and label ink must both scale by the same 0.64, within 3 levels for rounding.
        EXPECT_NEAR(pressed.pixelColor(p).alpha(), lit.pixelColor(p).alpha() * 0.64, 3)
            << p.x() << "," << p.y();
    }
    // The highlight is the accent at 14 %.
    const QColor accent = Color::controlAccent().resolve(env().appearance());
    // 255 × 0.14 ≈ 35.7, so the fill pixel's alpha should sit near 36, which holds when the accent
    // is opaque.
    EXPECT_NEAR(lit.pixelColor(fill).alpha(), 255 * 0.14, 3);
    EXPECT_TRUE(near(lit.pixelColor(fill).rgb(), accent.rgb(), 3));
}

TEST_F(SettingsListBars, WrappersKeepTheirBarsAtTheirEndsAndCutTheOuterCorners)
{
    // Created without a parent; the test expects the wrapper to take the buttons into its layout.
    auto *add = new StyledButton(QStringLiteral("Add"));
    MacSettingsListTopBarWrapper top(QStringLiteral("Displays"), {add}, &host);
    auto *remove = new StyledButton(QStringLiteral("Remove"));
    MacSettingsListBottomBarWrapper bottom({remove}, &host);
    top.resize(200, 100);
    bottom.resize(200, 100);
    host.show();
    // The top bar is 34 high at the top of a 200×100 wrapper; the bottom bar takes the last 34
    // rows, y 66 to 99.
    EXPECT_EQ(top.findChild<QWidget *>(QStringLiteral("bar"))->geometry(), QRect(0, 0, 200, 34));
    EXPECT_EQ(
        bottom.findChild<QWidget *>(QStringLiteral("bar"))->geometry(), QRect(0, 66, 200, 34));
    // The top bar's controls sit at its right end, 11 in.
    EXPECT_EQ(add->mapTo(&top, QPoint(add->width(), 0)).x(), 200 - 11);

    // (0, 0) and (199, 0) are the cut outer corners, and (100, 60) lies in the content area, which
    // the top wrapper leaves unpainted.
    const QImage t = render(top);
    for (const QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(100, 60)})
        EXPECT_EQ(t.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
    // Straight towards the rows: the bar's lower corners are whole, the divider along them.
    for (const QPoint p : {QPoint(0, 20), QPoint(199, 32), QPoint(100, 2)})
        EXPECT_EQ(t.pixelColor(p).alpha(), 255) << p.x() << "," << p.y();
    // The divider lies on its own row, over whatever is behind the bar.
    const int line = Divider::defaultColor(env().appearance()).alpha();
    // Row 33 is the bar's last row; even at columns 0 and 199 it holds exactly the divider's
    // alpha, so the bar itself does not show through there.
    EXPECT_EQ(t.pixelColor(0, 33).alpha(), line);
    EXPECT_EQ(t.pixelColor(199, 33).alpha(), line);

    // Mirror image for the bottom wrapper: the corners at y 99 are cut, the content area above the
    // bar is empty, and the bar's upper corners are whole.
    const QImage b = render(bottom);
    for (const QPoint p : {QPoint(0, 99), QPoint(199, 99), QPoint(100, 40)})
        EXPECT_EQ(b.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(199, 80), QPoint(0, 67), QPoint(0, 90)})
        EXPECT_EQ(b.pixelColor(p).alpha(), 255) << p.x() << "," << p.y();
    // Here the divider lies on the bar's first row, y 66.
    EXPECT_EQ(b.pixelColor(0, 66).alpha(), line);
}

TEST_F(SettingsListBars, BottomBarGivesItsButtonsTheBarLookUnlessTheyHaveTheirOwn)
{
    // plain gets the bar style; own keeps the PlainButtonStyle set before wrapping; nested sits
    // inside a group's layout and still receives the bar style, so hand-down reaches descendants.
    auto *plain = new StyledButton(QStringLiteral("+"));
    auto *own = new StyledButton(QStringLiteral("−"));
    own->setButtonStyle(std::make_unique<PlainButtonStyle>());
    auto *group = new QWidget;
    auto *nested = new StyledButton(QStringLiteral("Edit"), group);
    (new QHBoxLayout(group))->addWidget(nested);
    MacSettingsListBottomBarWrapper bottom({plain, own, group}, &host);
    EXPECT_NE(dynamic_cast<const Style *>(&plain->buttonStyle()), nullptr);
    EXPECT_NE(dynamic_cast<const Style *>(&nested->buttonStyle()), nullptr);
    EXPECT_NE(dynamic_cast<const PlainButtonStyle *>(&own->buttonStyle()), nullptr);
    // The button that had its own style holds no inherited style either.
    EXPECT_FALSE(own->hasInheritedButtonStyle());
    const auto &shape = styleOf(*plain).highlightShape();
    // The highlight shape the wrapper hands out is compared field by field.
    EXPECT_EQ(shape, (DifferentlyRoundedRectangle {2, 2, 2, 2, 0}));
}

TEST_F(SettingsListBars, TopBarTitleStaysOnOneLine)
{
    // Long enough that it cannot fit at 140 pixels in the caption font.
    const QString title = QStringLiteral("A settings list with a very long title indeed");
    MacSettingsListTopBarWrapper top(title, {new StyledButton(QStringLiteral("Edit"))}, &host);
    top.resize(600, 80);
    host.show();
    // At 600 wide the whole title is shown.
    EXPECT_EQ(top.displayedTitle(), title);
    top.resize(140, 80);
    // At 140 wide the title is cut on one line and ends with the ellipsis character U+2026 instead
    // of wrapping.
    EXPECT_TRUE(top.displayedTitle().endsWith(QChar(0x2026)));
    // Only the point size is compared, so family and weight may differ from caption2.
    EXPECT_EQ(MacSettingsListTopBarWrapper::titleFont().pointSizeF(),
        AppStyle::baseFont(AppStyle::BaseFont::caption2).pointSizeF());
}

} // namespace
