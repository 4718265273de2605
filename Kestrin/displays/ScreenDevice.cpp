/*
 * Builds an unchanging description of one display from the platform screen service and converts it
 * to and from a JSON object. make gathers the identifier, name, frame and panel heights through
 * ScreenExtension. encode writes every field except the notch. decode checks each member's type in
 * turn and returns the first problem as a message instead of a device. The frame travels as nested
 * [[x, y], [width, height]] arrays on both sides.
 */
#include "Kestrin/displays/ScreenDevice.h"

#include "Kestrin/foundation/Geometry.h"
#include "Kestrin/foundation/ScreenExtension.h"
#include "platform/Logger.h"

#include <QJsonArray>

namespace kestrin {

namespace {

constexpr double kStatusBarExtra = 2.0;

// QJsonValue reports every JSON number as a double, so integers pass; a numeric string such as "5"
// does not.
std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QRectF> decodeRect(const QJsonValue &value)
{
    // A non-array reads as an empty array and fails the checks; [[0, 0], [1920, 1080]] yields
    // QRectF(0, 0, 1920, 1080).
    const QJsonArray outer = value.toArray();
    if (!value.isArray() || outer.size() != 2 || !outer[0].isArray() || !outer[1].isArray())
        return std::nullopt;
    const QJsonArray origin = outer[0].toArray();
    const QJsonArray size = outer[1].toArray();
    if (origin.size() != 2 || size.size() != 2)
        return std::nullopt;
    const auto x = number(origin[0]), y = number(origin[1]);
    const auto w = number(size[0]), h = number(size[1]);
    if (!x || !y || !w || !h)
        return std::nullopt;
    return QRectF(*x, *y, *w, *h);
}

} // namespace

const platform::Logger &ScreenDevice::logger()
{
    // Function-local static: it is created on the first call and shared by every caller.
    static const platform::Logger log(QStringLiteral("ScreenDevice"));
    return log;
}

ScreenDevice ScreenDevice::make(const platform::Screen &screen)
{
    // The EDID's product name is what a person reads on the display's own menu.
    const QString name = !screen.productName.isEmpty() ? screen.productName : screen.outputName;
    ScreenDevice device;
    // Without an identifier, every such screen gets kUnknownIdentifier. Because equality and qHash
    // use only the identifier, those snapshots count as one display.
    if (const auto uuid = ScreenExtension::displayUUIDString(screen)) {
        device.screenIdentifier = *uuid;
    } else {
        logger().fault("Screen '%s' has no 'uuidString'.", name);
        device.screenIdentifier = QString::fromLatin1(kUnknownIdentifier);
    }
    // Falls back to "screen" when both the product name and the output name are empty.
    device.uiName = name.isEmpty() ? QStringLiteral("screen") : name;
    device.frame = screen.frame;
    device.statusBarHeight = ScreenExtension::menuBarHeight(screen) + kStatusBarExtra;
    device.dockHeight = ScreenExtension::dockHeight(screen);
    device.topNotchFrame = ScreenExtension::notchFrame(screen);
    return device;
}

QString ScreenDevice::resolutionText() const
{
    return Geometry::dimensionsText(frame.size());
}

QJsonObject ScreenDevice::encode() const
{
    QJsonObject object;
    object.insert(QStringLiteral("screenIdentifier"), screenIdentifier);
    object.insert(QStringLiteral("uiName"), uiName);
    object.insert(QStringLiteral("frame"),
        QJsonArray {QJsonArray {frame.x(), frame.y()}, QJsonArray {frame.width(), frame.height()}});
    object.insert(QStringLiteral("statusBarHeight"), statusBarHeight);
    object.insert(QStringLiteral("dockHeight"), dockHeight);
    return object;
}

// Missing members read as undefined and fail the same type tests as mistyped ones. Unknown keys
// are ignored, and topNotchFrame stays empty because encode never writes it.
std::variant<ScreenDevice, QString> ScreenDevice::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return QStringLiteral("a screen device is not an object");
    const QJsonObject object = value.toObject();
    const QJsonValue identifier = object.value(QStringLiteral("screenIdentifier"));
    const QJsonValue name = object.value(QStringLiteral("uiName"));
    if (!identifier.isString() || !name.isString())
        return QStringLiteral("\"screenIdentifier\" and \"uiName\" must be strings");
    const auto frame = decodeRect(object.value(QStringLiteral("frame")));
    if (!frame)
        return QStringLiteral("\"frame\" must be [[x, y], [width, height]]");
    const auto status = number(object.value(QStringLiteral("statusBarHeight")));
    const auto dock = number(object.value(QStringLiteral("dockHeight")));
    if (!status || !dock)
        return QStringLiteral("\"statusBarHeight\" and \"dockHeight\" must be numbers");
    ScreenDevice device;
    device.screenIdentifier = identifier.toString();
    device.uiName = name.toString();
    device.frame = *frame;
    device.statusBarHeight = *status;
    device.dockHeight = *dock;
    return device;
}

} // namespace kestrin
