/*
 * Maps application identifiers to and from their store identifier text through kAppIdentifiers,
 * and builds a store page link from the build's review address host.
 */
#include "Ambrel/src/AppIdentifier.h"

#include "platform/BuildInfo.h"

namespace ambrel {

QString rawValue(AppIdentifier app)
{
    // Linear search through the table; a case without an entry gives the empty text.
    for (const auto &entry : kAppIdentifiers)
        if (entry.value == app)
            return QString::fromLatin1(entry.storeId.data(), qsizetype(entry.storeId.size()));
    return {};
}

std::optional<AppIdentifier> appIdentifierFromRaw(const QString &raw)
{
    // The comparison is exact and case-sensitive.
    for (const auto &entry : kAppIdentifiers)
        if (raw == QLatin1String(entry.storeId.data(), qsizetype(entry.storeId.size())))
            return entry.value;
    return std::nullopt;
}

std::optional<QUrl> appStorePageUrl(AppIdentifier app)
{
    // Only the host of the build's review address is kept; its scheme, path and query are dropped.
    const QString host = QUrl(QString::fromUtf8(platform::buildinfo::kStoreReviewUrl)).host();
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/app/id") + rawValue(app),
        QUrl::StrictMode);
    // A review address without a host leaves the link with an empty host, and then no value is
    // returned.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace ambrel
