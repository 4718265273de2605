// Paint caches of the library's views: what is drawn again, and only when it changed.
#include "Kestrin/windows/CachedDropShadowEffect.h"
#include "Kestrin/windows/ContentBox.h"

#include <QPainter>
#include <QPixmapCache>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using kestrin::CachedDropShadowEffect;

namespace {

class Square final : public QWidget
{
public:
    using QWidget::QWidget;
    QColor color = Qt::black;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(10, 10, 20, 20), color);
    }
};

class White final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

struct ShadowScene
{
    ShadowScene()
    {
        window.resize(120, 80);
        below = new White(&window);
        below->setGeometry(window.rect());
        square = new Square(&window);
        square->setGeometry(30, 20, 40, 40);
        shadow = new CachedDropShadowEffect(square);
        shadow->setColor(Qt::red);
        shadow->setBlurRadius(6);
        square->setGraphicsEffect(shadow);
        window.show();
    }
    QWidget window;
    White *below = nullptr;
    Square *square = nullptr;
    CachedDropShadowEffect *shadow = nullptr;
};

TEST(CachedDropShadowEffect, DrawsAShadowAroundWhatCastsIt)
{
    ShadowScene scene;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    const QImage shot = scene.window.grab().toImage();
    // The square (window 40…59 wide), its halo just outside, and the untouched page beyond.
    EXPECT_EQ(shot.pixelColor(50, 40), QColor(Qt::black));
    const QColor halo = shot.pixelColor(38, 40);
    EXPECT_GT(halo.red(), halo.green() + 20) << "a red shadow just left of the square";
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));
}

TEST(CachedDropShadowEffect, BlursAgainOnlyWhenWhatCastsItChanges)
{
    ShadowScene scene;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    scene.window.repaint();
    const int settled = scene.shadow->renderCount();
    EXPECT_GE(settled, 1);
    for (int i = 0; i < 5; ++i) {
        scene.below->repaint(); // a repaint beneath draws the shadow again
        scene.square->repaint();
    }
    EXPECT_EQ(scene.shadow->renderCount(), settled);

    scene.square->color = Qt::blue;
    scene.square->repaint();
    EXPECT_EQ(scene.shadow->renderCount(), settled + 1);
    scene.shadow->setColor(Qt::green);
    scene.window.repaint();
    EXPECT_EQ(scene.shadow->renderCount(), settled + 2);
}

// A box at rest is drawn from a picture kept per geometry and colours: a box of another size
// gets a picture of its own, not a stale one.
TEST(ContentBox, RestingBoxesAreDrawnForTheirOwnGeometry)
{
    QPixmapCache::clear();
    QWidget window;
    window.resize(300, 200);
    auto *a = new kestrin::ContentBox(
        8, std::nullopt, kestrin::BackgroundLevelColor::secondary, true, nullptr, &window);
    auto *b = new kestrin::ContentBox(
        8, std::nullopt, kestrin::BackgroundLevelColor::secondary, true, nullptr, &window);
    a->setGeometry(0, 0, 140, 80);
    b->setGeometry(150, 0, 140, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto drawn = [](QWidget *box) {
        QImage image(box->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        box->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const QImage first = drawn(a);
    EXPECT_EQ(first.size(), QSize(140, 80));
    b->setGeometry(150, 0, 120, 60);
    const QImage smaller = drawn(b);
    EXPECT_EQ(smaller.size(), QSize(120, 60));
    // The bottom right corner of the smaller box is drawn (rim or fill), where the larger
    // picture would have left it empty.
    EXPECT_GT(smaller.pixelColor(110, 50).alpha(), 0);
    EXPECT_EQ(drawn(a).size(), first.size());
}

} // namespace
