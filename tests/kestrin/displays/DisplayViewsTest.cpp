/*
 * Tests for the displays settings views: a tile with one button per placement, a list cell with a
 * name button, checkbox and two pickers, the scrolling list of cells, and the arrangement preview
 * of tiles, all built on the fixture's `model`. Each test first picks screens (setTwoScreens or
 * setScreens), then calls makeModel, then builds views on it; `saves->count()` and `posts` are
 * read as the writes the views caused. Tweens run on the VirtualTime clock that `animator` reads,
 * so time.advance steps them exactly, and hover is driven by calling a tile's TrackingArea
 * directly rather than moving a pointer.
 */
#include "DisplaysFixture.h"

#include "Kestrin/displays/ScreenDeviceConfigCell.h"
#include "Kestrin/displays/ScreenDeviceConfigList.h"
#include "Kestrin/displays/ScreenDeviceConfigTile.h"
#include "Kestrin/displays/ScreenDeviceConfigTileButton.h"
#include "Kestrin/displays/ScreenDevicesArrangementPreview.h"
#include "Kestrin/windows/TrackingArea.h"
#include "platform/Animation.h"
#include "platform/testing/VirtualTime.h"
#include "tests/kestrin/foundation/ContactSheet.h"
#include "tests/kestrin/windows/SwitchingDesktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using displaystest::screenAt;
using kestrin::ScreenDeviceConfig;
using kestrin::ScreenDeviceConfigTileButton;
using Placement = ScreenDeviceConfig::Placement;
using EdgeDistance = ScreenDeviceConfig::EdgeDistance;

namespace {

class DisplayViews : public displaystest::DisplaysFixture
{
protected:
    // Takes the first TrackingArea that is a direct child of `view` and dereferences it unchecked,
    // so the view must own one directly.
    kestrin::TrackingArea &trackingArea(QWidget *view)
    {
        return *view->findChild<kestrin::TrackingArea *>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Linear search by placement; returns nullptr when no button has `p`, which
    // ButtonClickStoriesAndTheirSaves asserts against before use.
    ScreenDeviceConfigTileButton *button(kestrin::ScreenDeviceConfigTile &tile, Placement p)
    {
        for (auto *b : tile.buttons()) {
            if (b->placement() == p)
                return b;
        }
        return nullptr;
    }
    // A tile for the index-th screen device with an empty MultiShape, sharing the fixture's
    // animator and clock so the tests can advance its tweens.
    std::unique_ptr<kestrin::ScreenDeviceConfigTile> makeTile(int index)
    {
        auto tile = std::make_unique<kestrin::ScreenDeviceConfigTile>(*model,
            model->screenDevices().at(index), kestrin::MultiShape {}, QSizeF(160, 100), animator,
            time);
        tile->resize(146, 92);
        tile->show();
        return tile;
    }
    void click(ScreenDeviceConfigTileButton *b)
    {
        // The centre of the button's own rect, in the button's coordinates.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    // Declared before `animator`, which takes its address: members are built in declaration order,
    // so swapping the two would hand the animator an unbuilt clock.
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
};

} // namespace

TEST_F(DisplayViews, ButtonClickStoriesAndTheirSaves)
{
    setTwoScreens();
    makeModel();
    auto tile = makeTile(0);
    const QString id = uuid(0);
    auto *topCenter = button(*tile, Placement::topCenter);
    auto *bottomTrailing = button(*tile, Placement::bottomTrailing);
    ASSERT_TRUE(topCenter && bottomTrailing);
    EXPECT_TRUE(topCenter->isSelected());

    // The selected button of a shown display hides it and keeps the placement: one save.
    click(topCenter);
    // Count before was 0, so this click caused exactly one write.
    EXPECT_EQ(saves->count(), 1);
    EXPECT_EQ(model->screenDeviceConfig(id),
        (ScreenDeviceConfig {id, false, Placement::topCenter, EdgeDistance::verySmall}));
    EXPECT_FALSE(topCenter->isSelected());
    // Neither hovered nor selected now, which the layerOpacity table below maps to 0.
    EXPECT_EQ(topCenter->currentLayerOpacity(), 0) << "gone while the pointer is away";

    // Another button of a hidden display shows it there in one click: two saves.
    click(bottomTrailing);
    // From 1 to 3: the show and the new placement each cause a write.
    EXPECT_EQ(saves->count(), 3);
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(model->screenDeviceConfig(id),
        (ScreenDeviceConfig {id, true, Placement::bottomTrailing, EdgeDistance::verySmall}));
    EXPECT_TRUE(bottomTrailing->isSelected());
    EXPECT_EQ(bottomTrailing->toolTip(), QStringLiteral("Bottom right"));

    // A vanished setting takes no write.
    model->setScreenDeviceConfigs({});
    // Taken after the configs are cleared, so only the click itself could raise the count.
    const int before = saves->count();
    click(bottomTrailing);
    EXPECT_EQ(saves->count(), before);
}

TEST_F(DisplayViews, ButtonsShowWhileTheTileIsHoveredOrWhenSelected)
{
    const struct
    {
        bool containerHovering, selected;
        double opacity;
    } cases[] {{false, false, 0}, {false, true, 1}, {true, false, 1}, {true, true, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(
            ScreenDeviceConfigTileButton::layerOpacity(c.containerHovering, c.selected), c.opacity);

    setTwoScreens();
    makeModel();
    auto tile = makeTile(0);
    const auto visible = [&] {
        int n = 0;
        for (auto *b : tile->buttons())
            n += b->currentLayerOpacity() > 0.99;
        return n;
    };
    // At rest only the selected button shows; after entering, 0.2 s is long enough for all eight
    // to finish fading in, and after leaving the selected one stays.
    EXPECT_EQ(visible(), 1);
    trackingArea(tile.get()).mouseEntered();
    time.advance(0.2);
    EXPECT_EQ(visible(), 8);
    trackingArea(tile.get()).mouseExited();
    time.advance(0.2);
    EXPECT_EQ(visible(), 1);
}

TEST_F(DisplayViews, TileLabelTweensFromRestToFullInATenthOfASecond)
{
    setTwoScreens();
    makeModel();
    auto tile = makeTile(0);
    // 0.36 at rest; halfway through the 0.1 s tween it lies strictly between rest and full, and at
    // 0.1 s it is exactly 1.
    EXPECT_DOUBLE_EQ(tile->labelOpacity(), 0.36);
    trackingArea(tile.get()).mouseEntered();
    EXPECT_TRUE(tile->isHovering());
    time.advance(0.05);
    EXPECT_GT(tile->labelOpacity(), 0.36);
    EXPECT_LT(tile->labelOpacity(), 1.0);
    time.advance(0.05);
    EXPECT_DOUBLE_EQ(tile->labelOpacity(), 1.0);
    // One more step past the end checks the tween stopped rather than keeps ticking at its target.
    time.advance(0.05);
    EXPECT_FALSE(animator.isTicking()) << "nothing runs at rest";

    kestrin::ViewEnvironment increased;
    increased.colorSchemeContrast = kestrin::ColorSchemeContrast::increased;
    // Exit and the contrast change happen before the clock moves, so the 0.2 s that follows covers
    // any fade back; the label must still read 1.0.
    trackingArea(tile.get()).mouseExited();
    tile->setEnvironment(increased);
    time.advance(0.2);
    EXPECT_DOUBLE_EQ(tile->labelOpacity(), 1.0) << "increased contrast keeps the label opaque";
}

TEST_F(DisplayViews, TileButtonsTakeTheLayoutsFrames)
{
    setScreens({screenAt(QStringLiteral("main"), {0, 0, 1440, 900})});
    makeModel();
    auto tile = makeTile(0);
    const auto layout = tile->currentLayout();
    ASSERT_TRUE(layout);
    for (auto *b : tile->buttons()) {
        EXPECT_EQ(b->buttonSize(), layout->buttonSize);
        const QRectF frame = layout->buttonFrame(b->placement());
        // Containment rather than equality, since geometry() is whole pixels and the layout frame
        // is a QRectF.
        EXPECT_TRUE(QRectF(b->geometry()).contains(frame)) << int(b->placement());
    }
    // A larger distance shrinks the grid at once.
    auto config = *model->screenDeviceConfig(uuid(0));
    config.edgeDistance = EdgeDistance::veryLarge;
    model->setScreenDeviceConfig(uuid(0), config);
    // `layout` was taken before the change, so this compares against the old grid's edge; no time
    // is advanced, hence "at once".
    EXPECT_GT(button(*tile, Placement::topLeading)->geometry().left(),
        int(layout->buttonGrid.left()) + 10);
}

TEST_F(DisplayViews, CellWithoutSettingShowsTheNameAlone)
{
    setTwoScreens();
    makeModel();
    // Only device 0 keeps a setting, so the cell for device 1 has none.
    model->setScreenDeviceConfigs({ScreenDeviceConfig::makeDefault(uuid(0))});
    kestrin::ScreenDeviceConfigCell cell(*model, model->screenDevices().at(1));
    cell.show();
    EXPECT_TRUE(cell.nameLabel()->isVisible());
    EXPECT_FALSE(cell.checkBox()->isVisible());
    EXPECT_FALSE(cell.placementPicker()->isVisible());
    EXPECT_FALSE(cell.edgeDistancePicker()->isVisible());
}

TEST_F(DisplayViews, CellNameClickFlipsAndDimsAndPickersSaveOnce)
{
    setTwoScreens();
    makeModel();
    kestrin::ScreenDeviceConfigCell cell(*model, model->screenDevices().at(1));
    cell.show();
    const QString id = uuid(1);
    EXPECT_FALSE(cell.nameLabel()->isVisible());
    // With a setting the name is shown through nameButton, not nameLabel, and the checkbox starts
    // checked.
    EXPECT_TRUE(cell.checkBox()->isChecked());

    QTest::mouseClick(cell.nameButton(), Qt::LeftButton);
    EXPECT_FALSE(model->screenDeviceConfig(id)->displaysContents);
    EXPECT_FALSE(cell.checkBox()->isChecked());
    EXPECT_DOUBLE_EQ(cell.nameButton()->textOpacity(), 0.7);
    EXPECT_EQ(saves->count(), 1);

    cell.checkBox()->click();
    EXPECT_TRUE(model->screenDeviceConfig(id)->displaysContents);
    EXPECT_DOUBLE_EQ(cell.nameButton()->textOpacity(), 1.0);
    EXPECT_EQ(saves->count(), 2);

    QComboBox *placement = cell.placementPicker();
    ASSERT_EQ(placement->count(), 8);
    EXPECT_FALSE(placement->itemIcon(0).isNull());
    // Emitted by hand because setCurrentIndex would not emit activated, the signal a user's pick
    // sends.
    emit placement->activated(7); // bottom trailing
    EXPECT_EQ(model->screenDeviceConfig(id)->placement, Placement::bottomTrailing);
    EXPECT_EQ(saves->count(), 3);

    QComboBox *distance = cell.edgeDistancePicker();
    ASSERT_EQ(distance->count(), 9) << "eight distances and a separator after the first";
    EXPECT_EQ(distance->itemText(0), QStringLiteral("None"));
    EXPECT_TRUE(distance->itemText(1).isEmpty());
    // Looked up by data rather than by index so the separator at index 1 does not shift the
    // expected position.
    const int large = distance->findData(int(EdgeDistance::large));
    emit distance->activated(large);
    EXPECT_EQ(model->screenDeviceConfig(id)->edgeDistance, EdgeDistance::large);
    EXPECT_EQ(distance->currentIndex(), large);
    EXPECT_EQ(saves->count(), 4);
}

TEST_F(DisplayViews, LongNamesWrapToTwoLines)
{
    kestrin::DisplayNameButton shortName(QStringLiteral("DP-1"));
    EXPECT_EQ(shortName.lines().size(), 1);
    kestrin::DisplayNameButton longName(
        QStringLiteral("Extraordinarily Wide Professional Reference Monitor Thirty-Two Inch"));
    const QStringList lines = longName.lines();
    ASSERT_EQ(lines.size(), 2);
    // Wrapping stops at two lines with the rest cut on the second; every line must fit 110.5 by
    // the button's own font metrics, and the taller size hint shows the second line takes room.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    const QFontMetricsF metrics(longName.font());
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 110.5);
    EXPECT_GT(longName.sizeHint().height(), shortName.sizeHint().height());
}

TEST_F(DisplayViews, ListScrollsAtAFixedHeightWithOneCellPerDisplay)
{
    setTwoScreens();
    makeModel();
    kestrin::ScreenDeviceConfigList list(*model);
    // Fixed height and an always-on bar, whatever the number of cells.
    EXPECT_EQ(list.height(), 264);
    EXPECT_EQ(list.cells().size(), 2);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(DisplayViews, AWheelOverAPickerScrollsTheListAndChangesNoSetting)
{
    std::vector<platform::Screen> screens;
    for (int i = 0; i < 6; ++i)
        screens.push_back(screenAt(QStringLiteral("screen %1").arg(i), {i * 1440.0, 0, 1440, 900}));
    setScreens(std::move(screens));
    makeModel();
    kestrin::ScreenDeviceConfigList list(*model);
    list.show();
    QScrollBar *bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "six displays do not fit the list's height";
    const QString id = uuid(0);
    const ScreenDeviceConfig before = *model->screenDeviceConfig(id);
    kestrin::ScreenDeviceConfigCell *cell = list.cells().at(0);

    for (QComboBox *picker : {cell->placementPicker(), cell->edgeDistancePicker()}) {
        ASSERT_TRUE(picker->isVisible());
        // StrongFocus, unlike WheelFocus, does not let a wheel take focus.
        EXPECT_EQ(picker->focusPolicy(), Qt::StrongFocus);
        const int index = picker->currentIndex();
        const int scrolled = bar->value();
        const QPointF at = QRectF(picker->rect()).center();
        for (int step = 0; step < 3; ++step) {
            // Three notches of −120 each, one standard wheel notch, scrolling down.
            QWheelEvent wheel(at, picker->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            // As from the window system (as QTest sends keys): only such a wheel event travels
            // on to the parents when a widget leaves it.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            // Delivered to the picker through QApplication so a picker that leaves the event lets
            // it propagate to the list.
            qApp->notify(picker, &wheel);
        }
        EXPECT_EQ(picker->currentIndex(), index) << picker->accessibleName().toStdString();
        EXPECT_GT(bar->value(), scrolled) << picker->accessibleName().toStdString();
        // Back to the top so the second picker starts from the same scroll position.
        bar->setValue(0);
    }
    EXPECT_EQ(*model->screenDeviceConfig(id), before);
    // Zero writes across both pickers: the wheel scrolled and set nothing.
    EXPECT_EQ(saves->count(), 0);
}

TEST_F(DisplayViews, TileButtonAndCellFollowTheDesktopIntoDark)
{
    kestrintest::SwitchingDesktop desktop;
    setTwoScreens();
    makeModel();
    auto tile = makeTile(0);
    kestrin::ScreenDeviceConfigCell cell(*model, model->screenDevices().at(1));
    cell.resize(420, 80);
    cell.show();
    ASSERT_FALSE(tile->environment().isDark());

    // The old views were made light and switch now; the fresh ones are made dark, and the one
    // second advance lets any transitions finish before pixels are compared.
    desktop.set(true);
    auto freshTile = makeTile(0);
    kestrin::ScreenDeviceConfigCell freshCell(*model, model->screenDevices().at(1));
    freshCell.resize(cell.size());
    freshCell.show();
    time.advance(1.0);
    ASSERT_TRUE(freshTile->environment().isDark());

    EXPECT_TRUE(tile->environment().isDark());
    for (auto *b : tile->buttons())
        EXPECT_TRUE(b->environment().isDark());
    // Pixel-for-pixel equality: a switched view must look exactly like one made in dark.
    EXPECT_EQ(tile->grab().toImage(), freshTile->grab().toImage());
    EXPECT_EQ(cell.grab().toImage(), freshCell.grab().toImage());

    // For a person to look at: the switched views above the fresh ones.
    const QImage switched[] = {tile->grab().toImage(), cell.grab().toImage()};
    const QImage fresh[] = {freshTile->grab().toImage(), freshCell.grab().toImage()};
    // Two columns with 10-pixel margins and gaps: a 146×92 tile beside a 420×80 cell would give a
    // 596×214 sheet with rows 102 apart.
    QImage sheet(switched[0].width() + switched[1].width() + 30,
        2 * std::max(switched[0].height(), switched[1].height()) + 30, QImage::Format_ARGB32);
    sheet.fill(QColor(30, 30, 32));
    QPainter painter(&sheet);
    const int rowHeight = std::max(switched[0].height(), switched[1].height()) + 10;
    for (int row = 0; row < 2; ++row) {
        const QImage *images = row == 0 ? switched : fresh;
        painter.drawImage(10, 10 + row * rowHeight, images[0]);
        painter.drawImage(20 + images[0].width(), 10 + row * rowHeight, images[1]);
    }
    painter.end();
    kestrintest::saveContactSheet(sheet, QStringLiteral("displays-after-theme-switch.png"));
}

TEST_F(DisplayViews, PreviewLeavesOutADisplayWithoutSettingAndKeepsTheOthersPlaces)
{
    setTwoScreens();
    makeModel();
    kestrin::ScreenDevicesArrangementPreview preview(
        *model, kestrin::MultiShape {}, QSizeF(160, 100), animator, time);
    preview.resize(336, 108);
    preview.show();
    // At 336×108 the two tiles sit side by side: device 1's tile at the left, device 0's to its
    // right.
    ASSERT_EQ(preview.tiles().size(), 2);
    EXPECT_EQ(preview.tiles()[0]->geometry(), QRect(192, 0, 144, 90));
    EXPECT_EQ(preview.tiles()[1]->geometry(), QRect(0, 0, 192, 108));

    model->setScreenDeviceConfigs({ScreenDeviceConfig::makeDefault(uuid(0))});
    // Device 1 lost its setting: its tile hides while device 0's keeps the same frame.
    EXPECT_FALSE(preview.tiles()[1]->isVisibleTo(&preview));
    EXPECT_TRUE(preview.tiles()[0]->isVisibleTo(&preview));
    EXPECT_EQ(preview.tiles()[0]->geometry(), QRect(192, 0, 144, 90));

    // Zero width leaves nothing drawable, so even the remaining tile hides.
    preview.resize(0, 108);
    EXPECT_FALSE(preview.tiles()[0]->isVisibleTo(&preview)) << "no room draws nothing";
}

TEST(ScreenDeviceConfigTileClock, ShowsHoursAndMinutesOnly)
{
    const QDateTime time(QDate(2026, 12, 13), QTime(9, 41, 27));
    const QString text = kestrin::ScreenDeviceConfigTile::clockText(time);
    // Checked by substring so 12- or 24-hour formats both pass; minutes must be present, seconds
    // absent.
    EXPECT_TRUE(text.contains(QStringLiteral("41"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("27"))) << text.toStdString();
}
