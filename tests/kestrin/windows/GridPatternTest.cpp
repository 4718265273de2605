// Grid densities (table, coding, lengths, random points) and the grid pattern view: its drawn
// size, its hidden layers and their staggered fade on the fake clock.
#include "Kestrin/windows/GridPatternView.h"
#include "Kestrin/windows/GridResolution.h"
#include "platform/testing/VirtualTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <limits>

using kestrin::DecodingError;
using kestrin::GridPatternView;
using kestrin::GridResolution;

namespace {

QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

TEST(GridResolution, RawValuesAcceptExactlyTenAndSixteen)
{
    EXPECT_EQ(GridResolution(GridResolution::x10).rawValue(), 10);
    EXPECT_EQ(GridResolution(GridResolution::x16).rawValue(), 16);
    EXPECT_EQ(GridResolution::fromRaw(16.0), GridResolution::x16);
    EXPECT_EQ(GridResolution::fromRaw(10), GridResolution::x10);
    for (double raw : {12.0, 0.0, 16.0001, -10.0})
        EXPECT_FALSE(GridResolution::fromRaw(raw)) << raw;
    EXPECT_EQ(GridResolution(GridResolution::x16).length(-3), 48);
    EXPECT_EQ(GridResolution(GridResolution::x10).length(7), 70);
}

TEST(GridResolution, DecodesOneKnownKeyHoldingAnEmptyObject)
{
    const struct
    {
        const char *json;
        std::optional<GridResolution> value;
        QString description;
    } cases[] {
        {R"({"x16":{}})", GridResolution::x16, {}},
        {R"({"x10":{}})", GridResolution::x10, {}},
        {R"({"x16":{}, "other": 3})", GridResolution::x16, {}}, // unknown keys do not count
        {R"({})", std::nullopt, GridResolution::kInvalidKeysDescription},
        {R"({"x10":{}, "x16":{}})", std::nullopt, GridResolution::kInvalidKeysDescription},
        {R"({"x12":{}})", std::nullopt, GridResolution::kInvalidKeysDescription},
    };
    for (const auto &c : cases) {
        const auto result = GridResolution::decode(json(c.json), {QStringLiteral("constraints")});
        if (c.value) {
            ASSERT_TRUE(std::holds_alternative<GridResolution>(result)) << c.json;
            EXPECT_EQ(std::get<GridResolution>(result), *c.value);
        } else {
            ASSERT_TRUE(std::holds_alternative<DecodingError>(result)) << c.json;
            const auto &error = std::get<DecodingError>(result);
            EXPECT_EQ(error.kind, DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.type, "GridResolution");
            EXPECT_EQ(error.codingPath, QStringList {"constraints"});
            EXPECT_EQ(error.debugDescription, "Invalid number of keys found, expected one.");
        }
    }
    // The nested value must be a keyed container; that failure is passed on, one level deeper.
    const auto nested = GridResolution::decode(json(R"({"x16": 4})"));
    ASSERT_TRUE(std::holds_alternative<DecodingError>(nested));
    EXPECT_EQ(std::get<DecodingError>(nested).codingPath, QStringList {"x16"});
    EXPECT_TRUE(std::holds_alternative<DecodingError>(GridResolution::decode(json("[1]"))));
    EXPECT_TRUE(std::holds_alternative<DecodingError>(GridResolution::decode(json("\"x16\""))));
}

TEST(GridResolution, EncodesTheCaseKeyOverAnEmptyObjectAndRoundTrips)
{
    for (GridResolution r :
        {GridResolution(GridResolution::x10), GridResolution(GridResolution::x16)}) {
        const QJsonObject encoded = r.encode();
        EXPECT_EQ(encoded.size(), 1);
        EXPECT_TRUE(encoded.value(r.key()).isObject());
        EXPECT_TRUE(encoded.value(r.key()).toObject().isEmpty());
        EXPECT_EQ(std::get<GridResolution>(GridResolution::decode(encoded)), r);
    }
    EXPECT_EQ(
        QJsonDocument(GridResolution(GridResolution::x16).encode()).toJson(QJsonDocument::Compact),
        R"({"x16":{}})");
}

TEST(GridResolution, RandomPointsAreMultiplesOfTheCellInsideTheRange)
{
    QRandomGenerator random(42);
    const GridResolution r = GridResolution::x16;
    for (int i = 0; i < 200; ++i) {
        const QPointF p = r.randomPoint(-3, 5, random);
        EXPECT_GE(p.x(), -48);
        EXPECT_LE(p.x(), 80);
        EXPECT_EQ(std::fmod(p.x(), 16.0), 0.0);
        EXPECT_EQ(std::fmod(p.y(), 16.0), 0.0);
    }
    EXPECT_EQ(r.randomPoint(2, 2, random), QPointF(32, 32));
    EXPECT_EQ(r.randomPoint(2, 1, random).x() >= 16, true); // a reversed range is turned round
    // The widest range does not overflow.
    const auto lo = std::numeric_limits<std::int64_t>::min();
    const auto hi = std::numeric_limits<std::int64_t>::max();
    const QPointF wide = r.randomPoint(lo, hi, random);
    EXPECT_TRUE(std::isfinite(wide.x()) && std::isfinite(wide.y()));
}

TEST(GridPatternView, DrawsAtTheSmallestEvenMultiplesOfTheOvershootCentred)
{
    EXPECT_EQ(GridPatternView::drawnSize({100, 45}, 16), QSizeF(128, 64));
    EXPECT_EQ(GridPatternView::drawnRect({100, 45}, 16), QRectF(-14, -9.5, 128, 64));
    EXPECT_EQ(GridPatternView::drawnSize({64, 32}, 16), QSizeF(64, 32));
    EXPECT_EQ(GridPatternView::drawnRect({64, 32}, 16), QRectF(0, 0, 64, 32));
    // No usable overshoot, or one so large that the drawn size overflows: the view's own
    // rectangle.
    for (double bad : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity(), 1e308}) {
        EXPECT_EQ(GridPatternView::drawnSize({100, 45}, bad), QSizeF(100, 45)) << bad;
        EXPECT_EQ(GridPatternView::drawnRect({100, 45}, bad), QRectF(0, 0, 100, 45)) << bad;
    }
    EXPECT_EQ(GridPatternView::drawnSize({0, 0}, 16), QSizeF(0, 0));
}

TEST(GridPatternView, TilesStartWhereTheFrameStartsHoweverLargeTheFrame)
{
    const QSizeF tile(128, 128);
    const struct
    {
        double overshoot;
        QPointF offset;
    } cases[] {
        {16, {14, 9.5}}, // the frame's corner at (−14, −9.5)
        {64, {14, 41.5}}, // a frame of 128 × 128 at (−14, −41.5)
        // Frames of 2e12 and 2e200 whose half-lengths are multiples of the tile: a tile corner
        // on the view's middle, which the frame's own edge, rounded, would lose.
        {1e12, {78, 105.5}},
        {1e200, {78, 105.5}},
        // No frame beyond the view: the tiles start at its corner.
        {std::numeric_limits<double>::infinity(), {0, 0}},
        {1e308, {0, 0}},
        {0, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridPatternView::tileOffset({100, 45}, c.overshoot, tile), c.offset)
            << c.overshoot;
}

TEST(GridPatternView, LayersUseTheirResolutionsPatterns)
{
    using P = kestrin::Image::Pattern;
    EXPECT_EQ(GridPatternView::layerPatterns(GridResolution::x16),
        (std::array<P, 4> {P::grid16RectPrimary, P::grid16RectSecondary, P::grid16RectTertiary,
            P::grid16RectQuaternary}));
    EXPECT_EQ(GridPatternView::layerPatterns(GridResolution::x10)[3], P::grid10RectQuaternary);
    // Each level's picture holds different lines, so the layers build up the grid.
    QSet<QByteArray> pictures;
    for (P p : GridPatternView::layerPatterns(GridResolution::x16)) {
        const QImage image = kestrin::Image::image(p).pixmap(QSizeF(128, 128)).toImage();
        pictures.insert(
            QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 4);
}

class GridPatternViewTest : public ::testing::Test
{
protected:
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
    bool shown = false;

    std::unique_ptr<GridPatternView> make(
        std::array<std::optional<platform::Animation>, 4> animations)
    {
        return std::make_unique<GridPatternView>(GridResolution::x16, 16, Qt::red, Qt::green,
            Qt::blue, Qt::black,
            kestrin::BoolBinding {[this] { return shown; }, [this](bool v) { shown = v; }},
            animations[0], animations[1], animations[2], animations[3], animator);
    }
};

TEST_F(GridPatternViewTest, HiddenLayersAreInvisibleBlurredAndPaintNothing)
{
    auto view = make({});
    view->resize(100, 45);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view->layerOpacity(i), 0);
        EXPECT_EQ(view->layerBlur(i), GridPatternView::kHiddenBlur);
    }
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
    EXPECT_EQ(view->tileRenders(), 0);

    // Without animations the layers show at once, sharp.
    view->setAnimationValue(true);
    EXPECT_TRUE(shown);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view->layerOpacity(i), 1);
        EXPECT_EQ(view->layerBlur(i), 0);
    }
    const QImage drawn = view->grab().toImage();
    // The primary lines sit on the drawn frame's tile edges: x = −14 + 128k, so none shows at
    // 100 wide, but the view's centre lies on a line of every other level.
    EXPECT_GT(qAlpha(drawn.pixel(50, 10)), 0);
}

TEST_F(GridPatternViewTest, PaintsTheWholeViewAtAnyFiniteOvershoot)
{
    const auto paint = [this](double overshoot) {
        auto view = std::make_unique<GridPatternView>(GridResolution::x16, overshoot, Qt::black,
            Qt::black, Qt::black, Qt::black, kestrin::BoolBinding {[] { return true; }, {}},
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, animator);
        view->resize(100, 45);
        return view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Overshoot 128 puts a tile corner on the view's middle, as these frames do.
    const QImage expected = paint(128);
    for (const double overshoot : {1e12, 1e200}) {
        SCOPED_TRACE(overshoot);
        const QImage image = paint(overshoot);
        // Lines of one level or another run every 16 points: each 16-point block shows some.
        QStringList blank;
        for (int by = 0; by + 16 <= image.height(); by += 16) {
            for (int bx = 0; bx + 16 <= image.width(); bx += 16) {
                bool ink = false;
                for (int y = by; y < by + 16; ++y)
                    for (int x = bx; x < bx + 16; ++x)
                        ink = ink || qAlpha(image.pixel(x, y)) > 0;
                if (!ink)
                    blank << QStringLiteral("(%1, %2)").arg(bx).arg(by);
            }
        }
        EXPECT_TRUE(blank.isEmpty()) << "blank blocks at " << blank.join(' ').toStdString();
        EXPECT_TRUE(image == expected);
    }
}

TEST_F(GridPatternViewTest, EachLayerFollowsItsOwnAnimation)
{
    auto view
        = make({platform::Animation::linear(0.2), platform::Animation::linear(0.2).delayed(0.2),
            platform::Animation::linear(0.2).delayed(0.4), std::nullopt});
    view->resize(64, 32);
    shown = true;
    view->animationValueChanged();
    EXPECT_EQ(view->layerOpacity(3), 1); // no animation: at once
    time.advance(0.1);
    EXPECT_NEAR(view->layerOpacity(0), 0.5, 0.01);
    EXPECT_NEAR(view->layerBlur(0), 2, 0.01);
    EXPECT_EQ(view->layerOpacity(1), 0);
    time.advance(0.2);
    EXPECT_EQ(view->layerOpacity(0), 1);
    EXPECT_NEAR(view->layerOpacity(1), 0.5, 0.01);
    EXPECT_EQ(view->layerOpacity(2), 0);
    time.advance(0.4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->layerOpacity(i), 1) << i;
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(animator.isTicking());

    // Drawing mid-fade and again at rest renders each layer's tiles once.
    view->grab();
    const int renders = view->tileRenders();
    EXPECT_EQ(renders, 8);
    view->grab();
    EXPECT_EQ(view->tileRenders(), renders);
}

} // namespace
