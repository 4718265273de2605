/*
 * Declares CatalogImage, a value that names one picture of the library bundle by name, file path
 * and kind, and renders it as a pixmap, into a painter or as an icon. It keeps a one-entry record
 * of the last pixmap it rendered. Image is a namespace-like struct of static functions that all
 * produce CatalogImage values. They come from free names, from fixed accessors that return
 * references to values made once, from three enum families mapped to asset names through constexpr
 * tables, and from a battery-level rule. Nothing here has to be called in a set order: every
 * factory stands alone.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

// A forward declaration is enough because paint only takes the painter by reference.
class QPainter;

namespace kestrin {

// One picture of the library bundle (SVG or PNG). Symbols are templates: drawn in the
// foreground colour they are given. A missing file gives a null image that paints nothing.
class CatalogImage
{
public:
    // isTemplate is true for both symbol kinds and false only for asset, so only the two symbol
    // kinds take a tint.
    enum class Kind { systemSymbol, customSymbol, asset };

    // A default-constructed image has an empty path, so isNull is true, and it is an asset, so it
    // is not a template.
    CatalogImage() = default;
    CatalogImage(QString name, QString filePath, Kind kind, bool decorative = false);

    const QString &name() const { return m_name; }
    const QString &filePath() const { return m_filePath; }
    Kind kind() const { return m_kind; }
    // Only the path decides nullness: an image with a name but an empty path is still null.
    bool isNull() const { return m_filePath.isEmpty(); }
    // Template status is derived from the kind on each call, not stored, so it cannot disagree
    // with the kind.
    bool isTemplate() const { return m_kind != Kind::asset; }
    // Hidden from accessibility (patterns and other ornaments).
    bool isDecorative() const { return m_decorative; }

    // Size the picture was drawn at, in points; empty for a null image.
    QSizeF naturalSize() const;
    // Rendered for `size` points at `devicePixelRatio`; templates filled with `tint` (black
    // when none is given).
    QPixmap pixmap(const QSizeF &size, qreal devicePixelRatio = 1.0,
        const std::optional<QColor> &tint = std::nullopt) const;
    void paint(QPainter &painter, const QRectF &rect,
        const std::optional<QColor> &tint = std::nullopt) const;
    // Templates become mask icons so menus and trays colour them for their theme.
    QIcon icon() const;

    // Equality ignores the decorative flag and the render record. Two images that differ only in
    // decorativeness compare equal, and rendering one never changes how it compares.
    bool operator==(const CatalogImage &other) const
    {
        return m_name == other.m_name && m_filePath == other.m_filePath && m_kind == other.m_kind;
    }

private:
    // Used for lookups and equality; it plays no part in isNull.
    QString m_name;
    // An empty path is what marks the image as null.
    QString m_filePath;
    // Defaults to asset, the one kind that isTemplate reports as false.
    Kind m_kind = Kind::asset;
    bool m_decorative = false;
    // The last picture handed out: a view asks for the same one on every repaint, and even the
    // shared cache's key costs more to build than the copy.
    struct Rendered
    {
        // The pixel size, ratio and tint together say which request the stored pixmap answered.
        // Any one of them differing means the pixmap belongs to another request.
        QSize pixels;
        // Starts at 0, so a fresh record holds no usable render.
        qreal ratio = 0;
        // nullopt stands for an untinted render, so it is kept apart from any tinted one.
        std::optional<quint64> tint;
        QPixmap pixmap;
    };
    // mutable lets the const pixmap() update the record. A copied CatalogImage carries its record
    // along, because the implicit copy copies every member.
    mutable Rendered m_rendered;
};

// The library's catalogue of named images: symbols under stable names, custom symbols and
// picture assets of the library bundle, and three families of assets.
struct Image
{
    // Symbols under stable names: our own SVGs in "Symbols/".
    static CatalogImage systemSymbol(const QString &name);
    // Pictures and custom symbols of the library bundle, in "Images/".
    static CatalogImage libraryAsset(const QString &name);
    // Takes a name in the same way as libraryAsset; the kind of the result is what sets it apart.
    static CatalogImage customSymbol(const QString &name);
    static CatalogImage decorativeAsset(const QString &name);

    // Each static is created on first use and the same value is handed out afterwards.
    struct Semantic
    {
        // Callers may keep the returned reference, because the value is made on first use and then
        // handed out again. Repeated calls give the same object, not just an equal one.
        static const CatalogImage &antFill();
        static const CatalogImage &ladybugFill();
        static const CatalogImage &paperplaneFill();
        static const CatalogImage &starFill();
        static const CatalogImage &lockFill();
        static const CatalogImage &lockOpenFill();
        static const CatalogImage &purchased();
        static const CatalogImage &rectangleOnRectangle();
        static const CatalogImage &rectangleAndPencilAndEllipsis();
        static const CatalogImage &squareAndPencil();
        static const CatalogImage &pencil();
        static const CatalogImage &squareAndArrowUp();
        static const CatalogImage &arrowTurnUpRight();
        static const CatalogImage &trash();
        static const CatalogImage &plus();
        static const CatalogImage &minus();
        static const CatalogImage &ladybugFillSecondary();
        static const CatalogImage &gearshape();
        static const CatalogImage &diceFill();
        static const CatalogImage &tortoiseFill();
        static const CatalogImage &hareFill();
        static const CatalogImage &arrowUturnBackward();
        static const CatalogImage &link();
        static const CatalogImage &exclamationmarkTriangleFill();

        // Symbol names in declaration order.
        static QStringList names();
    };

    // Its accessors follow the same made-once, same-reference rule as those of Semantic.
    struct CustomSymbol
    {
        static const CatalogImage &curveEasing();
        static const CatalogImage &curveEasing2();
        static const CatalogImage &curveSpring();
        static const CatalogImage &curveSpring2();
        static const CatalogImage &privacy();
        static const CatalogImage &trigger();
        static const CatalogImage &trigger2();
        static const CatalogImage &trigger3();
        static const CatalogImage &trigger4();
        static const CatalogImage &pellam6();
        static const CatalogImage &widgetDuplicate();
        static const CatalogImage &widgetMoveToBack();
        static const CatalogImage &widgetMoveToFront();
        static const CatalogImage &customGif();
        static const CatalogImage &customGif2();
        static const CatalogImage &customGif3();
        static const CatalogImage &customGifAcceleratingSf();
        static const CatalogImage &bluetooth();
        static const CatalogImage &customGradientLinear2Sf();
        static const CatalogImage &customGameOfLifeSf();
        static const CatalogImage &menuCurveLinear();
        static const CatalogImage &menuCurveEasein();
        static const CatalogImage &menuCurveEaseout();
        static const CatalogImage &menuCurveEaseinout();
        static const CatalogImage &menuCurveSpringFast();
        static const CatalogImage &menuCurveSpring();
        static const CatalogImage &menuCurveSpringSlow();
        static const CatalogImage &customClockDigital();
        static const CatalogImage &stickToGrid();
        static const CatalogImage &stickToGrid2();
        static const CatalogImage &contentAlignTopLeft();
        static const CatalogImage &contentAlignTopCenter();
        static const CatalogImage &contentAlignTopRight();
        static const CatalogImage &contentAlignCenterLeft();
        static const CatalogImage &contentAlignCenter();
        static const CatalogImage &contentAlignCenterRight();
        static const CatalogImage &contentAlignBottomLeft();
        static const CatalogImage &contentAlignBottomCenter();
        static const CatalogImage &contentAlignBottomRight();
        static const CatalogImage &twitterSymbol();
        static const CatalogImage &flutterSymbol();

        // Gives the custom symbol names, as Semantic::names does for the semantic symbols.
        static QStringList names();
    };

    // The enumerator order matches the order of kPatterns entry by entry.
    enum class Pattern {
        dots,
        dotsOpaque,
        dots2Opaque,
        dots3Opaque,
        dotsFadeOutTopBottom,
        grid,
        grid16RectPrimary,
        grid16RectSecondary,
        grid16RectTertiary,
        grid16RectQuaternary,
        grid10RectPrimary,
        grid10RectSecondary,
        grid10RectTertiary,
        grid10RectQuaternary,
        lines1Opaque,
        lines2Opaque,
        lines3Opaque,
        chess4Opaque,
        chess8Opaque,
    };
    // Pairs an enum value with its asset name. Using string_view over a literal lets the tables be
    // constexpr, and the view never dangles because literals have static storage.
    template<typename E>
    struct RawEntry
    {
        E value;
        std::string_view rawValue;
    };
    // Holds 19 entries, one for each Pattern enumerator. The array size is spelled out, so adding
    // an enumerator needs both a new entry and a larger count.
    static constexpr std::array<RawEntry<Pattern>, 19> kPatterns {{
        {Pattern::dots, "patternDots"},
        {Pattern::dotsOpaque, "patternDotsOpaque"},
        {Pattern::dots2Opaque, "patternDots2Opaque"},
        {Pattern::dots3Opaque, "patternDots3Opaque"},
        {Pattern::dotsFadeOutTopBottom, "patternDotsFadeOutTopBottom"},
        {Pattern::grid, "patternGrid"},
        {Pattern::grid16RectPrimary, "patternGrid16RectPrimary"},
        {Pattern::grid16RectSecondary, "patternGrid16RectSecondary"},
        {Pattern::grid16RectTertiary, "patternGrid16RectTertiary"},
        {Pattern::grid16RectQuaternary, "patternGrid16RectQuaternary"},
        {Pattern::grid10RectPrimary, "patternGrid10RectPrimary"},
        {Pattern::grid10RectSecondary, "patternGrid10RectSecondary"},
        {Pattern::grid10RectTertiary, "patternGrid10RectTertiary"},
        {Pattern::grid10RectQuaternary, "patternGrid10RectQuaternary"},
        {Pattern::lines1Opaque, "patternLines1Opaque"},
        {Pattern::lines2Opaque, "patternLines2Opaque"},
        {Pattern::lines3Opaque, "patternLines3Opaque"},
        {Pattern::chess4Opaque, "patternChess4Opaque"},
        {Pattern::chess8Opaque, "patternChess8Opaque"},
    }};

    enum class MenuImage {
        aspectRatio1to1landscape,
        aspectRatio1to1portrait,
        aspectRatio2to1landscape,
        aspectRatio2to1portrait,
        aspectRatio3to2landscape,
        aspectRatio3to2portrait,
        aspectRatio4to3landscape,
        aspectRatio4to3portrait,
        aspectRatio16to9landscape,
        aspectRatio16to9portrait,
        aspectRatio16to10landscape,
        aspectRatio16to10portrait,
        aspectRatioCamera,
        shapeEllipse,
        shapeRectangle,
        shapeRhombus,
        shapeRoundedRectangle,
        shapeHeavilyRoundedRectangle,
        shapeSquircle,
    };
    // The raw names need not follow the enumerator names: shapeHeavilyRoundedRectangle maps to
    // "menu-image-shape-rounded-rectangle-secondary". Read the table when renaming.
    static constexpr std::array<RawEntry<MenuImage>, 19> kMenuImages {{
        {MenuImage::aspectRatio1to1landscape, "menu-image-aspect-ratio-1-1-landscape"},
        {MenuImage::aspectRatio1to1portrait, "menu-image-aspect-ratio-1-1-portrait"},
        {MenuImage::aspectRatio2to1landscape, "menu-image-aspect-ratio-2-1-landscape"},
        {MenuImage::aspectRatio2to1portrait, "menu-image-aspect-ratio-2-1-portrait"},
        {MenuImage::aspectRatio3to2landscape, "menu-image-aspect-ratio-3-2-landscape"},
        {MenuImage::aspectRatio3to2portrait, "menu-image-aspect-ratio-3-2-portrait"},
        {MenuImage::aspectRatio4to3landscape, "menu-image-aspect-ratio-4-3-landscape"},
        {MenuImage::aspectRatio4to3portrait, "menu-image-aspect-ratio-4-3-portrait"},
        {MenuImage::aspectRatio16to9landscape, "menu-image-aspect-ratio-16-9-landscape"},
        {MenuImage::aspectRatio16to9portrait, "menu-image-aspect-ratio-16-9-portrait"},
        {MenuImage::aspectRatio16to10landscape, "menu-image-aspect-ratio-16-10-landscape"},
        {MenuImage::aspectRatio16to10portrait, "menu-image-aspect-ratio-16-10-portrait"},
        {MenuImage::aspectRatioCamera, "menu-image-aspect-ratio-camera"},
        {MenuImage::shapeEllipse, "menu-image-shape-ellipse"},
        {MenuImage::shapeRectangle, "menu-image-shape-rectangle"},
        {MenuImage::shapeRhombus, "menu-image-shape-rhombus"},
        {MenuImage::shapeRoundedRectangle, "menu-image-shape-rounded-rectangle"},
        {MenuImage::shapeHeavilyRoundedRectangle, "menu-image-shape-rounded-rectangle-secondary"},
        {MenuImage::shapeSquircle, "menu-image-shape-squircle"},
    }};

    enum class SliderImage { saturation, brightness, lineWeight, shadow, size };
    // Holds 5 entries, one for each SliderImage enumerator in declaration order, built in the same
    // way as the other two tables.
    static constexpr std::array<RawEntry<SliderImage>, 5> kSliderImages {{
        {SliderImage::saturation, "slider-image-saturation"},
        {SliderImage::brightness, "slider-image-brightness"},
        {SliderImage::lineWeight, "slider-image-line-weight"},
        {SliderImage::shadow, "slider-image-shadow"},
        {SliderImage::size, "slider-image-size"},
    }};

    // The three overloads turn each enum family into its asset name as a QString.
    static QString rawValue(Pattern pattern);
    static QString rawValue(MenuImage image);
    static QString rawValue(SliderImage image);
    // Exact match of the asset name, or nothing.
    static std::optional<Pattern> patternFromRaw(const QString &rawValue);
    // Takes the same raw strings that the menu table lists.
    static std::optional<MenuImage> menuImageFromRaw(const QString &rawValue);
    // Takes the same raw strings that the slider table lists.
    static std::optional<SliderImage> sliderImageFromRaw(const QString &rawValue);
    // Decorative images of the case's asset.
    static CatalogImage image(Pattern pattern);
    // Gives the decorative image of the menu case's asset.
    static CatalogImage image(MenuImage image);
    // Gives the decorative image of the slider case's asset.
    static CatalogImage image(SliderImage image);

    // First match wins: charging, 1…25, 26…50, 51…75, 76 and up, otherwise empty.
    static QString batterySymbolName(qint64 level, bool isCharging);
    // The rule above gives, for example, the charging name at level 76 when charging, since
    // charging is checked first. It gives the 26…50 name at level 50 when not charging, and
    // matches no range at level 0 when not charging.
    static CatalogImage batterySymbol(qint64 level, bool isCharging);

    // The application's window icon, or the library's fallback icon asset.
    static QIcon appIcon();
    // An inline static member, so the header alone defines it once for every translation unit that
    // includes it.
    static inline const char *kFallbackAppIconName = "appIconFallback";
};

} // namespace kestrin
