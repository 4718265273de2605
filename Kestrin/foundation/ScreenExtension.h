#pragma once

#include "platform/desktop/Screens.h"

#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class Bundle;
class Logger;
} // namespace platform

namespace kestrin {

// Read-only facts about a display. Geometry is in global points (bottom-left origin, y up).
// Linux screens have no camera housing, so the notch is always absent.
struct ScreenExtension
{
    static std::optional<std::uint32_t> displayID(const platform::Screen &screen);
    static std::optional<QString> displayUUIDString(const platform::Screen &screen);

    // The desktop's top panel: how far the work area's top lies below the screen's top.
    static double statusBarThickness(const platform::Screen &screen);
    static double menuBarHeight(const platform::Screen &screen);
    static std::optional<QRectF> notchFrame(const platform::Screen &screen);
    static double dockHeight(const platform::Screen &screen);
    static bool hasNotch(const platform::Screen &screen);
    static bool hasVariableRefreshRate(const platform::Screen &screen);
    static std::optional<double> mainDisplayRefreshRate(const platform::Screens &screens);
    static std::optional<QImage> screenshotImage(const platform::Screen &screen);
    static std::optional<QString> vendorNumberText(const platform::Screen &screen);
    static std::optional<QString> modelNumberText(const platform::Screen &screen);
    static std::optional<std::uint32_t> displaySerialNumber(const platform::Screen &screen);
    static bool isBuiltInDisplay(const platform::Screen &screen);
    static std::optional<QJsonObject> displayIconsEntry(const platform::Screen &screen);
    static std::optional<QImage> displayIcon(const platform::Screen &screen);
    // The desktop picture the desktop reports for the screen, loaded whole. X11 desktops have no
    // common way to report one, so callers that know it hand the file in.
    static std::optional<QImage> desktopImage(const std::optional<QString> &reportedPicture);

    // The rules behind the members, on plain numbers.
    static double menuBarHeight(double statusBarThickness, const std::optional<QRectF> &notch);
    static std::optional<QRectF> notchFrame(double screenWidth,
        const std::optional<QRectF> &topLeftArea, const std::optional<QRectF> &topRightArea);
    static double dockHeight(
        double frameHeight, double visibleFrameHeight, double statusBarThickness);
    static QString hexNumberText(std::uint32_t number); // "%02X", lower-cased

    // The display-icon catalogue: "DisplayIcons.json" in the library's bundle, shaped
    // {"vendors": {"<vendor hex>": {"products": {"<model hex>": {"display-icon": "<path>"}}}}}.
    // Paths are relative to the bundle and must stay inside it.
    static std::optional<QJsonObject> displayIconsEntry(
        const QString &catalogueFile, std::optional<std::uint32_t> vendorNumber);
    static std::optional<QString> displayIconPath(const QString &catalogueFile,
        std::optional<std::uint32_t> vendorNumber, std::optional<std::uint32_t> modelNumber);
    static QString catalogueFile();

    static const platform::Logger &logger();
};

} // namespace kestrin
