// The stored snapping-grid density: a JSON document's root, and each element of a root array,
// decodes exactly when it holds one of the two keys and that key's value is an object; what
// decodes, encoded (and written as text and read back) and decoded again, is the same case.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/windows/GridResolution.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using kestrin::DecodingError;
using kestrin::GridResolution;

void checkValue(const QJsonValue &value, const QStringList &path)
{
    const auto decoded = GridResolution::decode(value, path);
    const QJsonObject object = value.toObject();
    const bool has10 = object.contains(QStringLiteral("x10"));
    const bool has16 = object.contains(QStringLiteral("x16"));
    const bool decodable = value.isObject() && has10 != has16
        && object.value(has10 ? QStringLiteral("x10") : QStringLiteral("x16")).isObject();

    if (const auto *error = std::get_if<DecodingError>(&decoded)) {
        FUZZ_CHECK(!decodable);
        FUZZ_CHECK(error->kind == DecodingError::Kind::typeMismatch);
        FUZZ_CHECK(!error->debugDescription.isEmpty());
        // A wrong nested value is named by its key; everything else by where the value sits.
        const bool oneKey = value.isObject() && has10 != has16;
        FUZZ_CHECK(error->codingPath
            == (oneKey ? path + QStringList {has10 ? QStringLiteral("x10") : QStringLiteral("x16")}
                       : path));
        return;
    }
    FUZZ_CHECK(decodable);
    const GridResolution resolution = std::get<GridResolution>(decoded);
    FUZZ_CHECK(object.contains(resolution.key()));
    FUZZ_CHECK(GridResolution::fromRaw(resolution.rawValue()) == resolution);

    const QJsonObject encoded = resolution.encode();
    FUZZ_CHECK(encoded.size() == 1);
    const auto again = GridResolution::decode(encoded, path);
    FUZZ_CHECK(std::holds_alternative<GridResolution>(again));
    FUZZ_CHECK(std::get<GridResolution>(again) == resolution);

    const QByteArray text = QJsonDocument(encoded).toJson(QJsonDocument::Compact);
    const auto read = GridResolution::decode(QJsonDocument::fromJson(text).object());
    FUZZ_CHECK_MSG(std::holds_alternative<GridResolution>(read), QString::fromUtf8(text));
    FUZZ_CHECK(std::get<GridResolution>(read) == resolution);
}

} // namespace

LUMARO_FUZZ_TARGET(grid_resolution)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isObject()) {
        checkValue(document.object(), {QStringLiteral("resolution")});
    } else if (document.isArray()) {
        const QJsonArray array = document.array();
        for (qsizetype i = 0; i < array.size(); ++i)
            checkValue(array.at(i), {QStringLiteral("Index %1").arg(i)});
    } else {
        checkValue(QJsonValue(), {});
    }
}
