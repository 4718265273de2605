#pragma once

#include "platform/desktop/Screens.h"

#include <QJsonObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>

namespace platform {
class Logger;
}

namespace kestrin {

// A snapshot of one attached display: never changes once made. Geometry is in global points,
// origin at the bottom left of the primary screen, y up.
struct ScreenDevice
{
    QString screenIdentifier;
    QString uiName;
    QRectF frame;
    double statusBarHeight = 0; // the top panel plus 2
    double dockHeight = 0;
    std::optional<QRectF> topNotchFrame;

    static constexpr const char *kUnknownIdentifier = "unknown_uuid_string";

    // From the screens service's view of a display.
    static ScreenDevice make(const platform::Screen &screen);

    // The primary screen's bottom-left corner is the global origin.
    bool isAtGlobalOrigin() const { return frame.x() == 0 && frame.y() == 0; }
    QString resolutionText() const;

    // Keyed object "screenIdentifier", "uiName", "frame" ([[x, y], [w, h]]), "statusBarHeight",
    // "dockHeight"; the notch is not coded.
    QJsonObject encode() const;
    // Every member required with its type; the error names what is wrong.
    static std::variant<ScreenDevice, QString> decode(const QJsonValue &value);

    // Snapshots of one display are equal whatever their frames.
    bool operator==(const ScreenDevice &other) const
    {
        return screenIdentifier == other.screenIdentifier;
    }

    static const platform::Logger &logger();
};

inline size_t qHash(const ScreenDevice &device, size_t seed = 0)
{
    return qHash(device.screenIdentifier, seed);
}

struct ScreenDeviceMetrics
{
    QSizeF size;
    double statusBarHeight = 0;
};

} // namespace kestrin
