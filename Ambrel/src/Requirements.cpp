/*
 * Converts Requirements to and from compact JSON. Dates travel as seconds since a fixed UTC
 * reference date, and the three counts travel as integers. Decoding checks each key's presence and
 * type in turn and returns the first problem as text, so a result is either a complete value or
 * one error message.
 */
#include "Ambrel/src/Requirements.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

namespace ambrel {

namespace {

// Dates in the JSON are seconds since the platform's reference date.
const QDateTime &referenceDate()
{
    // Built once, on first use, and shared by encoding and decoding.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

const QString kEmbargo = QStringLiteral("embargo");
const QString kAppLaunches = QStringLiteral("appLaunches");
const QString kPrimaryActions = QStringLiteral("primaryActions");
const QString kSecondaryActions = QStringLiteral("secondaryActions");
const QString kReviewAskInterval = QStringLiteral("reviewAskInterval");

// Gives a value only when the JSON value is held as a 64-bit integer. Fractional numbers, text and
// missing keys give no value.
std::optional<std::int64_t> integerValue(const QJsonValue &value)
{
    const QVariant v = value.toVariant();
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

std::variant<QByteArray, QString> Requirements::encoded() const
{
    if (!embargo.isValid())
        return QStringLiteral("Unable to encode 'embargo': not a valid date.");
    // Millisecond precision: an embargo one minute after the reference date encodes as 60.
    const double embargoSeconds = double(referenceDate().msecsTo(embargo)) / 1000.0;
    if (!std::isfinite(reviewAskInterval))
        return QStringLiteral("Unable to encode 'reviewAskInterval': %1 is not a finite number.")
            .arg(reviewAskInterval);

    QJsonObject object;
    object.insert(kEmbargo, embargoSeconds);
    object.insert(kAppLaunches, qint64(appLaunches));
    object.insert(kPrimaryActions, qint64(primaryActions));
    object.insert(kSecondaryActions, qint64(secondaryActions));
    object.insert(kReviewAskInterval, reviewAskInterval);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::variant<Requirements, QString> Requirements::decoded(const QByteArray &json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("The data is not valid JSON: %1 at offset %2.")
            .arg(error.errorString())
            .arg(error.offset);
    if (!document.isObject())
        return QStringLiteral("Expected a JSON object for the requirements.");
    const QJsonObject object = document.object();

    const auto missingOrMistyped = [](const QString &key) {
        return QStringLiteral("Missing or mistyped value for key '%1'.").arg(key);
    };

    Requirements r;
    const QJsonValue embargo = object.value(kEmbargo);
    // isDouble holds for any JSON number, integers included.
    if (!embargo.isDouble())
        return missingOrMistyped(kEmbargo);
    // Checked before the conversion: a real beyond the 64-bit range has no integer value.
    const double embargoMs = std::round(embargo.toDouble() * 1000.0);
    // This also rejects NaN, because every comparison with NaN is false.
    if (!(std::fabs(embargoMs) < 9.0e18))
        return missingOrMistyped(kEmbargo);
    r.embargo = referenceDate().addMSecs(qint64(embargoMs));
    // Adding the milliseconds can still leave the range QDateTime supports, which gives an invalid
    // date.
    if (!r.embargo.isValid())
        return missingOrMistyped(kEmbargo);

    // Pairs each key with the member it fills, so that one loop reads all three counts in order.
    const std::pair<const QString &, std::int64_t Requirements::*> counts[] = {
        {kAppLaunches, &Requirements::appLaunches},
        {kPrimaryActions, &Requirements::primaryActions},
        {kSecondaryActions, &Requirements::secondaryActions},
    };
    for (const auto &[key, member] : counts) {
        const auto count = integerValue(object.value(key));
        // The first missing or non-integer count is the one reported.
        if (!count)
            return missingOrMistyped(key);
        r.*member = *count;
    }

    const QJsonValue interval = object.value(kReviewAskInterval);
    if (!interval.isDouble())
        return missingOrMistyped(kReviewAskInterval);
    // Any finite or infinite JSON number is accepted here, while encoded() rejects a non-finite
    // value.
    r.reviewAskInterval = interval.toDouble();
    return r;
}

} // namespace ambrel
