/*
 * Tests the modal sheet's bars and backgrounds: the title bar and bottom bar, each a 52-high
 * material plus a 1-pixel divider, the bottom bar's spacing and control size, the depth each
 * material takes in light and dark schemes, and the content background's dot pattern. Layout is
 * read from child geometry after the host is shown. Colours are read from rendered pixels and
 * compared with each material's own background colour. Switching the host's scheme is expected to
 * update all four widgets' materials, and the item background's white veil, in place.
 */
#include "ControlsFixture.h"

#include "Kestrin/controls/MacModalBottomBar.h"
#include "Kestrin/controls/MacModalContentBackground.h"
#include "Kestrin/controls/MacModalTitleBar.h"
#include "Kestrin/windows/Divider.h"
#include "Kestrin/windows/ImagePattern.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>

using namespace kestrin;
using kestrintest::near;
using DepthStyle = VisualEffectView::DepthStyle;
using DepthLevel = VisualEffectView::DepthLevel;
using BlendingMode = VisualEffectView::BlendingMode;

namespace {

class SheetBars : public kestrintest::ControlsTest
{
protected:
    // A 20-high widget of the given width; when created with a null parent, the bar is expected to
    // reparent it.
    static QWidget *fixed(int width, QWidget *parent)
    {
        auto *w = new QWidget(parent);
        w->setFixedSize(width, 20);
        return w;
    }
    // Uses EXPECT rather than ASSERT so that both the style and the level are reported.
    static void expectDepth(const VisualEffectView *view, DepthStyle style, DepthLevel level)
    {
        EXPECT_EQ(view->depthStyle(), style);
        EXPECT_EQ(view->depthLevel(), level);
    }
};

TEST_F(SheetBars, TitleBarIs52HighWithTheDividerBelowAndNoLabelForAnEmptyTitle)
{
    // An empty title.
    MacModalTitleBar bar(QString(), BlendingMode::withinWindow, &host);
    bar.resize(300, bar.sizeHint().height());
    host.show();
    // An empty title creates no QLabel, and titleLabel() returns null.
    EXPECT_TRUE(bar.findChildren<QLabel *>().isEmpty());
    EXPECT_EQ(bar.titleLabel(), nullptr);
    // 52 rows of material over a 1-pixel divider at y 52.
    EXPECT_EQ(bar.height(), 53);
    EXPECT_EQ(bar.material()->geometry(), QRect(0, 0, 300, 52));
    EXPECT_EQ(bar.divider()->geometry(), QRect(0, 52, 300, 1));
    EXPECT_EQ(bar.material()->blendingMode(), BlendingMode::withinWindow);
    EXPECT_EQ(bar.material()->material(), VisualEffectView::Material::headerView);
}

TEST_F(SheetBars, TitleIsShownVerbatimInBoldAndCentred)
{
    // Contains markup tags and an ampersand; plain text format shows them literally, with no
    // markup or mnemonic.
    const QString title = QStringLiteral("<b>Rename</b> &Item");
    MacModalTitleBar bar(title, BlendingMode::behindWindow, &host);
    bar.resize(400, bar.height());
    host.show();
    ASSERT_NE(bar.titleLabel(), nullptr);
    EXPECT_EQ(bar.titleLabel()->text(), title);
    EXPECT_EQ(bar.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar.titleLabel()->font().weight(), QFont::Bold);
    // Centred at x 200 of 400 and at y 26, the middle of the 52-high material rather than of the
    // 53-high bar.
    EXPECT_NEAR(bar.titleLabel()->geometry().center().x(), 200, 1);
    EXPECT_NEAR(bar.titleLabel()->geometry().center().y(), 26, 1);
    EXPECT_EQ(bar.material()->blendingMode(), BlendingMode::behindWindow);
}

TEST_F(SheetBars, BottomBarSpacesItsControls8ApartAnd12FromTheSidesAtTheLargeSize)
{
    // Expanding horizontally, so it takes all the width left after the fixed controls and the
    // gaps.
    auto *grow = new QWidget;
    grow->setMinimumHeight(20);
    grow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *cancel = fixed(70, nullptr);
    auto *ok = fixed(80, nullptr);
    MacModalBottomBar bar({grow, cancel, ok}, &host);
    bar.resize(400, bar.height());
    host.show();
    // In the bottom bar the divider is on top at y 0, with the material below from y 1.
    EXPECT_EQ(bar.height(), 53);
    EXPECT_EQ(bar.divider()->geometry(), QRect(0, 0, 400, 1));
    EXPECT_EQ(bar.material()->geometry(), QRect(0, 1, 400, 52));
    EXPECT_EQ(bar.material()->blendingMode(), BlendingMode::behindWindow);
    // At 400 wide: grow starts at 12, the gaps are 8 and ok ends at 388, so grow is 400 − 24 − 70
    // − 80 − 16 = 210 wide.
    EXPECT_EQ(grow->x(), 12);
    EXPECT_EQ(cancel->x(), grow->geometry().right() + 1 + 8);
    EXPECT_EQ(ok->x(), cancel->geometry().right() + 1 + 8);
    EXPECT_EQ(ok->geometry().right() + 1, 400 - 12);
    // Centred in the bar below the divider.
    EXPECT_EQ(ok->y(), 1 + (52 - 20) / 2);
    for (QWidget *w : {grow, cancel, ok}) {
        EXPECT_EQ(w->parentWidget(), &bar);
        // Each control is reparented to the bar and sees the large control size, while the host
        // keeps regular, so the size applies only below the bar.
        EXPECT_EQ(ControlEnvironment::of(w).controlSize(), ControlSize::large);
    }
    EXPECT_EQ(ControlEnvironment::of(&host).controlSize(), ControlSize::regular);
}

TEST_F(SheetBars, BottomBarCentresControlsThatDoNotStretch)
{
    auto *a = fixed(60, nullptr);
    auto *b = fixed(60, nullptr);
    MacModalBottomBar bar({a, b}, &host);
    bar.resize(300, bar.height());
    host.show();
    // Two 60-wide controls with an 8 gap span 128 of 300; equal margins put a at 86 and b's right
    // edge at 214, so a's x ≈ 300 − 214.
    EXPECT_EQ(b->x(), a->geometry().right() + 1 + 8);
    EXPECT_NEAR(a->x(), 300 - (b->geometry().right() + 1), 1);
}

TEST_F(SheetBars, SchemeSwitchLightensBothBarsAndDropsTheItemBackgroundsWhiteLayer)
{
    MacModalTitleBar title(QStringLiteral("Title"), BlendingMode::withinWindow, &host);
    MacModalBottomBar bottom({fixed(40, nullptr)}, &host);
    MacModalContentBackground content(&host);
    MacModalContentItemBackground item(&host);
    // All four widgets get the same size.
    for (QWidget *w : std::initializer_list<QWidget *> {&title, &bottom, &content, &item})
        w->resize(120, 60);

    // In the light scheme the bars are neutral at neutral level, and content and item are darken
    // at primary1.
    expectDepth(title.material(), DepthStyle::neutral, DepthLevel::neutral);
    expectDepth(bottom.material(), DepthStyle::neutral, DepthLevel::neutral);
    expectDepth(content.material(), DepthStyle::darken, DepthLevel::primary1);
    expectDepth(item.material(), DepthStyle::darken, DepthLevel::primary1);
    // The white veil is shown in the light scheme.
    EXPECT_FALSE(item.lightVeil()->isHidden());
    const QColor lightItem = render(item).pixelColor(60, 30);
    const QColor lightContent = render(content).pixelColor(60, 30);
    // White at 0.18 over the darkened material.
    const QColor material = item.material()->backgroundColor(false);
    // With opaque material, white at 0.18 gives channel × 0.82 + 0.18; for example, 0.5 becomes
    // 0.59.
    EXPECT_TRUE(near(lightItem,
        QColor::fromRgbF(float(material.redF() * 0.82 + 0.18),
            float(material.greenF() * 0.82 + 0.18), float(material.blueF() * 0.82 + 0.18)),
        2));
    EXPECT_TRUE(near(render(title).pixelColor(5, 5), title.material()->backgroundColor(false), 1));

    ControlEnvironment::setColorScheme(&host, ColorScheme::dark);
    // In the dark scheme the bars become lighten at primary1, content and item stay darken at
    // primary1, and the veil is hidden.
    expectDepth(title.material(), DepthStyle::lighten, DepthLevel::primary1);
    expectDepth(bottom.material(), DepthStyle::lighten, DepthLevel::primary1);
    expectDepth(content.material(), DepthStyle::darken, DepthLevel::primary1);
    expectDepth(item.material(), DepthStyle::darken, DepthLevel::primary1);
    EXPECT_TRUE(item.lightVeil()->isHidden());
    // The materials are drawn in the scheme their surroundings show, not the desktop's.
    for (const VisualEffectView *m :
        {title.material(), bottom.material(), content.material(), item.material()}) {
        EXPECT_EQ(m->inheritedDark(), std::optional<bool>(true));
    }
    const QColor darkBar = render(title).pixelColor(5, 5);
    EXPECT_TRUE(near(darkBar, title.material()->backgroundColor(true), 1));
    // Both backgrounds render darker than their light-scheme pixels.
    EXPECT_LT(render(item).pixelColor(60, 30).lightness(), lightItem.lightness());
    EXPECT_LT(render(content).pixelColor(60, 30).lightness(), lightContent.lightness());

    // Back in light, neutral depth and the veil return, and the item's pixel matches the first
    // light render exactly.
    ControlEnvironment::setColorScheme(&host, ColorScheme::light);
    expectDepth(title.material(), DepthStyle::neutral, DepthLevel::neutral);
    EXPECT_FALSE(item.lightVeil()->isHidden());
    EXPECT_TRUE(near(render(item).pixelColor(60, 30), lightItem, 0));
}

TEST_F(SheetBars, ContentBackgroundLaysAFaintDotPatternOverTheMaterial)
{
    MacModalContentBackground content(&host);
    // The dot pattern is drawn through a QGraphicsOpacityEffect at 0.06.
    EXPECT_EQ(content.pattern()->pattern(), Image::Pattern::dots3Opaque);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(content.pattern()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.06);
    content.resize(90, 50);
    host.show();
    // After showing, both the pattern and the material fill the whole widget.
    EXPECT_EQ(content.pattern()->geometry(), content.rect());
    EXPECT_EQ(content.material()->geometry(), content.rect());
    EXPECT_EQ(content.material()->blendingMode(), BlendingMode::withinWindow);
    EXPECT_EQ(content.material()->material(), VisualEffectView::Material::contentBackground);
}

} // namespace
