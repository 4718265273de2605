#pragma once

#include "Ambrel/src/Requirements.h"
#include "Ambrel/src/ReviewKeys.h"

#include "platform/Bundle.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace ambrel {

// The review engine: usage counters, dates, the reviewed version, the build history and the
// requirements, all kept in the user defaults store and read from there on every call.
//
// Every write runs 1 s after the call, on the main queue, in call order; reads are immediate,
// so a read within that second still sees the previous value. Writes still pending when the
// application is about to quit are performed then (see flushPendingWrites()). No operation
// reports failure: a missing or malformed value reads as its default.
class Ambrel final : public QObject
{
    Q_OBJECT
public:
    static constexpr double kWriteDelay = 1.0;

    // `runningBundle` is the running application's info dictionary (its marketing version is
    // compared with the reviewed version). Connects to QCoreApplication::aboutToQuit when an
    // application object exists.
    Ambrel(platform::UserDefaults &defaults, platform::Scheduler &scheduler,
        platform::BundleInfo runningBundle = platform::BundleInfo::main(),
        QObject *parent = nullptr);
    ~Ambrel() override;

    // Requirements
    std::optional<Requirements> requirements() const;
    // Skipped when any value is stored under "requirements" at write time and !overwrite.
    void setRequirements(const Requirements &requirements, bool overwrite);

    // Counters: "appLaunches" is a number, the two action counters 8-byte little-endian data.
    std::int64_t value(IncrementalValueKey key) const;
    void setIncrementalValue(IncrementalValueKey key, std::int64_t value);
    std::int64_t appLaunches() const { return value(IncrementalValueKey::appLaunches); }
    void setAppLaunches(std::int64_t v)
    {
        setIncrementalValue(IncrementalValueKey::appLaunches, v);
    }
    std::int64_t primaryActions() const { return value(IncrementalValueKey::primaryActions); }
    void setPrimaryActions(std::int64_t v)
    {
        setIncrementalValue(IncrementalValueKey::primaryActions, v);
    }
    std::int64_t secondaryActions() const { return value(IncrementalValueKey::secondaryActions); }
    void setSecondaryActions(std::int64_t v)
    {
        setIncrementalValue(IncrementalValueKey::secondaryActions, v);
    }

    // The stored value plus `amount`, returned at once and written 1 s later. Saturates at the
    // limits of a signed 64-bit integer.
    std::int64_t increment(IncrementalValueKey key, std::int64_t amount = 1);

    // True while the stored launch counter is 0.
    bool isFirstLaunch() const;

    // Dates
    std::optional<QDateTime> pointInTime(PointInTimeValueKey key) const;
    // Skipped when a value is stored under the key at write time and !overwrite.
    void setPointInTime(PointInTimeValueKey key, const QDateTime &date, bool overwrite);

    // The major.minor version for which the write-review page was last opened.
    std::optional<QString> reviewedAppVersion() const;
    void setReviewedAppVersion(const QString &version);

    // Build history: every build version that has run.
    QStringList usedAppBuildVersions() const;
    // Stores the list without duplicates (first occurrence kept).
    void setUsedAppBuildVersions(const QStringList &versions);

    // Whether the application may ask for a review now.
    bool shouldAskForReview() const;

    // Performs every pending write now, in order, then writes the store's file.
    void flushPendingWrites();
    bool hasPendingWrites() const { return !m_pending.empty(); }

    const platform::BundleInfo &runningBundle() const { return m_bundle; }
    platform::Scheduler &scheduler() const { return m_scheduler; }

private:
    void deferWrite(std::function<void()> work);

    platform::UserDefaults &m_defaults;
    platform::Scheduler &m_scheduler;
    platform::BundleInfo m_bundle;
    struct PendingWrite
    {
        platform::TaskId task;
        std::function<void()> work;
    };
    // By call sequence, so the map is in call (and deadline) order.
    std::map<std::uint64_t, PendingWrite> m_pending;
    std::uint64_t m_nextWrite = 1;
    platform::Logger m_log {QStringLiteral("Ambrel")};
};

} // namespace ambrel
