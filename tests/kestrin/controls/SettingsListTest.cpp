/*
 * Tests the settings list's painted parts: the row background's stripe and selection fill, the
 * badge's colours, font and elision, the outset stroke, the rounded background and the
 * header/footer material. It then tests the mono-width labels that agree on one width through a
 * shared SharedWidth object. Fill and look rules are checked as tables against static functions,
 * and each widget is rendered to confirm it paints what its rule returns. Mono labels measure only
 * once shown, raise the shared width but never lower it, and read unusable widths as zero.
 */
#include "ControlsFixture.h"

#include "Kestrin/controls/MacListItemBadgeView.h"
#include "Kestrin/controls/MacSettingsListBackground.h"
#include "Kestrin/controls/MacSettingsListHeaderFooterBackground.h"
#include "Kestrin/controls/MacSettingsListItemBackground.h"
#include "Kestrin/controls/MacSettingsListStroke.h"
#include "Kestrin/controls/MonoWidthControlLabel.h"
#include "Kestrin/foundation/Color.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

using namespace kestrin;
using kestrintest::near;

namespace {

// light() reads the host's appearance, which is the light scheme unless a test switches it.
class SettingsList : public kestrintest::ControlsTest
{
protected:
    ColorAppearance light() const { return ControlEnvironment::of(&host).appearance(); }
    // Source-over blend of top onto bottom with an opaque result: each channel is top × a + bottom
    // × (1 − a). For example, black at 0.3 over a 0.8 channel gives 0.56.
    static QColor over(QColor top, QColor bottom)
    {
        const double a = top.alphaF();
        return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
            float(top.greenF() * a + bottom.greenF() * (1 - a)),
            float(top.blueF() * a + bottom.blueF() * (1 - a)), 1);
    }
};

TEST_F(SettingsList, ItemBackgroundStripesByIndexAndFollowsTheSelection)
{
    // The default-constructed DynamicColor stands for no fill; unselected odd rows expect it.
    const DynamicColor stripe = Color::Semantic::alternatingContentBackgroundColor1();
    const DynamicColor clear;
    const DynamicColor selected = Color::Semantic::selectedContentBackgroundColor();
    const DynamicColor quiet = Color::Semantic::unemphasizedSelectedContentBackgroundColor();
    // Each row gives the index, whether the row is selected, the window state and the expected
    // fill.
    const struct
    {
        std::optional<int> index;
        bool isSelected;
        ControlActiveState state;
        DynamicColor fill;
    } cases[] = {
        {0, false, ControlActiveState::key, stripe},
        {1, false, ControlActiveState::key, clear},
        {2, false, ControlActiveState::key, stripe},
        {3, false, ControlActiveState::key, clear},
        {4, false, ControlActiveState::key, stripe},
        {5, false, ControlActiveState::inactive, clear},
        // The remainder keeps the sign: −1 % 2 is −1, not 1.
        {-1, false, ControlActiveState::key, stripe},
        {-4, false, ControlActiveState::key, stripe},
        {std::numeric_limits<int>::min(), false, ControlActiveState::key, stripe},
        {std::nullopt, false, ControlActiveState::key, stripe},
        // A selected row ignores its index.
        {1, true, ControlActiveState::key, selected},
        {2, true, ControlActiveState::active, selected},
        {std::nullopt, true, ControlActiveState::key, selected},
        {1, true, ControlActiveState::inactive, quiet},
        {std::nullopt, true, ControlActiveState::inactive, quiet},
    };
    // Only an index whose remainder is exactly 1 stays clear. Even values, negatives such as −1
    // and −4, INT_MIN (whose % 2 is 0 without overflow) and a missing index all stripe. The window
    // state matters only for selected rows: key and active give the selected colour, inactive the
    // unemphasized one.
    for (const auto &c : cases) {
        // A missing index prints as 999, which no case uses.
        EXPECT_EQ(MacSettingsListItemBackground::fill(c.index, c.isSelected, c.state), c.fill)
            << c.index.value_or(999) << " selected " << c.isSelected << " state " << int(c.state);
    }

    // The widget paints what the table says, in its window's state.
    MacSettingsListItemBackground row(0, true, &host);
    // Row 0, selected, in the active host paints the selected colour at its centre.
    row.resize(60, 20);
    EXPECT_TRUE(near(render(row).pixelColor(30, 10), selected.resolve(light())));
    // Switching the host to inactive repaints with the unemphasized colour without any call on the
    // row itself.
    ControlEnvironment::setActiveState(&host, ControlActiveState::inactive);
    EXPECT_TRUE(near(render(row).pixelColor(30, 10), quiet.resolve(light())));
    row.setIsSelected(false);
    row.setIndex(3);
    // Index 3 unselected is an odd row, so nothing is painted and the centre pixel is fully
    // transparent.
    EXPECT_EQ(render(row).pixelColor(30, 10).alpha(), 0);
}

TEST_F(SettingsList, BadgeTurnsWhiteOnlyOnASelectedRowOfAnActiveWindow)
{
    // Resolved in the light appearance, the base for every row except a selected one in a key or
    // active window.
    const QColor reading = Color::Semantic::readingTextPrimary().resolve(light());
    const QColor white(Qt::white);
    const struct
    {
        bool isSelected;
        ControlActiveState state;
        QColor base;
        double text, plate;
    } cases[] = {
        {true, ControlActiveState::key, white, 0.78, 0.18},
        {true, ControlActiveState::active, white, 0.78, 0.18},
        // Inactive: the reading colour, at the selected opacities.
        {true, ControlActiveState::inactive, reading, 0.78, 0.18},
        {false, ControlActiveState::key, reading, 0.64, 0.1},
        {false, ControlActiveState::inactive, reading, 0.64, 0.1},
    };
    // Each row gives the base colour and the factors that multiply its alpha for text and plate.
    // Selected rows use 0.78 and 0.18 in any state, unselected ones 0.64 and 0.1. For example,
    // opaque white gives text alpha ≈ 199 and plate alpha ≈ 46.
    for (const auto &c : cases) {
        const auto l = MacListItemBadgeView::look(c.isSelected, c.state, light());
        EXPECT_EQ(l.base, c.base) << c.isSelected << int(c.state);
        QColor text = c.base, plate = c.base;
        text.setAlphaF(float(c.base.alphaF() * c.text));
        plate.setAlphaF(float(c.base.alphaF() * c.plate));
        // The tolerance of 1 absorbs rounding from setAlphaF.
        EXPECT_TRUE(near(l.text, text, 1)) << c.isSelected << int(c.state);
        EXPECT_TRUE(near(l.plate, plate, 1)) << c.isSelected << int(c.state);
    }
}

TEST_F(SettingsList, BadgeKeepsOneLineAndElidesWhenNarrow)
{
    const QString title = QStringLiteral("A rather long badge title that will not fit");
    MacListItemBadgeView badge(title, false, &host);
    // The font must be small caps at medium weight, with letter spacing 0.1 within one storage
    // step.
    const QFont f = MacListItemBadgeView::font();
    EXPECT_EQ(f.capitalization(), QFont::SmallCaps);
    EXPECT_EQ(f.weight(), QFont::Medium);
    EXPECT_NEAR(f.letterSpacing(), 0.1, 1.0 / 64); // kept in 1/64 steps

    const QSize natural = badge.sizeHint();
    const double lineHeight = QFontMetricsF(f).height();
    // The height is the line height plus 3, rounded up, plus one more pixel; for example, a 13.2
    // line height gives ceil(16.2) + 1 = 18.
    EXPECT_EQ(natural.height(), int(std::ceil(lineHeight + 1 + 2)) + 1);
    badge.resize(natural);
    EXPECT_EQ(badge.displayedTitle(), title);
    // A third of the natural width forces elision: the title is shortened and ends with U+2026,
    // while the height hint stays unchanged because the text keeps to one line.
    badge.resize(natural.width() / 3, natural.height());
    const QString shown = badge.displayedTitle();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), title.size());
    EXPECT_EQ(badge.sizeHint().height(), natural.height());

    // The plate starts half a point down: the first row is only half covered.
    MacListItemBadgeView small(QStringLiteral("new"), false, &host);
    small.resize(small.sizeHint());
    const QImage image = render(small);
    const int mid = image.width() / 2;
    // In the mid-width column the top row is only partly covered, so its alpha is below that of
    // the second row.
    const int top = image.pixelColor(mid, 0).alpha(), below = image.pixelColor(mid, 1).alpha();
    EXPECT_GT(below, 0);
    EXPECT_LT(top, below);
}

TEST_F(SettingsList, StrokeDrawsItsOuterHalfOutsideTheFrame)
{
    const QRect frame(0, 0, 100, 40);
    // The 8 is passed as it stands.
    MacSettingsListStroke stroke(8, &host);
    // geometryFor grows the frame by one pixel on each side: 100×40 becomes 102×42, with the frame
    // at (1, 1) inside the widget.
    stroke.setGeometry(MacSettingsListStroke::geometryFor(frame));
    EXPECT_EQ(stroke.size(), QSize(102, 42));
    EXPECT_EQ(stroke.frame(), QRectF(1, 1, 100, 40));
    const QPen pen = MacSettingsListStroke::pen(Qt::black);
    // A 1-wide pen centred on the frame edge puts half its width outside, drawn with flat caps and
    // miter joins.
    EXPECT_EQ(pen.widthF(), 1.0);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);

    const QImage image = render(stroke);
    const int line = MacSettingsListStroke::strokeColor().resolve(light()).alpha();
    // The line straddles the frame's top edge at y = 1: half in row 0, half in row 1.
    for (const QPoint p :
        {QPoint(51, 0), QPoint(51, 1), QPoint(0, 21), QPoint(101, 21), QPoint(51, 41)}) {
        // Each point lies on one side of an edge and gets half the line's alpha, within 4: (51, 0)
        // and (51, 1) straddle the top, (0, 21) and (101, 21) lie outside the sides, and (51, 41)
        // lies outside the bottom.
        EXPECT_NEAR(image.pixelColor(p).alpha(), line / 2, 4) << p.x() << "," << p.y();
    }
    // Row 2 and the centre are inside the frame and stay clear, since the stroke paints no fill.
    EXPECT_EQ(image.pixelColor(51, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(51, 20).alpha(), 0);
    // The corners are rounded: nothing in the outset's corner pixel.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST_F(SettingsList, BackgroundIsCutToItsCorners)
{
    MacSettingsListBackground background(6, &host);
    background.resize(80, 40);
    const QImage image = render(background);
    // (0, 0) falls in the cut corner, while (40, 0) on the top edge is fully painted, so only the
    // corners are cut away.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(near(
        image.pixelColor(40, 20), MacSettingsListBackground::backgroundColor().resolve(light())));
    EXPECT_TRUE(near(
        image.pixelColor(40, 0), MacSettingsListBackground::backgroundColor().resolve(light())));
}

TEST_F(SettingsList, HeaderFooterBackgroundIsTheMaterialDarkenedOnlyInTheDarkScheme)
{
    MacSettingsListHeaderFooterBackground background(&host);
    background.resize(40, 20);
    using Material = VisualEffectView::Material;
    // In the light scheme the widget shows the plain header material.
    EXPECT_TRUE(near(render(background).pixelColor(20, 10),
        VisualEffectView::materialColor(Material::headerView, false), 1));
    // In the dark scheme the expected pixel is black at 0.3 composited over the dark material
    // using over().
    ControlEnvironment::setColorScheme(&host, ColorScheme::dark);
    EXPECT_TRUE(near(render(background).pixelColor(20, 10),
        over(QColor::fromRgbF(0, 0, 0, 0.3f),
            VisualEffectView::materialColor(Material::headerView, true)),
        1));
}

// Builds mono-width labels owned by host, centred unless an alignment is given.
class MonoLabels : public kestrintest::ControlsTest
{
protected:
    MonoWidthControlLabel *label(
        const QString &text, SharedWidth *width, Qt::Alignment alignment = Qt::AlignCenter)
    {
        return new MonoWidthControlLabel(text, width, alignment, &host);
    }
};

TEST_F(MonoLabels, LabelsShareTheWidthOfTheWidestText)
{
    // A default SharedWidth reads 0.
    SharedWidth width;
    auto *nine = label(QStringLiteral("9"), &width, Qt::AlignRight | Qt::AlignVCenter);
    auto *hundred = label(QStringLiteral("100"), &width);
    EXPECT_EQ(width.value(), 0); // nothing is measured before it is shown
    // Showing triggers measurement; each label raises the shared width to its text's width, so the
    // wider "100" wins whichever label measures first.
    host.show();
    const double expected = MonoWidthControlLabel::measuredWidth(QStringLiteral("100"));
    EXPECT_GT(expected, MonoWidthControlLabel::measuredWidth(QStringLiteral("9")));
    EXPECT_DOUBLE_EQ(width.value(), expected);
    // Both frames take the shared width, not their own text's width.
    EXPECT_DOUBLE_EQ(nine->frameWidth(), expected);
    EXPECT_DOUBLE_EQ(hundred->frameWidth(), expected);
    // The size hint rounds the fractional width up.
    EXPECT_EQ(nine->sizeHint().width(), int(std::ceil(expected)));

    // The short text sits where its alignment puts it in the wider frame.
    nine->resize(nine->sizeHint());
    const QImage image = render(*nine);
    // Scans columns left to right and stops at the first column with any ink; image.width() means
    // none was found.
    int firstInk = image.width();
    for (int x = 0; x < image.width() && firstInk == image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).alpha() > 0) {
                firstInk = x;
                break;
            }
    // The right-aligned "9" in a frame sized for "100" starts its ink beyond the first third of
    // the width.
    EXPECT_GT(firstInk, image.width() / 3);
}

TEST_F(MonoLabels, TheSharedWidthOnlyGrows)
{
    SharedWidth width;
    // Counts emissions of changed.
    QSignalSpy changes(&width, &SharedWidth::changed);
    auto *value = label(QStringLiteral("88"), &width);
    host.show();
    const double two = MonoWidthControlLabel::measuredWidth(QStringLiteral("88"));
    EXPECT_DOUBLE_EQ(width.value(), two);
    // A single emission comes from the first measurement.
    EXPECT_EQ(changes.count(), 1);

    // Shorter text leaves the shared width where it is.
    value->setStringValue(QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(width.value(), two);
    // A shown label whose text grows measures again, so the text is never cut.
    value->setStringValue(QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(width.value(), MonoWidthControlLabel::measuredWidth(QStringLiteral("1000")));
    // Growth emits a second change, and the frame follows the new width.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_DOUBLE_EQ(value->frameWidth(), width.value());
}

TEST_F(MonoLabels, AWiderSharedWidthIsNotWritten)
{
    // A preset 500 is wider than "100" measures, so showing writes nothing and emits nothing, and
    // the hint takes the 500.
    SharedWidth width(500);
    QSignalSpy changes(&width, &SharedWidth::changed);
    auto *value = label(QStringLiteral("100"), &width);
    host.show();
    EXPECT_EQ(width.value(), 500);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(value->sizeHint().width(), 500);
}

TEST_F(MonoLabels, UnusableWidthsCountAsZeroAndTheWidthMayGoFirst)
{
    // NaN, negative and infinite values read as 0 when constructed, raiseTo reports no change for
    // them, and setValue with them after 4 leaves 0 rather than 4.
    for (const double bad : {std::nan(""), -3.0, std::numeric_limits<double>::infinity()}) {
        SharedWidth width(bad);
        EXPECT_EQ(width.value(), 0) << bad;
        EXPECT_FALSE(width.raiseTo(bad)) << bad;
        width.setValue(4);
        width.setValue(bad);
        EXPECT_EQ(width.value(), 0) << bad;
    }
    // The width is destroyed while the label still holds its pointer; after a text change the
    // label reports frame width 0, and the final render only has to complete.
    auto width = std::make_unique<SharedWidth>(0);
    auto *value = label(QStringLiteral("42"), width.get());
    width.reset();
    host.show();
    value->setStringValue(QStringLiteral("4242"));
    EXPECT_EQ(value->frameWidth(), 0);
    value->resize(30, 16);
    render(*value);
}

} // namespace
