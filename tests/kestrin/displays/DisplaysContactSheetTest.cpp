// A contact sheet of the display placement views, light and dark, written into the build folder
// (contact-sheets/) for a person to look at.
#include "DisplaysFixture.h"
#include "tests/support/ContactSheetFolder.h"

#include "Kestrin/displays/ScreenDeviceConfigList.h"
#include "Kestrin/displays/ScreenDeviceConfigTile.h"
#include "Kestrin/displays/ScreenDeviceConfigTileButton.h"
#include "Kestrin/displays/ScreenDevicesArrangementPreview.h"
#include "Kestrin/foundation/ColorAppearance.h"
#include "Kestrin/windows/TrackingArea.h"
#include "platform/Animation.h"
#include "platform/testing/VirtualTime.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using displaystest::screenAt;
using kestrin::MultiShape;
using kestrin::ScreenDeviceConfig;

namespace {

// The nine outlines, each filled and stroked inside.
class ShapesStrip final : public QWidget
{
public:
    explicit ShapesStrip(QColor ink) : m_ink(ink) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        double x = 2;
        for (auto type : MultiShape::allCases()) {
            // Each cell is 40×28 at a 48-point step starting at x 2, so the nine cases end at 2 +
            // 8×48 + 40 = 426, inside the 440-wide cell the strip is given.
            const QRectF r(x, 4, 40, 28);
            QColor fill = m_ink;
            fill.setAlphaF(0.25f);
            p.fillPath(MultiShape {type}.path(r), fill);
            p.setPen(QPen(m_ink, 1));
            // The stroke follows the shape inset by half a point, so the 1-point pen, which
            // straddles its path, stays inside the filled area instead of spilling half outside.
            p.drawPath(MultiShape {type}.inset(0.5).path(r));
            x += 48;
        }
    }

private:
    QColor m_ink;
};

class DisplaysContactSheet : public displaystest::DisplaysFixture,
                             public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The dark parameter writes the interface style into the fixture's store before that store
        // is installed, so colours read afterwards resolve for the dark appearance.
        if (GetParam())
            defaults.setGlobalValue(QStringLiteral("AppleInterfaceStyle"), QStringLiteral("Dark"));
        kestrin::ColorAppearance::installDefaults(&defaults);
    }
    // Clears the installed store, because the fixture's defaults are destroyed with the fixture
    // and later tests must not read through a stale pointer.
    void TearDown() override { kestrin::ColorAppearance::installDefaults(nullptr); }

    // Wraps a view in a holder with its caption above it, fixes the view's size and places the
    // holder in the grid. The trailing stretch keeps both pinned to the top of a taller row. Once
    // added, the holder belongs to the grid's widget, and the view is returned so callers can keep
    // driving it.
    QWidget *cell(QGridLayout *grid, int row, int column, const QString &caption, QWidget *view,
        QSize size, int span = 1)
    {
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(new QLabel(caption, holder));
        view->setParent(holder);
        view->setFixedSize(size);
        layout->addWidget(view, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch(1);
        grid->addWidget(holder, row, column, 1, span, Qt::AlignTop | Qt::AlignLeft);
        return view;
    }

    // A fixed virtual clock feeds the animator, so animated state in the views moves only when the
    // test advances time and does not depend on wall-clock time.
    platform::testing::VirtualTime time {QDateTime(QDate(2026, 12, 13), QTime(9, 41), Qt::UTC)};
    platform::Animator animator {&time};
};

} // namespace

TEST_P(DisplaysContactSheet, RendersTheViewsForAPersonToLookAt)
{
    const bool dark = GetParam();
    kestrin::ViewEnvironment environment;
    environment.colorScheme = dark ? kestrin::ColorScheme::dark : kestrin::ColorScheme::light;

    // A main display with a top panel and a dock, one on its left a little lower, one above.
    auto left = screenAt(QStringLiteral("left"), {-1920, -180, 1920, 1080});
    left.productName = QStringLiteral("Wide Studio Display With A Very Long Product Name");
    // The first screen listed becomes primary. Main has a 24-point top panel and a 48-point dock,
    // the left one sits 180 points lower, and the third starts at y 900 (y grows upward), directly
    // on top of main.
    setScreens({screenAt(QStringLiteral("main"), {0, 0, 1440, 900}, 24, 48), left,
        screenAt(QStringLiteral("above"), {200, 900, 1280, 800})});
    auto &m = makeModel();
    // Copies the stored config, changes it and writes the whole value back; the same local is then
    // reused for the next display.
    auto config = *m.screenDeviceConfig(uuid(1));
    config.placement = ScreenDeviceConfig::Placement::bottomTrailing;
    config.edgeDistance = ScreenDeviceConfig::EdgeDistance::regular;
    m.setScreenDeviceConfig(uuid(1), config);
    config = *m.screenDeviceConfig(uuid(2));
    config.displaysContents = false;
    m.setScreenDeviceConfig(uuid(2), config);

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    palette.setColor(QPalette::Base, dark ? QColor(50, 50, 52) : QColor(255, 255, 255));
    palette.setColor(QPalette::Button, dark ? QColor(60, 60, 64) : QColor(250, 250, 250));
    palette.setColor(QPalette::ButtonText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    window.setPalette(palette);
    auto *grid = new QGridLayout(&window);
    grid->setSpacing(16);
    grid->setContentsMargins(16, 16, 16, 16);
    const QSizeF buttonSize(220, 140);

    // Both previews share one model, button size, animator and clock; only the button shape
    // differs between them.
    auto *preview = new kestrin::ScreenDevicesArrangementPreview(
        m, MultiShape {MultiShape::MultiShapeType::roundedRectangle}, buttonSize, animator, time);
    preview->setEnvironment(environment);
    cell(grid, 0, 0, QStringLiteral("Arrangement preview (three displays)"), preview, {480, 220});

    auto *hovered = new kestrin::ScreenDevicesArrangementPreview(
        m, MultiShape {MultiShape::MultiShapeType::ellipse}, buttonSize, animator, time);
    hovered->setEnvironment(environment);
    cell(grid, 0, 1, QStringLiteral("…main tile hovered, round buttons"), hovered, {480, 220});
    // Hover is forced by calling the tracking area and the button directly, since no real pointer
    // moves during the grab.
    hovered->tiles()[0]->findChild<kestrin::TrackingArea *>()->mouseEntered();
    hovered->tiles()[0]->buttons()[4]->setHovering(true);

    // Hand-made snapshot of a display with a camera housing.
    kestrin::ScreenDevice notched {uuid(0), QStringLiteral("Built-in Panel"), {0, 0, 1512, 982}, 40,
        0, QRectF(630, 950, 252, 32)};
    auto *notchTile = new kestrin::ScreenDeviceConfigTile(
        m, notched, MultiShape {MultiShape::MultiShapeType::squircle}, buttonSize, animator, time);
    notchTile->setEnvironment(environment);
    cell(grid, 1, 0, QStringLiteral("Tile with notch, no dock"), notchTile, {302, 197});

    auto *contrast = new kestrin::ScreenDeviceConfigTile(m, m.screenDevices()[1],
        MultiShape {MultiShape::MultiShapeType::hexagon}, buttonSize, animator, time);
    // A copy of the environment, so only this tile sees increased contrast.
    kestrin::ViewEnvironment increased = environment;
    increased.colorSchemeContrast = kestrin::ColorSchemeContrast::increased;
    contrast->setEnvironment(increased);
    cell(grid, 1, 1, QStringLiteral("Increased contrast, hexagon buttons, hovered"), contrast,
        {262, 149});
    contrast->findChild<kestrin::TrackingArea *>()->mouseEntered();

    auto *list = new kestrin::ScreenDeviceConfigList(m);
    list->setEnvironment(environment);
    cell(grid, 2, 0, QStringLiteral("Settings list"), list, {560, 264});
    cell(grid, 2, 1, QStringLiteral("Tile shapes"), new ShapesStrip(dark ? Qt::white : Qt::black),
        {440, 40});

    window.show();
    // Advancing the clock and processing events before the grab lets layout, hover and animation
    // updates land in the captured image.
    time.advance(1);
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // An empty path from saveContactSheet counts as failure. The file name carries the appearance,
    // so the light and dark sheets sit side by side.
    EXPECT_FALSE(testsupport::saveContactSheet(image,
        dark ? QStringLiteral("displays-views-dark.png")
             : QStringLiteral("displays-views-light.png"))
                     .isEmpty());
}

// Runs once per appearance, and the name generator labels the instances light and dark instead of
// 0 and 1.
INSTANTIATE_TEST_SUITE_P(Appearances, DisplaysContactSheet, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "dark" : "light"; });
