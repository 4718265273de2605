// Views built once follow the desktop when it switches its appearance or accessibility settings.
#include "SwitchingDesktop.h"

#include "Kestrin/foundation/BackgroundLevelColor.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/windows/ContentBox.h"
#include "Kestrin/windows/HelpButton.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "Kestrin/windows/VisualEffectView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// Each case writes both keys into a store installed for colour appearance and reads current(): a
// stored boolean true turns a switch on, while an empty value, false, the string "true" and the
// integer 1 all leave it off.
TEST(ViewEnvironment, CurrentReadsTheDesktopsAccessibilitySwitches)
{
    const QString motion = QLatin1String(platform::DesktopSettingsProvider::kReduceMotionKey);
    const QString contrast = QLatin1String(platform::DesktopSettingsProvider::kIncreaseContrastKey);
    struct Case
    {
        const char *name;
        QVariant reduceMotion;
        QVariant increaseContrast;
        bool expectReduceMotion;
        bool expectIncreased;
    };
    const Case cases[] = {
        {"desktop silent", QVariant(), QVariant(), false, false},
        {"reduce motion", QVariant(true), QVariant(), true, false},
        {"increased contrast", QVariant(), QVariant(true), false, true},
        {"both", QVariant(true), QVariant(true), true, true},
        {"both off", QVariant(false), QVariant(false), false, false},
        {"not a switch", QVariant(QStringLiteral("true")), QVariant(qint64(1)), false, false},
    };
    // A local store; installing it makes current() read from it until nullptr is installed at the
    // end.
    platform::UserDefaults defaults;
    ColorAppearance::installDefaults(&defaults);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are rewritten on each pass, so a value from an earlier case never leaks into a
        // later one; an empty QVariant stands for a key that is not set.
        defaults.setGlobalValue(motion, c.reduceMotion);
        defaults.setGlobalValue(contrast, c.increaseContrast);
        const ViewEnvironment e = ViewEnvironment::current();
        EXPECT_EQ(e.reduceMotion, c.expectReduceMotion);
        EXPECT_EQ(e.isIncreasedContrast(), c.expectIncreased);
        // Control size does not come from the desktop, so it stays regular whatever the switches
        // say.
        EXPECT_EQ(e.controlSize, ControlSize::regular);
    }
    // The store is a local of this test, so it must be uninstalled before it goes out of scope.
    ColorAppearance::installDefaults(nullptr);
    // Without a store nothing is on.
    EXPECT_EQ(ViewEnvironment::current(), ViewEnvironment {});
}

TEST(ViewEnvironment, FollowsTheProvidersStoreAndKeepsTheControlSize)
{
    // A desktop the test switches by calling set(); the empty environment right after construction
    // shows it starts with everything off.
    kestrintest::SwitchingDesktop desktop;
    EXPECT_EQ(ViewEnvironment::current(), ViewEnvironment {});
    // The arguments are dark, increased contrast and reduce motion in that order, as the three
    // checks below show.
    desktop.set(true, true, true);
    const ViewEnvironment now = ViewEnvironment::current();
    EXPECT_TRUE(now.isDark());
    EXPECT_TRUE(now.isIncreasedContrast());
    EXPECT_TRUE(now.reduceMotion);

    ViewEnvironment small;
    small.controlSize = ControlSize::small;
    // followingDesktop takes the desktop's appearance and switches but keeps the control size this
    // environment already had.
    const ViewEnvironment followed = small.followingDesktop();
    EXPECT_EQ(followed.controlSize, ControlSize::small);
    EXPECT_TRUE(followed.isDark());
    EXPECT_TRUE(followed.reduceMotion);
}

TEST(DesktopAppearance, OpenBoxButtonAndMaterialRepaintInTheNewAppearance)
{
    kestrintest::SwitchingDesktop desktop;
    // The views are built before any switch, so the later checks show them following the desktop
    // without being rebuilt.
    ContentBox box(7, std::nullopt, BackgroundLevelColor::secondary, true, nullptr);
    box.resize(80, 50);
    HelpButton help([] {});
    VisualEffectView material(VisualEffectView::BlendingMode::withinWindow,
        VisualEffectView::Material::underPageBackground, std::nullopt, std::nullopt,
        VisualEffectView::DepthStyle::neutral, VisualEffectView::DepthLevel::neutral);
    material.resize(20, 20);
    for (QWidget *w : {static_cast<QWidget *>(&box), static_cast<QWidget *>(&help),
             static_cast<QWidget *>(&material)})
        w->show();

    // Expected box colour: the secondary background level resolved under the current appearance
    // with only its dark flag forced.
    const auto fill = [](bool dark) {
        ColorAppearance a = ColorAppearance::current();
        a.dark = dark;
        return BackgroundLevelColorInfo::color(BackgroundLevelColor::secondary).resolve(a).rgb();
    };
    // A point 4 px left of and 4 px below the circle's centre; its light colour is kept to compare
    // after the switch.
    const QPoint helpCentre = help.circleRect().center().toPoint() + QPoint(-4, 4);
    const QRgb helpLight = help.grab().toImage().pixel(helpCentre);
    ASSERT_EQ(box.grab().toImage().pixel(40, 25), fill(false));
    // If light and dark gave the same fill, the check after the switch would prove nothing, so the
    // test stops here instead.
    ASSERT_NE(fill(false), fill(true));

    // Dark and increased contrast; grab renders each widget again, so the sampled pixels show what
    // it now draws.
    desktop.set(true, true);
    EXPECT_TRUE(box.environment().isDark());
    EXPECT_TRUE(box.environment().isIncreasedContrast());
    EXPECT_EQ(box.grab().toImage().pixel(40, 25), fill(true));
    EXPECT_TRUE(help.environment().isDark());
    EXPECT_NE(help.grab().toImage().pixel(helpCentre), helpLight);
    EXPECT_EQ(material.grab().toImage().pixel(10, 10),
        VisualEffectView::materialColor(VisualEffectView::Material::underPageBackground, true)
            .rgb());

    // Back to light, and reduce motion now keeps the box still under the pointer.
    desktop.set(false, false, true);
    EXPECT_EQ(box.grab().toImage().pixel(40, 25), fill(false));
    // hoverChanged is called directly rather than by a pointer event; with reduce motion on, the
    // box does not enter its hover state.
    box.hoverChanged(true);
    EXPECT_FALSE(box.isHovering());
}

TEST(DesktopAppearance, AButtonsControlSizeSurvivesADesktopChange)
{
    kestrintest::SwitchingDesktop desktop;
    HelpButton help([] {});
    ViewEnvironment large;
    large.controlSize = ControlSize::large;
    // Large controls set by hand; the desktop change that follows must leave this size in place.
    help.setEnvironment(large);
    desktop.set(true);
    EXPECT_EQ(help.environment().controlSize, ControlSize::large);
    // The width checked is 27 for the button at large size plus the outset on each side.
    EXPECT_EQ(help.width(), 27 + 2 * HelpButton::kOutset);
}

TEST(ContentBox, BoxMarginsLeaveRoomForTheShadowInsideTheWidget)
{
    // A default environment, with every switch off, is given to the box and reused for the free
    // paint below.
    ContentBox box(7, std::nullopt, BackgroundLevelColor::secondary, true, nullptr);
    ViewEnvironment environment;
    box.setEnvironment(environment);
    const QMargins room = ContentBox::shadowRoom();
    // The shadow reaches further below (it is shifted down) than above.
    EXPECT_GT(room.bottom(), room.top());
    EXPECT_GE(room.left(), 2);
    EXPECT_EQ(room.left(), room.right());

    box.resize(100, 60);
    // With margins equal to the shadow room, the box rect is the widget shrunk by that room: for
    // 100 by 60 it sits at (left, top) and is 100 − left − right wide and 60 − top − bottom high.
    box.setBoxMargins(room);
    EXPECT_EQ(box.boxRect(),
        QRectF(room.left(), room.top(), 100 - room.left() - room.right(),
            60 - room.top() - room.bottom()));
    box.hoverChanged(true); // the stronger shadow
    const QImage image = box.grab().toImage();
    // One pixel below the box's bottom edge, inside the bottom room, where only shadow can be
    // drawn.
    const int belowBox = 60 - room.bottom() + 1;
    EXPECT_GT(image.pixelColor(50, belowBox).alpha(), 0) << "shadow under the box";
    EXPECT_GT(image.pixelColor(room.left() - 1, 30).alpha(), 0) << "shadow beside the box";

    // Drawn with room to spare, nothing of the hovered box lies beyond the room.
    QImage canvas(140, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // The box sits 20 px in from every side of the 140 by 100 canvas, so paint spilling past the
    // room but within those 20 px would be seen.
    const QRect drawn(20, 20, 100, 60);
    {
        QPainter painter(&canvas);
        // The hovered box's current style is passed in, so the stronger shadow is the one
        // measured.
        ContentBox::paint(painter, QRectF(drawn), 7, std::nullopt, BackgroundLevelColor::secondary,
            box.currentStyle(), environment);
    }
    const QRect allowed = drawn.marginsAdded(room);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (!allowed.contains(x, y)) {
                // ASSERT stops at the first stray pixel and reports its coordinates instead of one
                // failure per pixel.
                ASSERT_EQ(qAlpha(canvas.pixel(x, y)), 0) << x << "," << y;
            }
        }
    }
}

} // namespace
