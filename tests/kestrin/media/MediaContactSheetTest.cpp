// A contact sheet of the media kit's views, written into the build folder (contact-sheets/) for a
// person to look at: the looping video, recorded animation curves, gravity particles, the font
// catalogue and a month grid laid out from its cells.
#include "Kestrin/foundation/DateExtension.h"
#include "Kestrin/media/AnimationLiveCurveRenderDemoView.h"
#include "Kestrin/media/CalendarGridCell.h"
#include "Kestrin/media/FontFamilyMember.h"
#include "Kestrin/media/GravityParticle.h"
#include "Kestrin/media/LoopingVideoPlayer.h"
#include "platform/desktop/FontconfigFontManager.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/ContactSheetFolder.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrin;

namespace {

// The cells of a month drawn as a plain grid: week numbers, weekday initials, day numbers.
class MonthGridSample final : public QWidget
{
public:
    // A week-number column makes eight columns instead of seven, and monthGrid is asked for cells
    // to match.
    MonthGridSample(int year, int month, bool names, bool weeks)
        : m_cells(CalendarGridCell::monthGrid(year, month, names, weeks)), m_columns(weeks ? 8 : 7)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Cells are square and laid out row by row: with 8 columns, cell 9 sits in row 1, column
        // 1.
        const double side = double(width()) / m_columns;
        QFont font = p.font();
        font.setPixelSize(10);
        p.setFont(font);
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            const auto &cell = m_cells[i];
            const QRectF r((i % m_columns) * side, (i / m_columns) * side, side, side);
            QString text;
            // The date is optional; cells without one draw no text, apart from the shaded week
            // column.
            const auto &date = cell.uuidDate().date();
            if (cell.isCalendarWeekCell()) {
                p.fillRect(r.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 20));
                if (date)
                    text = QString::number(DateExtension::isoWeekOfYear(*date));
            } else if (cell.isDayNameCell()) {
                // Day names come from the English locale in narrow form, so the header does not
                // depend on the machine's language.
                text = date ? QLocale(QLocale::English)
                                  .dayName(date->date().dayOfWeek(), QLocale::NarrowFormat)
                            : QString();
            } else if (date) {
                text = QString::number(date->date().day());
            }
            // Header and week cells are grey so they stand apart from the day numbers.
            p.setPen(cell.isDayNameCell() || cell.isCalendarWeekCell() ? QColor(120, 120, 120)
                                                                       : QColor(20, 20, 20));
            p.drawText(r, Qt::AlignCenter, text);
        }
    }

private:
    QList<CalendarGridCell> m_cells;
    int m_columns;
};

// The catalogue's system faces and a few families as the desktop draws them.
class FontSample final : public QWidget
{
public:
    // Only a reference is kept; in the test the font manager is declared before the sheet, so it
    // outlives this widget.
    explicit FontSample(const platform::FontManager &fonts) : m_fonts(fonts) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        double y = 4;
        const QList<FontFamilyMember> members
            = {FontFamilyMember::systemLight(), FontFamilyMember::systemRegular(),
                FontFamilyMember::systemBold(), FontFamilyMember::systemHeavy(),
                FontFamilyMember::systemRoundedMedium(), FontFamilyMember::systemSerifRegular(),
                FontFamilyMember::systemSerifBold(), FontFamilyMember::monacoRegular()};
        for (const FontFamilyMember &m : members) {
            const QFont f = m.font(15, m_fonts);
            p.setFont(f);
            p.setPen(Qt::black);
            const QFontMetricsF metrics(f);
            // The text starts at its ascent below y, so each line's top lands at y; y then moves
            // down one line height plus a 2-pixel gap.
            p.drawText(QPointF(6, y + metrics.ascent()),
                m.postScriptName + QStringLiteral(" — ") + f.family());
            y += metrics.height() + 2;
        }
    }

private:
    // Not owned; must outlive the widget.
    const platform::FontManager &m_fonts;
};

// A gravity particle in a window of its own, so that each can have the pointer where its state
// needs it; the snapshot marks the pointer with a cross.
struct ParticleState
{
    QString caption;
    std::optional<QPointF> pointer; // in the particle, y down
    // Fields left out in a brace initializer keep these defaults: full motion, light scheme,
    // silicon architecture.
    bool reduceMotion = false;
    bool dark = false;
    MacDevice::DeviceArchitecture architecture = MacDevice::DeviceArchitecture::silicon;
};

// Ten vertices alternate between the outer radius and 0.45 of it, starting straight up at -π/2 and
// stepping π/5 (36°), giving a five-pointed star that fits the frame's shorter side.
QPainterPath star(const QRectF &frame)
{
    QPainterPath path;
    const QPointF c = frame.center();
    const double outer = std::min(frame.width(), frame.height()) / 2, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? inner : outer;
        const QPointF p = c + QPointF(std::cos(angle) * r, std::sin(angle) * r);
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QImage particleSnapshot(
    const ParticleState &state, platform::testing::VirtualTime &time, platform::Animator &animator)
{
    // A host of its own per state, so one snapshot's pointer cannot affect another; the host and
    // its particle are destroyed on return.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, state.dark ? QColor(30, 30, 32) : QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText,
        ViewEnvironment::primaryColor(state.dark ? ColorScheme::dark : ColorScheme::light));
    host.setPalette(palette);
    auto *particle = new GravityParticle(star, {120, 120}, {48, 48}, 0.5, 0.35, 0.4, 0.4,
        platform::Animation::spring(0.3, 0.7), &animator, state.architecture, &host);
    particle->move(10, 10);
    // The particle's widget reaches past its tracking area by as far as it can be pulled.
    host.setFixedSize(particle->size() + QSize(20, 20));
    // The tracking area's top-left in host coordinates; pointer positions are offsets from it.
    const QPointF area = particle->trackingRect().topLeft() + QPointF(particle->pos());
    particle->setReduceMotion(state.reduceMotion);
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    if (state.pointer) {
        const QPointF local = *state.pointer + area;
        QMouseEvent move(QEvent::MouseMove, local, host.mapToGlobal(local), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        // Sent to the window handle so the move reaches the particle the way real pointer input
        // does.
        QCoreApplication::sendEvent(host.windowHandle(), &move);
    }
    // Advancing the shared virtual clock lets the spring settle before the grab; each snapshot
    // adds two more seconds to the clock.
    time.advance(2.0); // the spring settles
    QImage image = host.grab().toImage();
    // The tracking circle and the pointer, for the eye.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor guide = state.dark ? QColor(255, 255, 255, 60) : QColor(0, 0, 0, 40);
    p.setPen(QPen(guide, 1, Qt::DashLine));
    // Inset by half a pixel so the 1-pixel dashed circle stays inside the tracking rectangle.
    p.drawEllipse(
        particle->trackingRect().translated(particle->pos()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (state.pointer) {
        const QPointF at = *state.pointer + area;
        p.setPen(QPen(QColor(220, 40, 40), 1.5));
        p.drawLine(at - QPointF(5, 0), at + QPointF(5, 0));
        p.drawLine(at - QPointF(0, 5), at + QPointF(0, 5));
    }
    return image;
}

// Lays captioned views in a four-column grid inside one window, to be grabbed as a single image.
class Sheet
{
public:
    Sheet()
    {
        m_window.setAutoFillBackground(true);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, QColor(236, 236, 236));
        m_window.setPalette(palette);
        m_grid = new QGridLayout(&m_window);
        m_grid->setSpacing(14);
        m_grid->setContentsMargins(16, 16, 16, 16);
    }

    // Each view goes into a cell under its caption, placed at row count ÷ 4, column count % 4; a
    // span advances the count by its width. The view is returned for further setup.
    template<typename V>
    V *add(const QString &caption, V *view, QSize size, int columnSpan = 1)
    {
        auto *cell = new QWidget(&m_window);
        auto *layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(new QLabel(caption, cell));
        // Reparenting hands ownership to the cell, so views are created with new and never deleted
        // by the caller.
        view->setParent(cell);
        view->setFixedSize(size);
        layout->addWidget(view, 0, Qt::AlignLeft | Qt::AlignTop);
        // The stretch keeps caption and view at the top when a neighbour in the row is taller.
        layout->addStretch(1);
        // Worked: fourteen single cells come before the font sample, so it lands at row 3, column
        // 2 and spans to column 3, and the later fading player takes row 4, column 0.
        m_grid->addWidget(cell, m_count / kColumns, m_count % kColumns, 1, columnSpan,
            Qt::AlignTop | Qt::AlignLeft);
        m_count += columnSpan;
        return view;
    }

    QWidget &window() { return m_window; }

private:
    static constexpr int kColumns = 4;
    // Held by value, so every cell, view and layout, all children of it, is destroyed with the
    // Sheet.
    QWidget m_window;
    QGridLayout *m_grid;
    int m_count = 0;
};

TEST(MediaContactSheet, RendersTheKitsViews)
{
    platform::testing::VirtualTime time;
    // One virtual clock drives every fade, curve and spring on the sheet; only video decoding runs
    // on real time.
    platform::Animator animator(&time);
    platform::FontconfigFontManager fonts;
    Sheet sheet;
    const auto fixtures = platform::Bundle::atPath(QStringLiteral(LUMARO_MEDIA_FIXTURES));

    auto *video = sheet.add(QStringLiteral("LoopingVideoPlayer, 160×90 clip in 120×120"),
        new LoopingVideoPlayer(
            fixtures, QStringLiteral("clip"), QStringLiteral("mp4"), false, &animator),
        {120, 120});
    using AnimationBinding = Binding<platform::Animation>;
    sheet.add(QStringLiteral("linear 0.35 s"),
        new AnimationLiveCurveRenderDemoView(
            AnimationBinding::constant(platform::Animation::linear(0.35)), &animator),
        {328, 330});
    // This spring overshoots by more than the padding: the host leaves it room above.
    sheet.add(QStringLiteral("spring (0.5, 0.3), given room"),
        new AnimationLiveCurveRenderDemoView(
            AnimationBinding::constant(platform::Animation::spring(0.5, 0.3)), &animator),
        {328, 390});
    // Dark needs both the environment's colour scheme and a filled dark window background, since
    // the view is not otherwise filled.
    auto *dark = sheet.add(QStringLiteral("easeInOut 0.5 s, dark"),
        new AnimationLiveCurveRenderDemoView(
            AnimationBinding::constant(platform::Animation::easeInOut(0.5)), &animator),
        {328, 330});
    ViewEnvironment darkEnvironment;
    darkEnvironment.colorScheme = ColorScheme::dark;
    dark->setEnvironment(darkEnvironment);
    dark->setAutoFillBackground(true);
    QPalette darkPalette = dark->palette();
    darkPalette.setColor(QPalette::Window, QColor(30, 30, 32));
    dark->setPalette(darkPalette);
    // Brace initializers fill fields in declaration order: caption, pointer, reduce motion, dark,
    // architecture.
    const ParticleState particles[] = {
        {QStringLiteral("particle at rest"), std::nullopt},
        {QStringLiteral("particle, pointer off centre"), QPointF(95, 80)},
        {QStringLiteral("particle, pointer at centre"), QPointF(60, 60)},
        {QStringLiteral("particle, corner: no pull"), QPointF(8, 8)},
        {QStringLiteral("particle, reduce motion"), QPointF(95, 80), true},
        {QStringLiteral("particle, intel machine"), QPointF(95, 80), false, false,
            MacDevice::DeviceArchitecture::intel},
        {QStringLiteral("particle at rest, dark"), std::nullopt, false, true},
        {QStringLiteral("particle, pointer off centre, dark"), QPointF(30, 45), false, true},
    };
    // Each particle is rendered off-sheet in its own window and added as a static picture at the
    // snapshot's own size.
    for (const ParticleState &state : particles) {
        auto *label = new QLabel;
        label->setPixmap(QPixmap::fromImage(particleSnapshot(state, time, animator)));
        sheet.add(state.caption, label, label->pixmap().size());
    }
    sheet.add(QStringLiteral("month grid 2021-08, names and weeks"),
        new MonthGridSample(2021, 8, true, true), {200, 175});
    sheet.add(QStringLiteral("month grid 2021-02, plain"),
        new MonthGridSample(2021, 2, false, false), {175, 100});
    sheet.add(
        QStringLiteral("font catalogue on this desktop"), new FontSample(fonts), {520, 190}, 2);

    sheet.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet.window()));
    // Three seconds of virtual time let the curve views record their animations before the grab.
    time.advance(3.0); // the curves are recorded
    // A second player, shown now, fades in half-way.
    auto *fading = sheet.add(QStringLiteral("fading in, at 0.5 s"),
        new LoopingVideoPlayer(
            fixtures, QStringLiteral("clip"), QStringLiteral("mp4"), true, &animator),
        {200, 90});
    // A child added to an already visible window stays hidden until shown explicitly.
    fading->parentWidget()->show();
    // Both players must have a decoded frame, or they would be blank in the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->hasFrame() && fading->hasFrame(); }, 10000));
    // Half a second into the fade gives opacity 0.5, the curve's midpoint.
    time.advance(0.5);
    EXPECT_NEAR(fading->opacity(), 0.5, 1e-3);
    // Lets the widgets repaint at the new opacity before the window is grabbed.
    QApplication::processEvents();

    const QImage image = sheet.window().grab().toImage();
    ASSERT_FALSE(image.isNull());
    // An empty returned path would mean the picture was not written.
    EXPECT_FALSE(testsupport::saveContactSheet(image, QStringLiteral("media-views.png")).isEmpty());
}

} // namespace
