// Renders the grid kit's views in both appearances into the build folder's contact sheets, for a
// person to look at.
#include "Kestrin/foundation/ColorAppearance.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/grid/FixedAngle.h"
#include "Kestrin/grid/GridItemUserDragAndResize.h"
#include "Kestrin/grid/MacGridItemCaption.h"
#include "Kestrin/grid/MacGridItemSelectionBorder.h"
#include "Kestrin/grid/MacGridSurfaces.h"
#include "Kestrin/grid/MacInspectorWrapper.h"
#include "platform/BuildInfo.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/ContactSheetFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// Runs once for each appearance. When the parameter is true, the global AppleInterfaceStyle is set
// to Dark before the defaults are installed, so ViewEnvironment::current reports dark.
class GridContactSheet : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            defaults.setGlobalValue(QStringLiteral("AppleInterfaceStyle"), QStringLiteral("Dark"));
        ColorAppearance::installDefaults(&defaults);
        setLibraryResourcesForTesting(
            platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
                + QStringLiteral("/Kestrin/Kestrin_Kestrin.bundle")));
    }
    // Undoes both global installs, so later tests see neither these defaults nor the test bundle.
    void TearDown() override
    {
        ColorAppearance::installDefaults(nullptr);
        setLibraryResourcesForTesting(std::nullopt);
    }

    // Members are built in declaration order: time exists before animator takes its address, and
    // defaults lives as long as the ColorAppearance install that points at it.
    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
};

// Lays views out in rows on one image, each with a caption above it.
class Sheet
{
public:
    // The image holds twice the requested size in pixels at device pixel ratio 2, so views are
    // placed in points and rendered at double density.
    Sheet(QSize size, bool dark) : m_image(size * 2, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.setDevicePixelRatio(2);
        m_image.fill(dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
        m_ink = dark ? QColor(230, 230, 230) : QColor(30, 30, 30);
    }
    void place(const QString &caption, QWidget &view, QPoint at)
    {
        // Children of a window never shown are not rendered.
        view.show();
        // Lets pending show and layout events run, so the view has its final geometry before it is
        // rendered.
        QCoreApplication::processEvents();
        QPainter p(&m_image);
        QFont f = p.font();
        f.setPointSizeF(8);
        p.setFont(f);
        p.setPen(m_ink);
        // The caption's baseline sits 4 points above the view's top-left corner.
        p.drawText(QPointF(at) + QPointF(0, -4), caption);
        // DrawWindowBackground is left out of the flags, so the sheet's fill shows through
        // wherever the view paints nothing.
        view.render(&p, at, QRegion(), QWidget::DrawChildren);
    }
    void draw(const std::function<void(QPainter &)> &paint)
    {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    const QImage &image() const { return m_image; }
    QColor ink() const { return m_ink; }

private:
    QImage m_image;
    QColor m_ink;
};

TEST_P(GridContactSheet, RendersTheGridKitForAPersonToLookAt)
{
    const bool dark = GetParam();
    ViewEnvironment env = ViewEnvironment::current();
    // Confirms that the fixture's appearance reached the environment before anything is drawn with
    // it.
    ASSERT_EQ(env.isDark(), dark);
    Sheet sheet(QSize(900, 640), dark);

    // Row 1: the content backgrounds, and the empty-state label over one.
    {
        MacContentBackgroundMaterial dots(Image::Pattern::dotsOpaque, false, env);
        dots.resize(200, 120);
        sheet.place(QStringLiteral("content, dots"), dots, {20, 30});
        MacContentBackgroundMaterial quiet(Image::Pattern::dotsOpaque, true, env);
        quiet.resize(200, 120);
        sheet.place(QStringLiteral("content, reduced noise"), quiet, {240, 30});
        MacContentBackgroundMaterial grid(Image::Pattern::grid16RectPrimary, false, env);
        grid.resize(200, 120);
        // The label is a child of the grid material and fills it, so rendering the material
        // renders the label too.
        auto *label = new MacGridEmptyStateLabel(QStringLiteral("No Items"), env, &grid);
        label->setGeometry(grid.rect());
        sheet.place(QStringLiteral("empty state on grid pattern"), grid, {460, 30});
    }

    // Row 2: items with their backgrounds, captions and borders in every state.
    struct ItemState
    {
        const char *name;
        // Each state sets the border and the caption alike; active chooses between key and
        // inactive.
        bool selected, hovering, active, pulse;
        const char *caption;
    };
    const ItemState states[] = {
        {"idle", false, false, true, false, "Notes.txt"},
        {"hovered", false, true, true, false, "Holiday.jpg"},
        {"selected", true, false, true, false, "Budget 2027.numbers"},
        {"selected, inactive", true, false, false, false, "Scan 04.pdf"},
        {"selected, mid-pulse", true, false, true, true,
            "A name far too long for the caption under its item"},
    };
    for (std::size_t i = 0; i < std::size(states); ++i) {
        const ItemState &s = states[i];
        QWidget cell;
        cell.resize(160, 170);
        auto *background = new MacGridItemBackgroundMaterial(s.selected, 12, env, &cell);
        background->setGeometry(14, 8, 132, 118);
        auto *border = new MacGridItemSelectionBorder(16, 4, 2, &animator, &time, env, &cell);
        border->setGeometry(6, 0, 148, 134);
        border->setSelected(s.selected);
        border->setHovering(s.hovering);
        border->setControlActiveState(
            s.active ? ControlActiveState::key : ControlActiveState::inactive);
        auto *caption = new MacGridItemCaption(QString::fromUtf8(s.caption), 6, env, &cell);
        caption->setSelected(s.selected);
        caption->setHovering(s.hovering);
        caption->setControlActiveState(
            s.active ? ControlActiveState::key : ControlActiveState::inactive);
        // The caption is at most the cell's 160 points wide and is centred, so a 100-point hint
        // gives x = (160 − 100) / 2 = 30.
        const int w = std::min(160, caption->sizeHint().width());
        caption->setGeometry((160 - w) / 2, 140, w, caption->sizeHint().height());
        // For the pulse state the border's animation is switched on, and virtual time moves 0.16
        // s, so the border is rendered part-way through; time moves on a further second after the
        // cell is placed.
        if (s.pulse) {
            border->setShouldAnimate(true);
            time.advance(0.16);
        }
        sheet.place(QString::fromLatin1(s.name), cell, {20 + int(i) * 170, 200});
        if (s.pulse)
            time.advance(1);
    }

    // Row 3: a grid item being edited with its handles, the inspector column, the arrows.
    {
        QWidget canvas;
        canvas.resize(260, 200);
        // The coordinator holds the frame constraints and the item's starting frame; the item
        // shows its content on the canvas with editing enabled, centred at 130, 100.
        GridItemUserDragAndResizeCoordinator coordinator(
            GridItemFrameConstraints(GridResolution::x16, 64, 160, 48, 128),
            GridItemFrame(96, 64, {}));
        auto *content = new MacGridItemBackgroundMaterial(false, 10, env);
        GridItemUserDragAndResize item(&canvas, content, &coordinator, true, true);
        item.setLayoutCenter({130, 100});
        sheet.place(QStringLiteral("grid item, editing"), canvas, {20, 420});
    }
    {
        double width = 220;
        QWidget window;
        window.resize(260, 200);
        auto *contents = new QLabel(QStringLiteral("Inspector"));
        contents->setAlignment(Qt::AlignCenter);
        QPalette pal = contents->palette();
        pal.setColor(QPalette::WindowText, sheet.ink());
        contents->setPalette(pal);
        // The wrapper reads and writes its width through the two lambdas over the local width, so
        // its placement below follows that value.
        MacInspectorWrapper wrapper(contents, true,
            {[&] { return width; }, [&](double w) { width = w; }}, &time, env, &window);
        // 260 − 220 = 40 puts the column against the window's right edge.
        wrapper.move(260 - int(width), 0);
        wrapper.resize(int(width), 200);
        sheet.place(QStringLiteral("inspector column with divider"), window, {300, 420});
    }
    sheet.draw([&](QPainter &p) {
        p.setPen(sheet.ink());
        QFont f = p.font();
        f.setPointSizeF(8);
        p.setFont(f);
        p.drawText(QPointF(580, 416), QStringLiteral("fixed angles"));
        for (std::size_t i = 0; i < FixedAngles::kTable.size(); ++i) {
            const auto &e = FixedAngles::kTable[i];
            // Four cells per row: index i goes to column i % 4 and row i / 4, 72 points across and
            // 90 down, so index 5 sits at 652, 514.
            const QRectF cell(580 + (i % 4) * 72, 424 + (i / 4) * 90, 64, 64);
            // The table's unit-square start and end points are scaled by 64 into the cell, so each
            // gradient runs in its angle's direction, faint at the start and solid at the end.
            QLinearGradient gradient(
                cell.topLeft() + QPointF(e.startPoint.x() * 64, e.startPoint.y() * 64),
                cell.topLeft() + QPointF(e.endPoint.x() * 64, e.endPoint.y() * 64));
            gradient.setColorAt(0, QColor(0, 122, 255, 40));
            gradient.setColorAt(1, QColor(0, 122, 255));
            p.fillRect(cell, gradient);
            const CatalogImage arrow = Image::systemSymbol(FixedAngles::arrowSymbolName(e.angle));
            // The arrow is drawn 32 points square, inset 16 on each side, rendered at scale 2 and
            // tinted with the ink colour.
            p.drawPixmap(cell.adjusted(16, 16, -16, -16).toRect(),
                arrow.pixmap(QSizeF(32, 32), 2.0, sheet.ink()));
            p.drawText(QRectF(cell.left(), cell.bottom() + 2, 64, 14), Qt::AlignCenter,
                FixedAngles::title(e.angle));
        }
    });

    // The test passes only if saving returns a non-empty result; the file name follows the
    // appearance.
    EXPECT_FALSE(testsupport::saveContactSheet(sheet.image(),
        dark ? QStringLiteral("grid-kit-dark.png") : QStringLiteral("grid-kit-light.png"))
                     .isEmpty());
}

// Runs the suite once light and once dark, and names each instance after its appearance.
INSTANTIATE_TEST_SUITE_P(Appearances, GridContactSheet, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
