/*
 * Resolves catalogue names to image files in the library's resource bundle and wraps them as
 * CatalogImage values that report a natural size, render tinted pixmaps or become icons. Each
 * Image factory picks a folder and a kind, and resolveFile maps the stored name and tries an SVG,
 * then a PNG file. Enum-backed images reach their names through small raw-value tables, and named
 * symbols are built once into function-local statics by X-macros. Sizes are memoised in one
 * mutex-guarded map shared by all images; rendered pixmaps go to QPixmapCache plus a one-entry
 * memo per instance.
 */
#include "Kestrin/foundation/ImageCatalog.h"

#include "Kestrin/foundation/LibraryResources.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace kestrin {

namespace {

// A few images live under shorter file names than their catalogue names, which the repository's
// file-name check would reject; the catalogue names themselves are unchanged.
QString storedFileName(const QString &name)
{
    // Only the prefix is shortened and the rest kept, e.g. "menu-image-aspect-ratio-16-9" is
    // stored as "menu-image-ratio-16-9".
    static const QString ratioPrefix = QStringLiteral("menu-image-aspect-ratio-");
    if (name.startsWith(ratioPrefix))
        return QStringLiteral("menu-image-ratio-") + name.mid(ratioPrefix.size());
    if (name == QLatin1String("dotPatternPerspective"))
        return QStringLiteral("dotPatternTilted");
    return name;
}

QString resolveFile(const QString &folder, const QString &catalogueName)
{
    // Refuses empty names, names containing either path separator and names starting with a dot,
    // so a name can only pick a file directly inside the folder; the check runs on the catalogue
    // name before storedFileName maps it.
    if (catalogueName.isEmpty() || catalogueName.contains(QLatin1Char('/'))
        || catalogueName.contains(QLatin1Char('\\')) || catalogueName.startsWith(QLatin1Char('.')))
        return {};
    const QString name = storedFileName(catalogueName);
    const platform::Bundle bundle = libraryResources();
    // SVG is tried first, so when both forms exist the vector file wins; an empty resourcePath
    // result means that file is absent and the next extension is tried.
    for (const char *ext : {".svg", ".png"}) {
        const QString path
            = bundle.resourcePath(folder + QLatin1Char('/') + name + QLatin1String(ext));
        if (!path.isEmpty())
            return path;
    }
    // An empty path is what a refused name, or one found in neither form, comes back as.
    return {};
}

bool isSvg(const QString &path)
{
    // Decided by extension alone and case-insensitively, so "a.SVG" also goes through
    // QSvgRenderer.
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

template<typename E, std::size_t N>
QString rawOf(const std::array<Image::RawEntry<E>, N> &table, E value)
{
    // Linear scan; a value missing from the table gives an empty string, which resolveFile then
    // refuses.
    for (const auto &e : table) {
        if (e.value == value)
            return QString::fromLatin1(e.rawValue.data(), qsizetype(e.rawValue.size()));
    }
    return {};
}

template<typename E, std::size_t N>
std::optional<E> fromRawOf(const std::array<Image::RawEntry<E>, N> &table, const QString &raw)
{
    // Exact, case-sensitive comparison; the first matching entry wins.
    for (const auto &e : table) {
        if (raw == QLatin1String(e.rawValue.data(), qsizetype(e.rawValue.size())))
            return e.value;
    }
    return std::nullopt;
}

} // namespace

CatalogImage::CatalogImage(QString name, QString filePath, Kind kind, bool decorative)
    : m_name(std::move(name)), m_filePath(std::move(filePath)), m_kind(kind),
      m_decorative(decorative)
{
}

QSizeF CatalogImage::naturalSize() const
{
    if (isNull())
        return {};
    // Bundle files do not change while we run: read each one's size once.
    static QMutex mutex;
    // Shared by every CatalogImage and keyed by file path, so two images of the same file share
    // one entry.
    static QHash<QString, QSizeF> sizes;
    {
        // The lock covers only the lookup; the file is read unlocked, so two threads may read the
        // same file at once and both insert the same size.
        const QMutexLocker lock(&mutex);
        const auto known = sizes.constFind(m_filePath);
        if (known != sizes.cend())
            return *known;
    }
    QSizeF size;
    if (isSvg(m_filePath)) {
        QSvgRenderer renderer(m_filePath);
        // An unreadable SVG, like an unreadable raster file, yields an invalid size, and that
        // result is cached too, so the file is not read again.
        size = renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
    } else {
        size = QSizeF(QImageReader(m_filePath).size());
    }
    const QMutexLocker lock(&mutex);
    sizes.insert(m_filePath, size);
    return size;
}

void CatalogImage::paint(
    QPainter &painter, const QRectF &rect, const std::optional<QColor> &tint) const
{
    if (isNull() || rect.isEmpty())
        return;
    // Without a device the ratio falls back to 1; otherwise the pixmap is rendered at the target's
    // pixel density.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A null source rectangle draws the whole pixmap, scaled into rect.
    painter.drawPixmap(rect, pixmap(rect.size(), dpr, tint), QRectF());
}

QPixmap CatalogImage::pixmap(
    const QSizeF &size, qreal devicePixelRatio, const std::optional<QColor> &tint) const
{
    if (isNull() || size.isEmpty())
        return {};
    // A zero or negative ratio is treated as 1.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded to whole pixels and never below 1×1, e.g. 10.4×20 at ratio 1.5 gives 15.6×30, which
    // becomes 16×30.
    const QSize pixels = (size * dpr).toSize().expandedTo(QSize(1, 1));
    // The tint is compared as its 64-bit RGBA value, so colours equal in those channels reuse the
    // same render.
    const std::optional<quint64> tintKey
        = tint ? std::optional<quint64>(tint->rgba64()) : std::nullopt;
    // The instance's own last render is checked before the global key is built, which answers
    // repeated paints at one size without touching the shared cache.
    if (!m_rendered.pixmap.isNull() && m_rendered.pixels == pixels && m_rendered.ratio == dpr
        && m_rendered.tint == tintKey)
        return m_rendered.pixmap;
    // Views paint the same pictures on every repaint: render each file once per pixel size,
    // ratio and tint, not from disk each time.
    const QString key
        = QStringLiteral("kestrin.image:%1:%2x%3@%4:%5:%6")
              .arg(m_filePath)
              .arg(pixels.width())
              .arg(pixels.height())
              .arg(dpr)
              .arg(isTemplate() ? 1 : 0)
              .arg(tint ? QString::number(quint64(tint->rgba64()), 16) : QStringLiteral("none"));
    QPixmap cached;
    // The key holds every input that changes the pixels (file, pixel size, ratio, template flag
    // and tint), so different renders never share an entry; a hit also refreshes the instance's
    // memo.
    if (QPixmapCache::find(key, &cached)) {
        m_rendered = {pixels, dpr, tintKey, cached};
        return cached;
    }
    // Premultiplied ARGB filled with transparent pixels, so areas the picture does not cover stay
    // clear and the later SourceIn fill leaves them clear.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (isSvg(m_filePath)) {
            QSvgRenderer renderer(m_filePath);
            if (renderer.isValid()) {
                // The SVG keeps its proportions inside the full pixel rectangle rather than
                // stretching to it.
                renderer.setAspectRatioMode(Qt::KeepAspectRatio);
                renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
            }
        } else {
            const QImage source(m_filePath);
            if (!source.isNull()) {
                const QImage scaled
                    = source.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                // Scaled to fit and centred, e.g. a 100×50 source in a 40×40 target becomes 40×20
                // drawn at (0, 10).
                p.drawImage(QPointF((pixels.width() - scaled.width()) / 2.0,
                                (pixels.height() - scaled.height()) / 2.0),
                    scaled);
            }
        }
        // SourceIn keeps each pixel's coverage but replaces its colour: a template image is always
        // recoloured, black when no tint is given, while other images are recoloured only when a
        // tint is passed.
        if (isTemplate()) {
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), tint.value_or(QColor(Qt::black)));
        } else if (tint) {
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), *tint);
        }
    }
    // The painter's scope has closed above, so the image is finished before it is converted.
    QPixmap result = QPixmap::fromImage(image);
    // Marks the pixmap as high-density so it draws at the logical size asked for rather than at
    // its pixel count.
    result.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, result);
    // Kept in the instance even if QPixmapCache later evicts its copy.
    m_rendered = {pixels, dpr, tintKey, result};
    return result;
}

QIcon CatalogImage::icon() const
{
    if (isNull())
        return {};
    QIcon icon(m_filePath);
    // Only template images are marked as masks; no tint applies to icons.
    if (isTemplate())
        icon.setIsMask(true);
    return icon;
}

CatalogImage Image::systemSymbol(const QString &name)
{
    // Symbols come from the "Symbols" folder; the other three factories all read "Images" and
    // differ only in kind and the decorative flag.
    return CatalogImage(
        name, resolveFile(QStringLiteral("Symbols"), name), CatalogImage::Kind::systemSymbol);
}

CatalogImage Image::libraryAsset(const QString &name)
{
    return CatalogImage(
        name, resolveFile(QStringLiteral("Images"), name), CatalogImage::Kind::asset);
}

CatalogImage Image::customSymbol(const QString &name)
{
    return CatalogImage(
        name, resolveFile(QStringLiteral("Images"), name), CatalogImage::Kind::customSymbol);
}

CatalogImage Image::decorativeAsset(const QString &name)
{
    return CatalogImage(
        name, resolveFile(QStringLiteral("Images"), name), CatalogImage::Kind::asset, true);
}

// Each use defines an accessor whose function-local static is built on first call, so repeated
// calls return the same object and resolve the file once.
#define KESTRIN_STATIC_IMAGE(owner, member, maker, name)                                           \
    const CatalogImage &Image::owner::member()                                                     \
    {                                                                                              \
        static const CatalogImage image = Image::maker(QStringLiteral(name));                      \
        return image;                                                                              \
    }

// Each entry pairs an accessor name with its catalogue name; ladybugFill and ladybugFillSecondary
// share "ladybug.fill" and so the same file.
#define KESTRIN_SEMANTIC(X)                                                                        \
    X(antFill, "ant.fill")                                                                         \
    X(ladybugFill, "ladybug.fill")                                                                 \
    X(paperplaneFill, "paperplane.fill")                                                           \
    X(starFill, "star.fill")                                                                       \
    X(lockFill, "lock.fill")                                                                       \
    X(lockOpenFill, "lock.open.fill")                                                              \
    X(purchased, "purchased")                                                                      \
    X(rectangleOnRectangle, "rectangle.on.rectangle")                                              \
    X(rectangleAndPencilAndEllipsis, "rectangle.and.pencil.and.ellipsis")                          \
    X(squareAndPencil, "square.and.pencil")                                                        \
    X(pencil, "pencil")                                                                            \
    X(squareAndArrowUp, "square.and.arrow.up")                                                     \
    X(arrowTurnUpRight, "arrow.turn.up.right")                                                     \
    X(trash, "trash")                                                                              \
    X(plus, "plus")                                                                                \
    X(minus, "minus")                                                                              \
    X(ladybugFillSecondary, "ladybug.fill")                                                        \
    X(gearshape, "gearshape")                                                                      \
    X(diceFill, "dice.fill")                                                                       \
    X(tortoiseFill, "tortoise.fill")                                                               \
    X(hareFill, "hare.fill")                                                                       \
    X(arrowUturnBackward, "arrow.uturn.backward")                                                  \
    X(link, "link")                                                                                \
    X(exclamationmarkTriangleFill, "exclamationmark.triangle.fill")

// These entries are resolved through customSymbol, from the same folder as library assets.
#define KESTRIN_CUSTOM(X)                                                                          \
    X(curveEasing, "curve.easing")                                                                 \
    X(curveEasing2, "curve.easing.2")                                                              \
    X(curveSpring, "curve.spring")                                                                 \
    X(curveSpring2, "curve.spring.2")                                                              \
    X(privacy, "privacy")                                                                          \
    X(trigger, "trigger")                                                                          \
    X(trigger2, "trigger.2")                                                                       \
    X(trigger3, "trigger.3")                                                                       \
    X(trigger4, "trigger.4")                                                                       \
    X(pellam6, "pellam.6")                                                                         \
    X(widgetDuplicate, "widget.duplicate")                                                         \
    X(widgetMoveToBack, "widget.move.to.back")                                                     \
    X(widgetMoveToFront, "widget.move.to.front")                                                   \
    X(customGif, "custom.gif")                                                                     \
    X(customGif2, "custom.gif.2")                                                                  \
    X(customGif3, "custom.gif.3")                                                                  \
    X(customGifAcceleratingSf, "custom.gif.accelerating.sf")                                       \
    X(bluetooth, "bluetooth")                                                                      \
    X(customGradientLinear2Sf, "custom.gradient.linear.2.sf")                                      \
    X(customGameOfLifeSf, "custom.game.of.life.sf")                                                \
    X(menuCurveLinear, "menu.curve.linear")                                                        \
    X(menuCurveEasein, "menu.curve.easein")                                                        \
    X(menuCurveEaseout, "menu.curve.easeout")                                                      \
    X(menuCurveEaseinout, "menu.curve.easeinout")                                                  \
    X(menuCurveSpringFast, "menu.curve.spring.fast")                                               \
    X(menuCurveSpring, "menu.curve.spring")                                                        \
    X(menuCurveSpringSlow, "menu.curve.spring.slow")                                               \
    X(customClockDigital, "custom.clock.digital")                                                  \
    X(stickToGrid, "stick.to.grid")                                                                \
    X(stickToGrid2, "stick.to.grid.2")                                                             \
    X(contentAlignTopLeft, "content.align.top.left")                                               \
    X(contentAlignTopCenter, "content.align.top.center")                                           \
    X(contentAlignTopRight, "content.align.top.right")                                             \
    X(contentAlignCenterLeft, "content.align.center.left")                                         \
    X(contentAlignCenter, "content.align.center")                                                  \
    X(contentAlignCenterRight, "content.align.center.right")                                       \
    X(contentAlignBottomLeft, "content.align.bottom.left")                                         \
    X(contentAlignBottomCenter, "content.align.bottom.center")                                     \
    X(contentAlignBottomRight, "content.align.bottom.right")                                       \
    X(twitterSymbol, "twitter.symbol")                                                             \
    X(flutterSymbol, "flutter.symbol")

#define KESTRIN_DEFINE_SEMANTIC(member, name)                                                      \
    KESTRIN_STATIC_IMAGE(Semantic, member, systemSymbol, name)
#define KESTRIN_DEFINE_CUSTOM(member, name)                                                        \
    KESTRIN_STATIC_IMAGE(CustomSymbol, member, customSymbol, name)
// Expands an entry to "<< name", so a list chains every catalogue name onto one QStringList in
// list order.
#define KESTRIN_NAME(member, name) << QStringLiteral(name)

// One accessor definition per entry of each list; an entry added here also needs its declaration
// in Image::Semantic or Image::CustomSymbol.
KESTRIN_SEMANTIC(KESTRIN_DEFINE_SEMANTIC)
KESTRIN_CUSTOM(KESTRIN_DEFINE_CUSTOM)

QStringList Image::Semantic::names()
{
    // Duplicates are kept, so "ladybug.fill" appears twice.
    return QStringList() KESTRIN_SEMANTIC(KESTRIN_NAME);
}

QStringList Image::CustomSymbol::names()
{
    return QStringList() KESTRIN_CUSTOM(KESTRIN_NAME);
}

QString Image::rawValue(Pattern pattern)
{
    return rawOf(kPatterns, pattern);
}
QString Image::rawValue(MenuImage image)
{
    return rawOf(kMenuImages, image);
}
QString Image::rawValue(SliderImage image)
{
    return rawOf(kSliderImages, image);
}
std::optional<Image::Pattern> Image::patternFromRaw(const QString &raw)
{
    return fromRawOf(kPatterns, raw);
}
std::optional<Image::MenuImage> Image::menuImageFromRaw(const QString &raw)
{
    return fromRawOf(kMenuImages, raw);
}
std::optional<Image::SliderImage> Image::sliderImageFromRaw(const QString &raw)
{
    return fromRawOf(kSliderImages, raw);
}
// A value missing from kPatterns gives an empty name and so an image whose file path is empty.
CatalogImage Image::image(Pattern pattern)
{
    return decorativeAsset(rawValue(pattern));
}
CatalogImage Image::image(MenuImage image)
{
    return decorativeAsset(rawValue(image));
}
CatalogImage Image::image(SliderImage image)
{
    return decorativeAsset(rawValue(image));
}

QString Image::batterySymbolName(qint64 level, bool isCharging)
{
    // Charging overrides the level, whatever it is.
    if (isCharging)
        return QStringLiteral("battery.100.bolt");
    // Example: level 60 fails the first two ranges and gives "battery.75"; 0 and negative levels
    // fall through to "battery.0", and anything from 76 up, above 100 included, gives
    // "battery.100".
    if (level >= 1 && level <= 25)
        return QStringLiteral("battery.25");
    if (level >= 26 && level <= 50)
        return QStringLiteral("battery.50");
    if (level >= 51 && level <= 75)
        return QStringLiteral("battery.75");
    if (level >= 76)
        return QStringLiteral("battery.100");
    return QStringLiteral("battery.0");
}

CatalogImage Image::batterySymbol(qint64 level, bool isCharging)
{
    return systemSymbol(batterySymbolName(level, isCharging));
}

QIcon Image::appIcon()
{
    // qobject_cast yields null when there is no application or only a non-GUI one, so windowIcon
    // is asked only of a GUI application.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QIcon icon = QGuiApplication::windowIcon();
        if (!icon.isNull())
            return icon;
    }
    // Also reached when the window icon is null.
    return libraryAsset(QString::fromLatin1(kFallbackAppIconName)).icon();
}

} // namespace kestrin
