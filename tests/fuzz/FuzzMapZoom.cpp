// Stored map zoom steps: any JSON value decodes to a step exactly when it is a number equal to a
// step's raw value; a step encodes to that number and reads back as itself; a refused value gets
// an error that names what was found (the number, read back, is the same number).
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/Location.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

LUMARO_FUZZ_TARGET(map_zoom)
{
    using namespace kestrin;

    QJsonValue value(QString::fromUtf8(input)); // text that is no JSON value
    const QJsonDocument document = QJsonDocument::fromJson("[" + input + "]");
    if (document.isArray() && document.array().size() == 1)
        value = document.array().at(0);

    const QString unset = QStringLiteral("unset");
    QString error = unset;
    const auto zoom = mapZoomFromJson(value, &error);
    FUZZ_CHECK(mapZoomFromJson(value) == zoom);
    const bool matches = value.isDouble()
        && std::any_of(kMapZooms.begin(), kMapZooms.end(),
            [&](const MapZoomInfo &info) { return info.rawValue == value.toDouble(); });
    FUZZ_CHECK_MSG(zoom.has_value() == matches, QString::number(value.toDouble(), 'g', 17));

    if (zoom) {
        FUZZ_CHECK(error == unset);
        FUZZ_CHECK(rawValue(*zoom) == value.toDouble());
        const QJsonValue stored = toJson(*zoom);
        FUZZ_CHECK(stored.isDouble() && stored.toDouble() == rawValue(*zoom));
        const QByteArray text = QJsonDocument(QJsonArray {stored}).toJson(QJsonDocument::Compact);
        const QJsonDocument reread = QJsonDocument::fromJson(text);
        FUZZ_CHECK_MSG(reread.isArray() && reread.array().size() == 1, QString::fromUtf8(text));
        FUZZ_CHECK_MSG(mapZoomFromJson(reread.array().at(0)) == zoom, QString::fromUtf8(text));
        return;
    }

    FUZZ_CHECK(error != unset && !error.isEmpty());
    if (!value.isDouble()) {
        FUZZ_CHECK_MSG(
            error == QLatin1String("Expected to decode Double but found another kind of value."),
            error);
        return;
    }
    const QString prefix = QStringLiteral("Cannot initialize MapZoom from invalid Double value ");
    FUZZ_CHECK_MSG(error.startsWith(prefix), error);
    bool ok = false;
    const double named = error.mid(prefix.size()).toDouble(&ok);
    FUZZ_CHECK_MSG(ok && named == value.toDouble(), error);
}
