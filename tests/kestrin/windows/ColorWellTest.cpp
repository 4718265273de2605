// The colour well bridge on the fake main queue: what reaches the binding, when, and what the
// shared panel offers.
#include "Kestrin/windows/ColorWellRepresentable.h"
#include "Kestrin/windows/CustomColorWell.h"
#include "platform/testing/VirtualTime.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::ColorWellRepresentable;
using kestrin::CustomColorWell;

namespace {

// Fixture whose representable binds a well to the member colour `bound` through a getter and a
// setter, and the setter counts its calls in `writes`, so a test can see exactly when and how
// often a write reaches the binding.
class ColorWellTest : public ::testing::Test
{
protected:
    // Fake clock handed to every coordinator; deferred work runs only when a test calls runPending
    // or advance, so a write can be caught before and after its turn.
    platform::testing::VirtualTime time;
    QColor bound = QColor(10, 20, 30);
    int writes = 0;

    ColorWellRepresentable representable(bool supportsOpacity = true)
    {
        // The getter and setter capture this, so a representable or coordinator made here must not
        // outlive the fixture.
        return ColorWellRepresentable(QStringLiteral("Highlight"),
            {[this] { return bound; },
                [this](const QColor &c) {
                    bound = c;
                    ++writes;
                }},
            supportsOpacity);
    }

    // The panel is shared by all wells, so hiding it after each test keeps one test's active well
    // and panel options from carrying into the next.
    void TearDown() override { CustomColorWell::sharedPanel().hide(); }
};

TEST_F(ColorWellTest, CreatingTheWellWritesNothing)
{
    const auto rep = representable();
    // The coordinator is made first and the view is made from it, so the well's reports go through
    // the coordinator.
    auto coordinator = rep.makeCoordinator(time);
    std::unique_ptr<CustomColorWell> well(rep.makeView(*coordinator));
    EXPECT_TRUE(coordinator->isSubscribed());
    EXPECT_EQ(well->accessibleName(), "Highlight");
    rep.updateView(*well); // shows the bound colour; the report equals the binding
    EXPECT_EQ(well->color(), bound);
    // Advancing the clock lets any deferred write run; no writes shows that the report from the
    // first update was seen as equal to the binding.
    time.advance(1);
    EXPECT_EQ(writes, 0);
}

TEST_F(ColorWellTest, UpdatingWithTheColourTheWellShowsDoesNotSetItAgain)
{
    const auto rep = representable();
    auto coordinator = rep.makeCoordinator(time);
    std::unique_ptr<CustomColorWell> well(rep.makeView(*coordinator));
    rep.updateView(*well);
    // The spy is made after the first update, so only later updates count: one with an unchanged
    // binding emits nothing, one with a new colour emits once.
    QSignalSpy sets(well.get(), &CustomColorWell::colorChanged);
    rep.updateView(*well);
    EXPECT_EQ(sets.count(), 0);
    bound = QColor(200, 100, 0);
    rep.updateView(*well);
    EXPECT_EQ(sets.count(), 1);
    EXPECT_EQ(well->color(), bound);
}

TEST_F(ColorWellTest, APanelColourReachesTheBindingOneTurnLaterOnlyWhenItDiffers)
{
    const auto rep = representable();
    auto coordinator = rep.makeCoordinator(time);
    std::unique_ptr<CustomColorWell> well(rep.makeView(*coordinator));
    rep.updateView(*well);
    // Activating the well attaches it to the shared panel, so the colour changes below are
    // reported through this well.
    well->activate();
    QColorDialog &panel = CustomColorWell::sharedPanel();

    panel.setCurrentColor(bound); // equal to the binding (compared as RGB): nothing is written
    time.runPending();
    EXPECT_EQ(writes, 0);

    const QColor picked(1, 2, 3);
    panel.setCurrentColor(picked);
    EXPECT_EQ(writes, 0); // deferred, even on the main thread
    EXPECT_EQ(well->color(), picked);
    // Running the pending work delivers the single write, after which the binding holds the picked
    // colour.
    time.runPending();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(bound, picked);
}

TEST_F(ColorWellTest, ThePanelOffersOpacityExactlyWhenTheLastActivatedWellAllowsIt)
{
    const auto withOpacity = representable(true);
    const auto without = representable(false);
    // Two coordinators on one clock, both writing to the same `bound`, so the active well decides
    // what a panel change writes.
    auto c1 = withOpacity.makeCoordinator(time);
    auto c2 = without.makeCoordinator(time);
    std::unique_ptr<CustomColorWell> a(withOpacity.makeView(*c1));
    std::unique_ptr<CustomColorWell> b(without.makeView(*c2));
    QColorDialog &panel = CustomColorWell::sharedPanel();
    a->activate();
    EXPECT_TRUE(panel.testOption(QColorDialog::ShowAlphaChannel));
    b->activate();
    EXPECT_FALSE(panel.testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_TRUE(b->isActive());
    EXPECT_FALSE(a->isActive());
    // Without opacity the alpha of a picked colour is dropped.
    panel.setCurrentColor(QColor(50, 60, 70, 90));
    // The write comes through b, the active well without opacity: alpha 90 is dropped and the
    // binding gets 50, 60, 70 fully opaque.
    time.runPending();
    EXPECT_EQ(bound, QColor(50, 60, 70));
    // Reactivating a turns the option back on, so it follows the last activated well rather than
    // keeping its first setting.
    a->activate();
    EXPECT_TRUE(panel.testOption(QColorDialog::ShowAlphaChannel));
}

// Counts the paints a widget receives.
struct PaintCounter : QObject
{
    // Tests reset this just before the action under check, so a positive count means a repaint
    // came after that action.
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint reach the widget, so counting does not change what is
        // drawn.
        return false;
    }
};

// A well that loses the panel repaints without its active frame: when another well, in any
// window, takes the panel, and when the panel hides.
TEST_F(ColorWellTest, TheActiveFrameGoesWhenAnotherWellTakesThePanelOrThePanelHides)
{
    // Two top-level windows, so the check covers a well losing the panel to a well in another
    // window.
    QWidget firstWindow, secondWindow;
    auto *a = new CustomColorWell(QStringLiteral("A"), &firstWindow);
    auto *b = new CustomColorWell(QStringLiteral("B"), &secondWindow);
    for (QWidget *w : {&firstWindow, &secondWindow}) {
        w->resize(80, 40);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    PaintCounter paintsOfA, paintsOfB;
    a->installEventFilter(&paintsOfA);
    b->installEventFilter(&paintsOfB);
    a->activate();
    ASSERT_TRUE(a->isActive());
    // The wait lets the paints from showing and activating finish before the count is reset, so
    // later paints come from the deactivation.
    QTest::qWait(50);

    paintsOfA.paints = 0;
    b->activate();
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return paintsOfA.paints > 0; }, 1000))
        << "the previous well keeps its active frame";

    QTest::qWait(50);
    paintsOfB.paints = 0;
    // The panel is hidden directly, not through a well, and the last active well must still lose
    // its active state.
    CustomColorWell::sharedPanel().hide();
    EXPECT_FALSE(b->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return paintsOfB.paints > 0; }, 1000))
        << "the well keeps its active frame after the panel hides";
}

TEST_F(ColorWellTest, AWellGoneBeforeTheTurnWritesNothingAfterItsCoordinator)
{
    const auto rep = representable();
    auto coordinator = rep.makeCoordinator(time);
    std::unique_ptr<CustomColorWell> well(rep.makeView(*coordinator));
    // Setting a colour on the well queues a write through the coordinator on the fake clock.
    well->setColor(QColor(9, 9, 9));
    coordinator.reset(); // the pending write belonged to the coordinator
    // Running the pending work after the coordinator is gone writes nothing, so the queued write
    // ends with its coordinator.
    time.runPending();
    EXPECT_EQ(writes, 0);
}

} // namespace
