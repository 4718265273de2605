#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace kestrin {

// Values the defaults store cannot hold natively, each kept as one data value under the caller's
// key: colours as a small versioned archive of their colour space and components, points, sizes
// and rectangles as the UTF-8 bytes of their text form ("{x, y}", "{w, h}", "{{x, y}, {w, h}}").
//
// Stored data is outside input: a colour archive that does not parse strictly reads as absent with
// one debug line; an unreadable point, size or rectangle reads as the zero value. A key holding
// anything but data reads as absent.
struct UserDefaultsStorage
{
    static std::optional<QColor> color(const platform::UserDefaults &defaults, const QString &key);
    // An invalid colour is not stored (one debug line); the key keeps its previous value.
    static void setColor(platform::UserDefaults &defaults, const QColor &color, const QString &key);

    static std::optional<QPointF> point(const platform::UserDefaults &defaults, const QString &key);
    static void setPoint(platform::UserDefaults &defaults, QPointF point, const QString &key);
    static std::optional<QSizeF> size(const platform::UserDefaults &defaults, const QString &key);
    static void setSize(platform::UserDefaults &defaults, QSizeF size, const QString &key);
    static std::optional<QRectF> rect(const platform::UserDefaults &defaults, const QString &key);
    static void setRect(platform::UserDefaults &defaults, QRectF rect, const QString &key);

    // The colour archive: "LCOL", format version, colour space, then alpha and the space's
    // components as big-endian IEEE doubles. Parsing is strict: exact length, known version and
    // space, finite components within the space's range.
    static QByteArray archiveColor(const QColor &color, QString *error = nullptr);
    static std::optional<QColor> unarchiveColor(const QByteArray &data, QString *error = nullptr);
    static constexpr quint8 kColorArchiveVersion = 1;
};

} // namespace kestrin
