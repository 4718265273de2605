/*
 * Turns platform::Screen fields into display facts, with the identity, screenshot and icon queries
 * returning nothing when the display ID is zero. Plain-number helpers hold the geometry rules, and
 * the screen overloads feed them the frame and visible frame. Icon lookup reloads the JSON
 * catalogue on every call, walks vendors and then products by lower-case hex keys, and resolves
 * the icon path inside the catalogue's folder. Screenshots find the matching QScreen by output
 * name.
 */
#include "Kestrin/foundation/ScreenExtension.h"

#include "Kestrin/foundation/LibraryResources.h"
#include "platform/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace kestrin {

namespace {

constexpr const char *kCatalogueName = "DisplayIcons.json";
// Remainders of this size or less are a hidden dock's sliver, not a dock.
constexpr double kDockThreshold = 3.0;

// An empty root means the file could not be read, or did not parse to a JSON object.
struct Catalogue
{
    std::optional<QJsonObject> root;
};

// Failures are logged at debug level and produce an empty catalogue, so callers see only "no
// entry".
Catalogue loadCatalogue(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ScreenExtension::logger().debug("%s", f.errorString());
        return {};
    }
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // A document that parses to an array is rejected just like malformed text, because the lookups
    // expect an object at the top.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        ScreenExtension::logger().debug("%s", error.errorString());
        return {};
    }
    return {doc.object()};
}

// Pairs a platform screen with Qt's by comparing QScreen::name() against the output name; the
// first match wins.
QScreen *qtScreenFor(const platform::Screen &screen)
{
    // Without a QGuiApplication (for example, a plain core application) there are no QScreens to
    // grab.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    for (QScreen *q : QGuiApplication::screens()) {
        if (q->name() == screen.outputName)
            return q;
    }
    return nullptr;
}

} // namespace

const platform::Logger &ScreenExtension::logger()
{
    static const platform::Logger log(QStringLiteral("Extension.NSScreen"));
    return log;
}

std::optional<std::uint32_t> ScreenExtension::displayID(const platform::Screen &screen)
{
    // A zero display ID is treated as no display at all.
    if (screen.displayId == 0)
        return std::nullopt;
    return screen.displayId;
}

std::optional<QString> ScreenExtension::displayUUIDString(const platform::Screen &screen)
{
    const auto id = displayID(screen);
    if (!id)
        return std::nullopt;
    // The ID is logged even when the UUID then turns out to be empty.
    logger().debug("displayIdentifier '%u'", *id);
    if (screen.uuid.isEmpty())
        return std::nullopt;
    return screen.uuid;
}

double ScreenExtension::statusBarThickness(const platform::Screen &screen)
{
    // An empty work area yields 0 instead of the whole screen height.
    if (screen.visibleFrame.isEmpty())
        return 0;
    // The difference between the two rectangles' bottom() edges, floored at 0. For example, a
    // frame edge at 1080 and a visible edge at 1052 give 28.
    return std::max(0.0, screen.frame.bottom() - screen.visibleFrame.bottom());
}

double ScreenExtension::menuBarHeight(double statusBarThickness, const std::optional<QRectF> &notch)
{
    // On this platform notchFrame(screen) is always absent, so the result is just the status bar
    // thickness.
    return std::max(statusBarThickness, notch ? notch->height() : 0.0);
}

double ScreenExtension::menuBarHeight(const platform::Screen &screen)
{
    return menuBarHeight(statusBarThickness(screen), notchFrame(screen));
}

std::optional<QRectF> ScreenExtension::notchFrame(double screenWidth,
    const std::optional<QRectF> &topLeftArea, const std::optional<QRectF> &topRightArea)
{
    if (!topLeftArea || !topRightArea)
        return std::nullopt;
    // The notch spans the gap between the two unobscured areas: it starts at the left area's right
    // edge, takes the earlier top and the taller height. For example, a width of 1512 with two
    // 660-wide areas gives x 660 and width 192.
    return QRectF(topLeftArea->right(), std::min(topLeftArea->top(), topRightArea->top()),
        screenWidth - topLeftArea->width() - topRightArea->width(),
        std::max(topLeftArea->height(), topRightArea->height()));
}

std::optional<QRectF> ScreenExtension::notchFrame(const platform::Screen &screen)
{
    // No Linux display reports unobscured areas beside a camera housing.
    return notchFrame(screen.frame.width(), std::nullopt, std::nullopt);
}

double ScreenExtension::dockHeight(
    double frameHeight, double visibleFrameHeight, double statusBarThickness)
{
    // What is left of the screen once the work area and the top panel are taken away. For example,
    // 1080 − (1000 + 28) = 52; 1080 − (1050 + 28) = 2, which becomes 0.
    const double height = frameHeight - (visibleFrameHeight + statusBarThickness);
    return height <= kDockThreshold ? 0.0 : height;
}

double ScreenExtension::dockHeight(const platform::Screen &screen)
{
    return dockHeight(
        screen.frame.height(), screen.visibleFrame.height(), statusBarThickness(screen));
}

bool ScreenExtension::hasNotch(const platform::Screen &)
{
    return false;
}

bool ScreenExtension::hasVariableRefreshRate(const platform::Screen &screen)
{
    return screen.hasVariableRefreshRate;
}

std::optional<double> ScreenExtension::mainDisplayRefreshRate(const platform::Screens &screens)
{
    const auto primary = screens.primaryScreen();
    // Nothing without a primary screen; otherwise its refreshRate, which can itself be absent.
    return primary ? primary->refreshRate : std::nullopt;
}

std::optional<QImage> ScreenExtension::screenshotImage(const platform::Screen &screen)
{
    if (!displayID(screen))
        return std::nullopt;
    QScreen *q = qtScreenFor(screen);
    if (!q)
        return std::nullopt;
    const QRect g = q->geometry();
    // Grabs the screen's full geometry from window 0 (the whole desktop); a failed grab gives a
    // null image and so nothing.
    const QImage image = q->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QString ScreenExtension::hexNumberText(std::uint32_t number)
{
    // At least two hex digits, zero-padded, in lower case. For example, 5 becomes "05" and 0x1E6D
    // becomes "1e6d", matching the catalogue's keys.
    return QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0')).toLower();
}

std::optional<QString> ScreenExtension::vendorNumberText(const platform::Screen &screen)
{
    // Both the display ID and the reported number are needed; a number present on a screen with ID
    // 0 still gives nothing.
    if (!displayID(screen) || !screen.vendorNumber)
        return std::nullopt;
    return hexNumberText(*screen.vendorNumber);
}

std::optional<QString> ScreenExtension::modelNumberText(const platform::Screen &screen)
{
    if (!displayID(screen) || !screen.modelNumber)
        return std::nullopt;
    return hexNumberText(*screen.modelNumber);
}

std::optional<std::uint32_t> ScreenExtension::displaySerialNumber(const platform::Screen &screen)
{
    if (!displayID(screen))
        return std::nullopt;
    // The serial is passed through as the screen reports it, optional included.
    return screen.serialNumber;
}

bool ScreenExtension::isBuiltInDisplay(const platform::Screen &screen)
{
    return displayID(screen) && screen.isBuiltIn;
}

QString ScreenExtension::catalogueFile()
{
    // The catalogue is expected beside the library's other resources; this builds the path without
    // checking that the file exists.
    return libraryResources().path() + QLatin1Char('/') + QLatin1String(kCatalogueName);
}

std::optional<QJsonObject> ScreenExtension::displayIconsEntry(
    const QString &catalogueFile, std::optional<std::uint32_t> vendorNumber)
{
    // Without a vendor number the file is never opened.
    if (!vendorNumber)
        return std::nullopt;
    const QString vendorKey = hexNumberText(*vendorNumber);
    const Catalogue catalogue = loadCatalogue(catalogueFile);
    if (!catalogue.root)
        return std::nullopt;
    // Every level must be an object; a string or array at "vendors" or at the vendor key ends the
    // lookup.
    const QJsonValue vendors = catalogue.root->value(QStringLiteral("vendors"));
    if (!vendors.isObject())
        return std::nullopt;
    const QJsonValue vendor = vendors.toObject().value(vendorKey);
    if (!vendor.isObject())
        return std::nullopt;
    return vendor.toObject();
}

std::optional<QString> ScreenExtension::displayIconPath(const QString &catalogueFile,
    std::optional<std::uint32_t> vendorNumber, std::optional<std::uint32_t> modelNumber)
{
    if (!modelNumber)
        return std::nullopt;
    const QString modelKey = hexNumberText(*modelNumber);
    const auto entry = displayIconsEntry(catalogueFile, vendorNumber);
    if (!entry)
        return std::nullopt;
    const QJsonValue productsValue = entry->value(QStringLiteral("products"));
    if (!productsValue.isObject())
        return std::nullopt;
    const QJsonObject products = productsValue.toObject();

    // An exact model key is tried first; only when it misses are the keys searched by substring.
    QJsonValue product = products.value(modelKey);
    if (!product.isObject()) {
        // JSON keys are always text; QJsonObject keeps them in ascending order.
        QStringList keys = products.keys();
        keys.sort();
        // The first key in ascending order that contains the model text is taken. For example,
        // model "5b" matches "a05b" ahead of "c15b".
        const auto match = std::find_if(
            keys.cbegin(), keys.cend(), [&](const QString &k) { return k.contains(modelKey); });
        if (match == keys.cend())
            return std::nullopt;
        product = products.value(*match);
        if (!product.isObject())
            return std::nullopt;
    }
    const QJsonObject p = product.toObject();
    // "display-icon" wins; the resolution-preview icon is used only when the first is missing or
    // is not a string.
    QJsonValue path = p.value(QStringLiteral("display-icon"));
    if (!path.isString())
        path = p.value(QStringLiteral("display-resolution-preview-icon"));
    if (!path.isString())
        return std::nullopt;

    // The catalogue names files inside its own folder; nothing outside it is opened.
    const QDir base = QFileInfo(catalogueFile).absoluteDir();
    const QString resolved = QDir::cleanPath(base.absoluteFilePath(path.toString()));
    // An absolute path is refused outright, and "../" segments that clean to a path outside the
    // folder fail the prefix test. For example, "../x.png" resolves beside the folder and is
    // refused.
    if (QDir::isAbsolutePath(path.toString())
        || !resolved.startsWith(QDir::cleanPath(base.absolutePath()) + QLatin1Char('/')))
        return std::nullopt;
    return resolved;
}

std::optional<QJsonObject> ScreenExtension::displayIconsEntry(const platform::Screen &screen)
{
    if (!displayID(screen))
        return std::nullopt;
    // The catalogue location is fixed here; the two-argument overload lets any file be checked.
    return displayIconsEntry(catalogueFile(), screen.vendorNumber);
}

std::optional<QImage> ScreenExtension::displayIcon(const platform::Screen &screen)
{
    if (!displayID(screen))
        return std::nullopt;
    const auto path = displayIconPath(catalogueFile(), screen.vendorNumber, screen.modelNumber);
    if (!path)
        return std::nullopt;
    // The file is found, but it may still fail to decode; a null image becomes nothing.
    QImage image(*path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> ScreenExtension::desktopImage(const std::optional<QString> &reportedPicture)
{
    if (!reportedPicture)
        return std::nullopt;
    // A reported path that does not load as an image gives nothing, the same as no path.
    QImage image(*reportedPicture);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace kestrin
