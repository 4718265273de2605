// A grid layout document as a host keeps it: each element (or the root) decodes as an item
// frame, as frame constraints and as a fixed angle. What decodes encodes, and what is encoded
// (written as text and read back) decodes to the same value; what fails names where.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/grid/FixedAngle.h"
#include "Kestrin/grid/GridItemFrame.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

using kestrin::DecodingError;
using kestrin::EncodingError;
using kestrin::FixedAngle;
using kestrin::FixedAngles;
using kestrin::GridItemFrame;
using kestrin::GridItemFrameConstraints;

QJsonObject reread(const QJsonObject &object)
{
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).object();
}

template<class T>
void checkRoundTrip(const QJsonValue &value, const QStringList &path)
{
    const auto decoded = T::fromJson(value, path);
    if (const auto *error = std::get_if<DecodingError>(&decoded)) {
        FUZZ_CHECK(!error->debugDescription.isEmpty());
        // The failure sits at or below the value.
        FUZZ_CHECK(error->codingPath.mid(0, path.size()) == path);
        return;
    }
    FUZZ_CHECK(value.isObject());
    const T first = std::get<T>(decoded);
    const auto encoded = first.toJson(path);
    // Parsed JSON holds only finite numbers, so what decodes always encodes.
    FUZZ_CHECK(std::holds_alternative<QJsonObject>(encoded));
    const auto again = T::fromJson(reread(std::get<QJsonObject>(encoded)), path);
    FUZZ_CHECK(std::holds_alternative<T>(again));
    FUZZ_CHECK(std::get<T>(again) == first);
}

void checkAngle(const QJsonValue &value, const QStringList &path)
{
    const auto decoded = FixedAngles::fromJson(value, path);
    const bool integral = value.isDouble() && std::isfinite(value.toDouble())
        && std::trunc(value.toDouble()) == value.toDouble();
    if (std::holds_alternative<DecodingError>(decoded)) {
        FUZZ_CHECK(!integral || std::abs(value.toDouble()) > 360
            || !FixedAngles::fromRaw(int(value.toDouble())));
        return;
    }
    const FixedAngle angle = std::get<FixedAngle>(decoded);
    FUZZ_CHECK(integral && value.toDouble() == FixedAngles::rawValue(angle));
    FUZZ_CHECK(FixedAngles::toJson(angle) == QJsonValue(FixedAngles::rawValue(angle)));
}

void checkValue(const QJsonValue &value, const QStringList &path)
{
    checkRoundTrip<GridItemFrame>(value, path);
    checkRoundTrip<GridItemFrameConstraints>(value, path);
    checkAngle(value, path);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            checkAngle(it.value(), path + QStringList {it.key()});
    }
}

} // namespace

LUMARO_FUZZ_TARGET(grid_item_frame)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isObject()) {
        checkValue(document.object(), {QStringLiteral("item")});
    } else if (document.isArray()) {
        const QJsonArray array = document.array();
        for (qsizetype i = 0; i < array.size(); ++i)
            checkValue(array.at(i), {QStringLiteral("Index %1").arg(i)});
    } else {
        checkValue(QJsonValue(), {});
    }
}
