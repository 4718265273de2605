// A contact sheet of the shared views no program window hosts, light and dark, written into the
// build folder (contact-sheets/) for a person to look at.
#include "Kestrin/windows/ColorWellRepresentable.h"
#include "Kestrin/windows/DifferentlyRoundedRectangle.h"
#include "Kestrin/windows/GridPatternView.h"
#include "Kestrin/windows/ImagePattern.h"
#include "Kestrin/windows/InvisibleHitArea.h"
#include "Kestrin/windows/ShapeView.h"
#include "Kestrin/windows/SmartBadge.h"
#include "Kestrin/windows/Squircle.h"
#include "Kestrin/windows/Triangle.h"
#include "Kestrin/windows/ValueField.h"
#include "Kestrin/windows/ValueImage.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/LocalKeyMonitor.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/ContactSheetFolder.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// One window with a five-column grid and a light or dark palette. add() wraps each view in a
// captioned cell and places cells left to right, then top to bottom, by a running count.
class Sheet
{
public:
    // The palette is set on the window, so children using Window, WindowText or Base inherit the
    // scheme. setAutoFillBackground makes the Window colour actually paint.
    explicit Sheet(bool dark) : m_dark(dark)
    {
        m_window.setAutoFillBackground(true);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
        palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
        palette.setColor(QPalette::Base, dark ? QColor(50, 50, 52) : QColor(255, 255, 255));
        m_window.setPalette(palette);
        // Built with the window as parent, so it becomes the window's layout and is owned by it.
        m_grid = new QGridLayout(&m_window);
        m_grid->setSpacing(14);
        m_grid->setContentsMargins(16, 16, 16, 16);
    }

    // A captioned cell of the given size holding `view`.
    template<typename V>
    V *add(const QString &caption, V *view, QSize size)
    {
        // The cell is parented to the window, so the window owns it and everything put in it.
        // `view` may arrive without a parent and is reparented into the cell below.
        auto *cell = new QWidget(&m_window);
        auto *layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto *label = new QLabel(caption, cell);
        QFont f = label->font();
        // Captions are shrunk to 85 % of the label's default point size.
        f.setPointSizeF(f.pointSizeF() * 0.85);
        label->setFont(f);
        layout->addWidget(label);
        view->setParent(cell);
        // The fixed size overrides the view's own size hint, so each view appears at exactly the
        // size the caller passes.
        view->setFixedSize(size);
        layout->addWidget(view, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch(1);
        // Cell position comes from the running count: the eighth cell (count 7) goes to row 7 / 5
        // = 1, column 7 % 5 = 2.
        m_grid->addWidget(
            cell, m_count / kColumns, m_count % kColumns, Qt::AlignTop | Qt::AlignLeft);
        ++m_count;
        return view;
    }

    // Returned by reference so the test shows and grabs the very widget the cells live in.
    QWidget &window() { return m_window; }
    bool dark() const { return m_dark; }

private:
    static constexpr int kColumns = 5;
    bool m_dark;
    QWidget m_window;
    QGridLayout *m_grid;
    int m_count = 0;
};

// Runs once light and once dark. For dark, a user-defaults store reports the dark global interface
// style and is installed for ColorAppearance to read.
class ViewsContactSheet : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            defaults.setGlobalValue(QStringLiteral("AppleInterfaceStyle"), QStringLiteral("Dark"));
        ColorAppearance::installDefaults(&defaults);
    }
    // Resetting to null matters because `defaults` is destroyed with the fixture, and later tests
    // must not read it.
    void TearDown() override { ColorAppearance::installDefaults(nullptr); }

    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    // Driven by the fixture's virtual time, so fades and focus rings advance only when the test
    // advances time. `time` is declared first, so it is built before the animator and outlives it.
    platform::Animator animator {&time};
    // Shared by every value field below.
    platform::LocalKeyMonitor monitor;
};

TEST_P(ViewsContactSheet, RendersEveryViewForAPersonToLookAt)
{
    const bool dark = GetParam();
    Sheet sheet(dark);
    // Ink follows the appearance; the accent is the same in both runs.
    const QColor ink = dark ? QColor(235, 235, 240) : QColor(40, 40, 48);
    const QColor accent(0, 122, 255);

    // The five numbers go straight to DifferentlyRoundedRectangle; the caption lists the first
    // four.
    sheet.add(QStringLiteral("DifferentlyRoundedRectangle 4/16/0/10"),
        new ShapeView(DifferentlyRoundedRectangle {4, 16, 0, 10, 0}, QBrush(accent)), {120, 60});
    // Radii of 99 on a 120 × 60 view exceed half of either side, showing how the shape treats
    // oversize corners.
    sheet.add(QStringLiteral("…all radii past half the side"),
        new ShapeView(DifferentlyRoundedRectangle {99, 99, 99, 99, 0}, QBrush(accent)), {120, 60});
    sheet.add(QStringLiteral("Squircle"), new ShapeView(Squircle {}, QBrush(ink)), {100, 60});
    sheet.add(
        QStringLiteral("Squircle, inset 10"), new ShapeView(Squircle {10}, QBrush(ink)), {100, 60});
    {
        // The row starts without a parent and each triangle is its child. When add() reparents the
        // row into a cell, ownership of all eight triangles passes with it.
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        using D = Triangle::PointingDirection;
        for (D d : {D::topCenter, D::bottomCenter, D::leftCenter, D::rightCenter, D::topLeft,
                 D::topRight, D::bottomLeft, D::bottomRight}) {
            auto *t = new ShapeView(Triangle {d}, QBrush(ink), row);
            t->setFixedSize(20, 20);
            layout->addWidget(t);
        }
        sheet.add(QStringLiteral("Triangle, eight directions"), row, {220, 24});
    }
    {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // ObtuseTriangle pointing up at four cut values, from none to 0.9, side by side.
        for (double cut : {0.0, 0.2, 0.5, 0.9}) {
            auto *t = new ShapeView(
                ObtuseTriangle {Triangle::PointingDirection::topCenter, cut}, QBrush(accent), row);
            t->setFixedSize(40, 24);
            layout->addWidget(t);
        }
        sheet.add(QStringLiteral("ObtuseTriangle 0, 0.2, 0.5, 0.9"), row, {190, 28});
    }
    {
        auto *frame = new QWidget;
        frame->setStyleSheet(QStringLiteral("border: 1px dashed gray"));
        // The hit area draws nothing, so the dashed border on its parent frame marks where it
        // lies. Its geometry matches the 120 × 50 cell.
        auto *area = new InvisibleHitArea(frame);
        area->setGeometry(0, 0, 120, 50);
        sheet.add(QStringLiteral("InvisibleHitArea (dashed: its frame)"), frame, {120, 50});
    }
    // Each caption names its pattern through Image::rawValue.
    for (Image::Pattern p :
        {Image::Pattern::dots, Image::Pattern::grid, Image::Pattern::lines2Opaque,
            Image::Pattern::chess8Opaque, Image::Pattern::dotsFadeOutTopBottom})
        sheet.add(
            QStringLiteral("ImagePattern ") + Image::rawValue(p), new ImagePattern(p), {120, 60});

    for (GridResolution r :
        {GridResolution(GridResolution::x10), GridResolution(GridResolution::x16)}) {
        // Captured by value with no setter, so the binding always reports true and the grid shows
        // fully from the start.
        bool shown = true;
        // Arguments: the resolution and its raw value, then ink for lines. Next comes a darker
        // shade of ink (darker(130)) in dark mode or a lighter one (darker(70)) in light mode.
        // Last are two translucent versions of ink at alpha 140 and 70. The four animation slots
        // are left empty.
        auto *grid = new GridPatternView(r, r.rawValue(), ink, ink.darker(dark ? 130 : 70),
            QColor(ink.red(), ink.green(), ink.blue(), 140),
            QColor(ink.red(), ink.green(), ink.blue(), 70),
            BoolBinding {[shown] { return shown; }, nullptr}, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, animator);
        sheet.add(QStringLiteral("GridPatternView ") + r.key(), grid, {200, 120});
    }
    {
        bool shown = false;
        // Four 3-second linear animations, the last three delayed by 0.3, 0.6 and 0.9 seconds, so
        // at any moment the parts stand at staggered stages.
        auto *grid = new GridPatternView(GridResolution::x16, 16, ink, ink, ink, ink,
            BoolBinding {[&shown] { return shown; }, [&shown](bool v) { shown = v; }},
            platform::Animation::linear(3), platform::Animation::linear(3).delayed(0.3),
            platform::Animation::linear(3).delayed(0.6),
            platform::Animation::linear(3).delayed(0.9), animator);
        // Setting the value to true starts the animations. 0.5 s here plus the 1 s advanced before
        // the grab puts the first at 1.5 s of 3; the delayed ones trail it in 0.3 s steps.
        grid->setAnimationValue(true);
        time.advance(0.5);
        sheet.add(QStringLiteral("GridPatternView mid-fade"), grid, {200, 120});
    }

    QColor wellColor(220, 80, 40);
    // wellColor is read and written through the binding. The coordinator must exist before
    // makeView, and updateView then fills the new well from the binding.
    ColorWellRepresentable rep(QStringLiteral("Colour"),
        {[&] { return wellColor; }, [&](const QColor &c) { wellColor = c; }}, true);
    auto coordinator = rep.makeCoordinator(time);
    CustomColorWell *well = rep.makeView(*coordinator);
    rep.updateView(*well);
    sheet.add(QStringLiteral("CustomColorWell"), well, well->sizeHint());
    // A second well built directly, without a coordinator, disabled and at alpha 160 of 255.
    auto *disabledWell = new CustomColorWell(QStringLiteral("Disabled"));
    disabledWell->setColor(QColor(40, 160, 90, 160));
    disabledWell->setEnabled(false);
    sheet.add(QStringLiteral("…disabled, translucent"), disabledWell, disabledWell->sizeHint());

    // Backing text for the three fields. Each binding captures the array by reference plus its own
    // index, so edits land in the matching slot. The third text is empty so the placeholder shows.
    QString texts[3] = {QStringLiteral("12"), QStringLiteral("250"), QString()};
    ValueField *focused = nullptr;
    const struct
    {
        const char *caption;
        std::optional<QString> prefix, suffix;
        bool stepper;
        std::optional<QString> context;
        bool border;
    } fields[] {
        {"ValueField, stepper, focused", QStringLiteral("W"), QStringLiteral("pt"), true,
            std::nullopt, true},
        {"ValueField, stepper + context", std::nullopt, QStringLiteral("ms"), true,
            QStringLiteral("link"), true},
        {"ValueField, placeholder, no border", std::nullopt, std::nullopt, false, std::nullopt,
            false},
    };
    // Index 0 is kept as `focused` so it can be given keyboard focus once the window is active.
    for (int i = 0; i < 3; ++i) {
        ValueField::Parameters p;
        p.localizedTitle = QStringLiteral("Value");
        p.text
            = {[&texts, i] { return texts[i]; }, [&texts, i](const QString &t) { texts[i] = t; }};
        p.prefix = fields[i].prefix;
        p.suffix = fields[i].suffix;
        p.showsStepper = fields[i].stepper;
        p.showsBorder = fields[i].border;
        p.contextButtonSystemImage = fields[i].context;
        auto *field = sheet.add(QString::fromLatin1(fields[i].caption),
            new ValueField(p, monitor, animator), {170, 36});
        if (i == 0)
            focused = field;
    }

    // No slider binding, range or key frames, so it shows the symbol.
    auto *symbol
        = new ValueImage(QStringLiteral("sun.max.fill"), nullptr, std::nullopt, std::nullopt, time);
    sheet.add(QStringLiteral("ValueImage (symbol)"), symbol, {16, 16});
    {
        // Each row is a QLabel; apply() adds a badge label at the row's trailing edge, and a zero
        // count adds none.
        auto *row = new QLabel(QStringLiteral("Inbox"));
        row->setIndent(6);
        row->setAutoFillBackground(true);
        SmartBadge(12).apply(row);
        sheet.add(QStringLiteral("SmartBadge 12"), row, {160, 24});
        auto *wide = new QLabel(QStringLiteral("Archive"));
        wide->setIndent(6);
        SmartBadge(2000).apply(wide);
        sheet.add(QStringLiteral("SmartBadge 2000"), wide, {160, 24});
        auto *none = new QLabel(QStringLiteral("Drafts"));
        none->setIndent(6);
        SmartBadge(0).apply(none);
        sheet.add(QStringLiteral("SmartBadge 0 (none)"), none, {160, 24});
    }

    // Focus is set only after the window is active, so the field really receives it; the test ends
    // by checking isFocused.
    sheet.window().show();
    sheet.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet.window()));
    focused->textField()->setFocus();
    time.advance(1); // the ring settles, the value image updates, the grid is half-way
    // Lets the widgets repaint with their advanced animation states before grab() renders them.
    QApplication::processEvents();

    // grab() renders the window with all its children into a pixmap.
    const QImage image = sheet.window().grab().toImage();
    ASSERT_FALSE(image.isNull());
    // An empty result counts as failure. The file name depends on the appearance, so the light and
    // dark runs each keep their own image.
    EXPECT_FALSE(testsupport::saveContactSheet(image,
        dark ? QStringLiteral("windows-views-dark.png") : QStringLiteral("windows-views-light.png"))
                     .isEmpty());
    EXPECT_TRUE(focused->isFocused());
}

// Gives each instance a readable suffix, light or dark, in the test output.
INSTANTIATE_TEST_SUITE_P(Appearances, ViewsContactSheet, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
