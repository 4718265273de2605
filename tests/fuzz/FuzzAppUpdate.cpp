// The update service's reply and the stored update: what decodes, encoded and decoded again, is
// equal; what does not decode is refused with one of the known descriptions, which name the
// entry and the member but never quote the input.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/updates/AppUpdate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

using kestrin::AppUpdate;
using kestrin::AppUpdateDecoder;
using kestrin::AppUpdateDecodingError;

const QString kProblem = QStringLiteral(
    "(is not an object|has no member \"(appIdentifier|marketingVersion|buildVersion|url)\"|"
    "has a member \"(appIdentifier|marketingVersion|url)\" that is not a string|"
    "has a member \"buildVersion\" that is not a whole number)");

void checkError(const AppUpdateDecodingError &error, const QString &subjectPattern)
{
    // The document as a whole: the service's reply, or the stored update.
    static const QRegularExpression reply(
        QStringLiteral("^The (reply|stored update) is (empty|null|not valid JSON \\("
                       "[^()]* at byte \\d+\\)|not a list of updates)\\.$"));
    const QRegularExpression entry(QStringLiteral("^") + subjectPattern + QLatin1Char(' ')
        + kProblem + QStringLiteral("\\.$"));
    const QString &text = error.localizedDescription;
    FUZZ_CHECK_MSG(reply.match(text).hasMatch() || entry.match(text).hasMatch(), text);
}

void checkRoundTrip(const AppUpdate &update)
{
    const QByteArray encoded = update.encoded();
    const auto again = AppUpdateDecoder::decodeOne(encoded);
    FUZZ_CHECK_MSG(std::holds_alternative<AppUpdate>(again), QString::fromUtf8(encoded));
    FUZZ_CHECK_MSG(std::get<AppUpdate>(again) == update, QString::fromUtf8(encoded));
}

} // namespace

LUMARO_FUZZ_TARGET(app_update)
{
    const auto list = AppUpdateDecoder::decodeList(input);
    if (const auto *updates = std::get_if<std::vector<AppUpdate>>(&list)) {
        QJsonArray array;
        for (const AppUpdate &update : *updates) {
            checkRoundTrip(update);
            array.append(update.toJson());
        }
        const QByteArray encoded = QJsonDocument(array).toJson();
        const auto again = AppUpdateDecoder::decodeList(encoded);
        FUZZ_CHECK_MSG(
            std::holds_alternative<std::vector<AppUpdate>>(again), QString::fromUtf8(encoded));
        FUZZ_CHECK(std::get<std::vector<AppUpdate>>(again) == *updates);
    } else {
        checkError(
            std::get<AppUpdateDecodingError>(list), QStringLiteral("Entry [1-9]\\d* of the reply"));
    }

    const auto one = AppUpdateDecoder::decodeOne(input);
    if (const auto *update = std::get_if<AppUpdate>(&one))
        checkRoundTrip(*update);
    else
        checkError(std::get<AppUpdateDecodingError>(one), QStringLiteral("The stored update"));
}
