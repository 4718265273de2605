/*
 * Pins down MultiShape's geometry and its case list. It covers corner radii derived from the
 * smaller side of the frame, the path each case draws inside a frame, how repeated insets add up,
 * and the raw values, menu images and localized names tied to each case.
 */
#include "Kestrin/displays/MultiShape.h"

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/ShapePaths.h"

#include <gtest/gtest.h>

using kestrin::MultiShape;
using Type = MultiShape::MultiShapeType;

TEST(MultiShape, CornerRadiiFollowTheSmallerSide)
{
    // A 100×50 frame makes 50 the smaller side. Capsule's 25 is half of it, hexagon's 50/6×0.94 ≈
    // 7.8333, and ellipse has no corner radius at all.
    const QRectF r(0, 0, 100, 50);
    const struct
    {
        Type type;
        std::optional<double> radius;
    } cases[] {
        {Type::roundedRectangle, 2},
        {Type::heavilyRoundedRectangle, 6.5},
        {Type::rhombus, 11.75},
        {Type::hexagon, 50.0 / 6 * 0.94},
        {Type::octagon, 5.875},
        {Type::capsule, 25},
        {Type::ellipse, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto radius = MultiShape::cornerRadius(c.type, r);
        ASSERT_EQ(bool(radius), bool(c.radius)) << MultiShape::rawValue(c.type);
        if (radius)
            EXPECT_NEAR(*radius, *c.radius, 1e-9) << MultiShape::rawValue(c.type);
    }
    EXPECT_NEAR(*MultiShape::cornerRadius(Type::hexagon, r), 7.8333, 1e-4);
    // The polygons hug the leading end of a wide frame.
    EXPECT_EQ(MultiShape {Type::hexagon}.path(r),
        kestrin::ShapePaths::roundedPolygon(r, 6, 50.0 / 6 * 0.94));
    EXPECT_LE(MultiShape {Type::rhombus}.path(r).boundingRect().right(), 50.0001);
    EXPECT_EQ(MultiShape {Type::squircle}.path(r), kestrin::ShapePaths::squircle(r));
    for (Type t : MultiShape::allCases()) {
        const QRectF bounds = MultiShape {t}.path(r).boundingRect();
        // Every case must stay within the frame, allowing 0.01 for rounding, and must draw
        // something.
        EXPECT_TRUE(r.adjusted(-0.01, -0.01, 0.01, 0.01).contains(bounds))
            << MultiShape::rawValue(t);
        EXPECT_FALSE(bounds.isEmpty()) << MultiShape::rawValue(t);
    }
}

TEST(MultiShape, InsetsAccumulateLessHalfAPointAfterTheFirst)
{
    const MultiShape shape {Type::ellipse};
    EXPECT_EQ(shape.inset(2).amount, 2);
    // The second inset adds 2 less half a point: 2 + 1.5 = 3.5.
    EXPECT_EQ(shape.inset(2).inset(2).amount, 3.5);
    const QRectF r(0, 0, 100, 50);
    EXPECT_EQ(shape.inset(3).path(r).boundingRect(), QRectF(3, 3, 94, 44));
    // Insetting the 50-high frame by 26 leaves a height of −2 and an empty path. Insetting by 25
    // leaves zero height but 50 of width.
    EXPECT_TRUE(shape.inset(26).path(r).isEmpty()) << "a negative height gives nothing";
    EXPECT_FALSE(shape.inset(25).path(r).boundingRect().width() == 0);
}

TEST(MultiShape, CasesRawValuesAndMenuImages)
{
    EXPECT_EQ(MultiShape::allCases(),
        (QList<Type> {Type::ellipse, Type::rectangle, Type::roundedRectangle,
            Type::heavilyRoundedRectangle, Type::squircle, Type::rhombus, Type::hexagon,
            Type::octagon, Type::capsule}));
    // Raw values are not consecutive: 2 is a gap, while 7 maps to heavilyRoundedRectangle.
    EXPECT_FALSE(MultiShape::fromRaw(2));
    EXPECT_FALSE(MultiShape::fromRaw(10));
    EXPECT_FALSE(MultiShape::fromRaw(-1));
    EXPECT_EQ(MultiShape::fromRaw(7), Type::heavilyRoundedRectangle);
    for (Type t : MultiShape::allCases()) {
        EXPECT_EQ(MultiShape::fromRaw(MultiShape::rawValue(t)), t);
        const auto image = MultiShape::menuImage(t);
        EXPECT_FALSE(image.isNull()) << image.name().toStdString();
        // Only capsule's menu image is a system symbol; every other case's image has a different
        // kind.
        EXPECT_EQ(image.kind() == kestrin::CatalogImage::Kind::systemSymbol, t == Type::capsule);
        EXPECT_FALSE(MultiShape::localizedName(t).endsWith(QStringLiteral("not_localized")));
    }
}
