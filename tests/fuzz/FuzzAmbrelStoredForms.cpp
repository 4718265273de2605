// The review engine's stored forms, all read from the same input: the requirements JSON, the
// action counters (8-byte data) and the build history (a JSON array of texts). Whatever reads is
// written back and reads the same.
#include "tests/fuzz/FuzzTarget.h"

#include "Ambrel/src/Ambrel.h"
#include "Ambrel/src/Requirements.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString describe(const ambrel::Requirements &r)
{
    return QStringLiteral("embargo %1 launches %2 primary %3 secondary %4 interval %5")
        .arg(r.embargo.toMSecsSinceEpoch())
        .arg(r.appLaunches)
        .arg(r.primaryActions)
        .arg(r.secondaryActions)
        .arg(r.reviewAskInterval, 0, 'g', 17);
}

} // namespace

LUMARO_FUZZ_TARGET(ambrel_stored_forms)
{
    using ambrel::Requirements;

    // Requirements: decode, encode, decode.
    const auto decoded = Requirements::decoded(input);
    if (const auto *r = std::get_if<Requirements>(&decoded)) {
        const auto encoded = r->encoded();
        FUZZ_CHECK_MSG(std::holds_alternative<QByteArray>(encoded), describe(*r));
        const auto again = Requirements::decoded(std::get<QByteArray>(encoded));
        FUZZ_CHECK_MSG(std::holds_alternative<Requirements>(again),
            std::get<QString>(again) + QStringLiteral(" for ") + describe(*r));
        FUZZ_CHECK_MSG(std::get<Requirements>(again) == *r,
            describe(*r) + QStringLiteral(" → ") + describe(std::get<Requirements>(again)));
    }

    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    ambrel::Ambrel engine(defaults, time, platform::BundleInfo {});

    // The stored requirements read through the engine as they decode.
    defaults.set(QStringLiteral("requirements"), input);
    FUZZ_CHECK(engine.requirements().has_value() == std::holds_alternative<Requirements>(decoded));

    // Counters: whatever the data, the value read is written back and reads the same.
    defaults.set(QStringLiteral("primaryActions"), input);
    const std::int64_t primary = engine.primaryActions();
    FUZZ_CHECK(input.size() >= 8 || primary == 0);
    engine.setPrimaryActions(primary);
    engine.flushPendingWrites();
    FUZZ_CHECK(engine.primaryActions() == primary);
    FUZZ_CHECK(defaults.data(QStringLiteral("primaryActions"))->size() == 8);

    // Build history: a list read is stored without duplicates and reads back as stored.
    defaults.set(QStringLiteral("usedAppBuildVersions"), input);
    QStringList history = engine.usedAppBuildVersions();
    const QJsonDocument document = QJsonDocument::fromJson(input);
    FUZZ_CHECK(history.isEmpty() || document.isArray());
    engine.setUsedAppBuildVersions(history);
    engine.flushPendingWrites();
    history.removeDuplicates();
    const QStringList again = engine.usedAppBuildVersions();
    FUZZ_CHECK_MSG(again == history,
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(history)).toJson())
            + QStringLiteral(" → ")
            + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(again)).toJson()));
}
