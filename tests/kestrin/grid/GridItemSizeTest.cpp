/*
 * Tests the table of grid item size classes and the controller that keeps the chosen class in user
 * defaults under one integer key. The table runs over raw values -2 to 2: `extraSmall` -2, `small`
 * -1, `regular` 0, `large` 1 and `extraLarge` 2. The controller starts from the stored integer, or
 * from the default it is given when that integer is missing or names no class. A slider value is
 * truncated toward zero to pick a class, and a change of class is emitted inside a spring
 * animation unless reduce motion is set. Each change of class is written back to the key, but
 * constructing the controller writes nothing.
 */
#include "Kestrin/foundation/ColorAppearance.h"
#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/grid/MacGridItemSizeController.h"
#include "platform/BuildInfo.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kestrin;

namespace {

// This is the defaults key under which the controller keeps the selected class's raw value.
constexpr auto kKey = "grid.item.size";

TEST(GridItemSize, TableRowsAndTitles)
{
    EXPECT_EQ(GridItemSizeClasses::gridItemSize(GridItemSizeClass::large),
        (GridItemSize {112, 128, 154, 14, 64}));
    EXPECT_EQ(GridItemSize::extraLarge, (GridItemSize {128, 144, 180, 16, 80}));
    // The table is ordered by raw value starting at -2, so index 0 holds -2 and index 4 holds 2.
    // `fromRaw` must map each row's raw value back to that row's class.
    for (std::size_t i = 0; i < GridItemSizeClasses::kTable.size(); ++i) {
        const auto &e = GridItemSizeClasses::kTable[i];
        EXPECT_EQ(e.rawValue, int(i) - 2);
        EXPECT_EQ(GridItemSizeClasses::fromRaw(e.rawValue), e.sizeClass);
    }
    // These two values lie one past each end of the table, so no class is found for them.
    EXPECT_FALSE(GridItemSizeClasses::fromRaw(3).has_value());
    EXPECT_FALSE(GridItemSizeClasses::fromRaw(-3).has_value());

    // Titles are looked up in the resource bundle under the source tree, so this test needs the
    // build's source directory. The resources are reset to none afterwards, so later tests do not
    // see them.
    setLibraryResourcesForTesting(
        platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
            + QStringLiteral("/Kestrin/Kestrin_Kestrin.bundle")));
    EXPECT_EQ(GridItemSizeClasses::title(GridItemSizeClass::extraSmall), "Extra small");
    for (const auto &e : GridItemSizeClasses::kTable)
        EXPECT_FALSE(GridItemSizeClasses::title(e.sizeClass).contains("___not_localized"));
    setLibraryResourcesForTesting(std::nullopt);
}

TEST(MacGridItemSizeController, StartsFromAStoredIntegerNamingASizeOtherwiseTheDefault)
{
    struct Case
    {
        const char *what;
        QVariant stored;
        GridItemSizeClass expected;
    };
    // Only a stored 64-bit integer that names a class is used. The text "1" and the double 1.0
    // both fall back to the default, even though an integer 1 would select `large`, and 3 is
    // outside the table.
    const Case cases[] = {
        {"stored -2", QVariant(qint64(-2)), GridItemSizeClass::extraSmall},
        {"stored 3", QVariant(qint64(3)), GridItemSizeClass::small},
        {"stored text", QVariant(QStringLiteral("1")), GridItemSizeClass::small},
        {"stored double", QVariant(1.0), GridItemSizeClass::small},
        {"nothing", QVariant(), GridItemSizeClass::small},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults defaults;
        if (c.stored.isValid()) {
            ASSERT_TRUE(defaults.set(kKey, c.stored));
        }
        int changes = 0;
        QObject::connect(&defaults, &platform::UserDefaults::valueChanged, [&] { ++changes; });
        MacGridItemSizeController controller(GridItemSizeClass::small, &defaults);
        EXPECT_EQ(controller.gridItemSize(), c.expected);
        EXPECT_EQ(controller.gridItemSizeSliderRawValue(),
            double(GridItemSizeClasses::rawValue(c.expected)));
        // The stored value is left as it was, compared in its normalized form, and a value that
        // could not be read is not overwritten with the default.
        EXPECT_EQ(changes, 0) << "the initialiser writes nothing";
        EXPECT_EQ(defaults.object(kKey), platform::UserDefaults::normalized(c.stored));
    }
}

// Records each change of the size with whether it came inside an animation.
struct SizeLog
{
    // The constructor captures `controller` by reference, so a `SizeLog` must not outlive the
    // controller it watches. It records `currentAnimation()` while the change signal is being
    // emitted.
    explicit SizeLog(MacGridItemSizeController &controller)
    {
        QObject::connect(&controller, &MacGridItemSizeController::gridItemSizeChanged, [&, this] {
            changes.push_back({controller.gridItemSize(), platform::currentAnimation()});
        });
    }
    struct Change
    {
        GridItemSizeClass size;
        std::optional<platform::Animation> animation;
    };
    std::vector<Change> changes;
};

TEST(MacGridItemSizeController, SliderTruncatesTowardZeroAndSelectsInsideTheSpring)
{
    struct Case
    {
        double slider;
        std::optional<GridItemSizeClass> selects;
        double sliderAfter; // the slider's value afterwards
    };
    // For each slider value: 1.9 truncates to 1 (`large`), -0.5 to 0 (`regular`), -2.7 to -2 and
    // 2.999 to 2. The values ±3 and ±1e300 fall outside the table and select nothing, but the
    // slider keeps them. NaN and infinity are refused entirely, so the slider stays at 1.0, the
    // raw value of the stored class.
    const Case cases[] = {
        {1.9, GridItemSizeClass::large, 1.9},
        {-0.5, GridItemSizeClass::regular, -0.5},
        {-2.7, GridItemSizeClass::extraSmall, -2.7},
        {2.999, GridItemSizeClass::extraLarge, 2.999},
        {3.0, std::nullopt, 3.0},
        {-3.0, std::nullopt, -3.0},
        {1e300, std::nullopt, 1e300},
        {-1e300, std::nullopt, -1e300},
        {std::nan(""), std::nullopt, 1.0}, // not a number changes nothing
        {INFINITY, std::nullopt, 1.0},
    };
    // Each change selected from the slider must carry exactly this spring.
    const auto spring = platform::Animation::interpolatingSpring(0.04, 10, 0.7, 8);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slider);
        platform::UserDefaults defaults;
        ASSERT_TRUE(defaults.set(kKey, qint64(1)));
        MacGridItemSizeController controller(GridItemSizeClass::regular, &defaults);
        SizeLog log(controller);
        controller.setGridItemSizeSliderRawValue(c.slider);
        EXPECT_EQ(controller.gridItemSizeSliderRawValue(), c.sliderAfter);
        // The stored class is already `large`, so selecting it again emits no change, and the
        // rejected values emit none either.
        if (c.selects && *c.selects != GridItemSizeClass::large) {
            ASSERT_EQ(log.changes.size(), 1u);
            EXPECT_EQ(log.changes[0].size, *c.selects);
            EXPECT_EQ(log.changes[0].animation, spring);
        } else {
            EXPECT_TRUE(log.changes.empty());
        }
        const auto expected = c.selects.value_or(GridItemSizeClass::large);
        EXPECT_EQ(controller.gridItemSize(), expected);
        // In every case the stored integer matches the resulting class, including when the slider
        // selected nothing.
        EXPECT_EQ(defaults.integer(kKey), GridItemSizeClasses::rawValue(expected));
    }
}

TEST(MacGridItemSizeController, EveryChangeOfTheSizeIsStoredAndReduceMotionDropsTheSpring)
{
    platform::UserDefaults defaults;
    // With these defaults installed and reduce motion set as a global value, the slider's change
    // arrives with no animation attached.
    ColorAppearance::installDefaults(&defaults);
    defaults.setGlobalValue(
        QString::fromLatin1(platform::DesktopSettingsProvider::kReduceMotionKey), true);
    MacGridItemSizeController controller(GridItemSizeClass::regular, &defaults);
    SizeLog log(controller);
    // -1.2 truncates to -1, so `small` is selected and -1 is stored.
    controller.setGridItemSizeSliderRawValue(-1.2);
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_FALSE(log.changes[0].animation.has_value());
    EXPECT_EQ(defaults.integer(kKey), -1);
    // The defaults are uninstalled before the direct setters run, so the rest of the test does not
    // depend on the appearance defaults.
    ColorAppearance::installDefaults(nullptr);

    // Set directly, the size is stored at once and the slider stays.
    controller.setGridItemSize(GridItemSizeClass::extraLarge);
    EXPECT_EQ(defaults.integer(kKey), 2);
    EXPECT_EQ(controller.gridItemSizeSliderRawValue(), -1.2);
    // Setting the class through the Qt property system stores it in the same way, and `small`
    // writes -1.
    controller.setProperty("gridItemSize", QVariant::fromValue(GridItemSizeClass::small));
    EXPECT_EQ(defaults.integer(kKey), -1);
}

TEST(MacGridItemSizeController, ChangingTheSliderByOneFromTheLargestLeavesTheSize)
{
    platform::UserDefaults defaults;
    MacGridItemSizeController controller(GridItemSizeClass::extraLarge, &defaults);
    SizeLog log(controller);
    // The slider moves relative to its current value. From `extraLarge` (2) it goes to 3, which
    // lies outside the table, so the class stays and nothing is emitted.
    controller.changeSliderValue(1);
    EXPECT_EQ(controller.gridItemSizeSliderRawValue(), 3.0);
    EXPECT_EQ(controller.gridItemSize(), GridItemSizeClass::extraLarge);
    EXPECT_TRUE(log.changes.empty());
    // The default the controller started with was never written, and a slider value that selects
    // nothing does not write it either.
    EXPECT_FALSE(defaults.contains(kKey)) << "nothing selected, nothing stored";
    // From 3, a step of -1.5 gives 1.5, which truncates to 1 and selects `large`.
    controller.changeSliderValue(-1.5);
    EXPECT_EQ(controller.gridItemSizeSliderRawValue(), 1.5);
    EXPECT_EQ(controller.gridItemSize(), GridItemSizeClass::large);
}

} // namespace
