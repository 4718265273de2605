#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <variant>
#include <vector>

namespace kestrin {

// One entry of the update service's reply, and the stored form of the update found last.
struct AppUpdate
{
    QString appIdentifier;
    QString marketingVersion;
    qint64 buildVersion = 0;
    QString url;

    bool operator==(const AppUpdate &) const = default;

    QJsonObject toJson() const;
    QByteArray encoded() const;
};

// Why a reply or a stored value did not decode. The description names the entry and the member
// at fault and never quotes the input: the input comes from a server.
struct AppUpdateDecodingError
{
    QString localizedDescription;

    bool operator==(const AppUpdateDecodingError &) const = default;
};

// Strict decoding of outside input, with no state: an array of objects that each hold the four
// members, strings as JSON strings and "buildVersion" as a JSON number that is a whole signed
// 64-bit value. Other members are ignored.
struct AppUpdateDecoder
{
    template<typename T>
    using Result = std::variant<T, AppUpdateDecodingError>;

    // The service's reply body.
    static Result<std::vector<AppUpdate>> decodeList(const QByteArray &json);
    // One stored entry.
    static Result<AppUpdate> decodeOne(const QByteArray &json);
};

} // namespace kestrin
