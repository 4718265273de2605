#include "Kestrin/updates/AppUpdate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace kestrin {

namespace {

const QString kAppIdentifier = QStringLiteral("appIdentifier");
const QString kMarketingVersion = QStringLiteral("marketingVersion");
const QString kBuildVersion = QStringLiteral("buildVersion");
const QString kUrl = QStringLiteral("url");

// What is wrong with one object, in words that follow its name ("entry 2", "the stored update").
std::optional<QString> readEntry(const QJsonValue &value, AppUpdate &out)
{
    if (!value.isObject())
        return QStringLiteral("is not an object");
    const QJsonObject object = value.toObject();
    for (const QString *key : {&kAppIdentifier, &kMarketingVersion, &kBuildVersion, &kUrl}) {
        if (!object.contains(*key))
            return QStringLiteral("has no member \"%1\"").arg(*key);
    }
    for (const auto &[key, field] : {std::pair {&kAppIdentifier, &out.appIdentifier},
             std::pair {&kMarketingVersion, &out.marketingVersion}, std::pair {&kUrl, &out.url}}) {
        const QJsonValue member = object.value(*key);
        if (!member.isString())
            return QStringLiteral("has a member \"%1\" that is not a string").arg(*key);
        *field = member.toString();
    }
    const QJsonValue build = object.value(kBuildVersion);
    // toInteger() answers its default for a fraction or a value beyond 64 bits; two different
    // defaults tell that apart from a real value.
    const qint64 low = build.toInteger(0);
    if (!build.isDouble() || low != build.toInteger(1))
        return QStringLiteral("has a member \"%1\" that is not a whole number").arg(kBuildVersion);
    out.buildVersion = low;
    return std::nullopt;
}

// `subject` names what was decoded in the error: the service's reply, or the stored update.
std::optional<AppUpdateDecodingError> parse(
    const QByteArray &json, QJsonDocument &document, const QString &subject)
{
    QJsonParseError error;
    document = QJsonDocument::fromJson(json, &error);
    if (error.error == QJsonParseError::NoError)
        return std::nullopt;
    if (json.trimmed().isEmpty())
        return AppUpdateDecodingError {QStringLiteral("The %1 is empty.").arg(subject)};
    return AppUpdateDecodingError {QStringLiteral("The %1 is not valid JSON (%2 at byte %3).")
                                       .arg(subject, error.errorString())
                                       .arg(error.offset)};
}

const QString kReply = QStringLiteral("reply");
const QString kStoredUpdate = QStringLiteral("stored update");

} // namespace

QJsonObject AppUpdate::toJson() const
{
    return QJsonObject {{kAppIdentifier, appIdentifier}, {kMarketingVersion, marketingVersion},
        {kBuildVersion, buildVersion}, {kUrl, url}};
}

QByteArray AppUpdate::encoded() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

AppUpdateDecoder::Result<std::vector<AppUpdate>> AppUpdateDecoder::decodeList(
    const QByteArray &json)
{
    QJsonDocument document;
    if (auto error = parse(json, document, kReply))
        return *error;
    if (!document.isArray())
        return AppUpdateDecodingError {QStringLiteral("The reply is not a list of updates.")};
    const QJsonArray array = document.array();
    std::vector<AppUpdate> updates;
    updates.reserve(std::size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        AppUpdate update;
        if (auto problem = readEntry(array.at(i), update)) {
            return AppUpdateDecodingError {
                QStringLiteral("Entry %1 of the reply %2.").arg(i + 1).arg(*problem)};
        }
        updates.push_back(std::move(update));
    }
    return updates;
}

AppUpdateDecoder::Result<AppUpdate> AppUpdateDecoder::decodeOne(const QByteArray &json)
{
    // No update is stored as a JSON null, which the document parser refuses as a bare value.
    if (json.trimmed() == "null")
        return AppUpdateDecodingError {QStringLiteral("The stored update is null.")};
    QJsonDocument document;
    if (auto error = parse(json, document, kStoredUpdate))
        return *error;
    AppUpdate update;
    // A document holds an array or an object; a bare null or number is neither.
    const QJsonValue value
        = document.isObject() ? QJsonValue(document.object()) : QJsonValue(QJsonValue::Null);
    if (auto problem = readEntry(value, update))
        return AppUpdateDecodingError {QStringLiteral("The stored update %1.").arg(*problem)};
    return update;
}

} // namespace kestrin
