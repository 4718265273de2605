#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <string_view>

namespace ambrel {

// The maker's applications by store identifier. Only the application's own case exists here.
enum class AppIdentifier { Lumaro };

struct AppIdentifierEntry
{
    AppIdentifier value;
    std::string_view storeId;
};

// There is no store on Linux, so the identifier is a stand-in of the store's ten-digit form.
inline constexpr std::array<AppIdentifierEntry, 1> kAppIdentifiers {{
    {AppIdentifier::Lumaro, "0000000000"},
}};

QString rawValue(AppIdentifier app);
// Exact text match; anything else gives no value.
std::optional<AppIdentifier> appIdentifierFromRaw(const QString &raw);

// "https://" + the store's web host + "/app/id" + the raw value; no value when that is not a
// valid link. The host is that of the store review address of the build.
std::optional<QUrl> appStorePageUrl(AppIdentifier app);

} // namespace ambrel
