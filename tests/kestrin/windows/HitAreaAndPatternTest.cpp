// The invisible hit area takes hits and hover over its whole frame while showing nothing; the
// image pattern repeats its picture from the top left.
#include "Kestrin/windows/ImagePattern.h"
#include "Kestrin/windows/InvisibleHitArea.h"
#include "Kestrin/windows/TrackingArea.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::Image;
using kestrin::ImagePattern;
using kestrin::InvisibleHitArea;

namespace {

TEST(InvisibleHitArea, TakesHitsAndHoverOverItsWholeFrameButPaintsNothing)
{
    QWidget window;
    window.resize(200, 120);
    window.setStyleSheet(QStringLiteral("background: rgb(10, 200, 30)"));
    auto *area = new InvisibleHitArea(&window);
    area->setGeometry(20, 10, 160, 100);
    std::vector<bool> hovering;
    new kestrin::TrackingArea(area, {[] { return false; }, [&](bool v) { hovering.push_back(v); }},
        std::nullopt, std::nullopt);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Every corner of the frame hits the area; outside it the window.
    for (QPoint p :
        {QPoint(20, 10), QPoint(179, 10), QPoint(20, 109), QPoint(179, 109), QPoint(100, 60)})
        EXPECT_EQ(window.childAt(p), area) << p.x() << "," << p.y();
    EXPECT_EQ(window.childAt(QPoint(5, 5)), nullptr);

    // What shows is the window's background: the area's 0.0001 opacity is 0 in eight bits.
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(100, 60)).rgb(), QColor(10, 200, 30).rgb());
    EXPECT_EQ(qRound(InvisibleHitArea::kOpacity * 255), 0);

    QEnterEvent enter(QPointF(1, 1), QPointF(21, 11), QPointF(21, 11));
    QCoreApplication::sendEvent(area, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(area, &leave);
    EXPECT_EQ(hovering, (std::vector<bool> {true, false}));
}

TEST(ImagePattern, RepeatsItsPictureFromTheTopLeftInBothDirections)
{
    const Image::Pattern pattern = Image::Pattern::chess4Opaque;
    const QSizeF tile = Image::image(pattern).naturalSize();
    ASSERT_FALSE(tile.isEmpty());
    const int tw = int(tile.width()), th = int(tile.height());
    ImagePattern view(pattern);
    view.resize(3 * tw, 2 * th + th / 2);
    const QImage image = view.grab().toImage();
    ASSERT_EQ(image.width(), 3 * tw);

    // The first tile starts at the top left and every tile repeats it, the last one cut.
    const QImage first
        = Image::image(pattern).pixmap(tile).toImage().convertToFormat(image.format());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differing += image.pixel(x, y) != first.pixel(x % tw, y % th);
    EXPECT_EQ(differing, 0);
    // The picture is not uniform, so the comparison means something.
    EXPECT_NE(first.pixel(0, 0), first.pixel(tw / 2, 0));
}

TEST(ImagePattern, RendersEachTileOncePerPixelRatio)
{
    ImagePattern::tile(Image::Pattern::lines2Opaque, 1.0);
    const int before = ImagePattern::tileRenders();
    for (int i = 0; i < 3; ++i) {
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&canvas);
        ImagePattern::paint(p, QRectF(0, 0, 64, 64), Image::Pattern::lines2Opaque);
    }
    EXPECT_EQ(ImagePattern::tileRenders(), before);
    EXPECT_FALSE(ImagePattern::tile(Image::Pattern::lines2Opaque, 2.0).isNull());
    EXPECT_EQ(ImagePattern::tileRenders(), before + 1);
    EXPECT_DOUBLE_EQ(ImagePattern::tile(Image::Pattern::lines2Opaque, 2.0).devicePixelRatio(), 2.0);
}

} // namespace
