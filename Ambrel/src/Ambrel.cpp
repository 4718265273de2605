/*
 * Implements the review engine on top of the user defaults store. Every getter reads the store
 * directly and decodes numbers, 8-byte data, dates, JSON or lists; when a value is absent or
 * malformed it falls back to a default. Every setter wraps its store write in a closure and hands
 * it to deferWrite. deferWrite schedules the closure and keeps it in m_pending by call sequence
 * until the timer runs it or flushPendingWrites runs it early. Setters that take `overwrite` check
 * the store when the closure runs, not when they are called. shouldAskForReview combines the
 * stored requirements, counters, last attempt date and reviewed version with the scheduler clock
 * and the running bundle's version.
 */
#include "Ambrel/src/Ambrel.h"

#include "Ambrel/src/AppVersion.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

#include <limits>

namespace ambrel {

namespace {

// Size of the stored action counters: value() needs at least this many bytes and
// setIncrementalValue always writes exactly this many.
constexpr qsizetype kCounterBytes = 8;

// Converts the engine's fixed key texts to the QString form the store takes.
QString key(std::string_view k)
{
    return detail::toQString(k);
}

// ["7", "8"], as the build history is logged.
QString describe(const QStringList &list)
{
    QStringList quoted;
    quoted.reserve(list.size());
    for (const QString &entry : list)
        quoted << QLatin1Char('"') + entry + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Positive when `to` is after `from`, with millisecond precision: 1500 ms apart gives 1.5.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

Ambrel::Ambrel(platform::UserDefaults &defaults, platform::Scheduler &scheduler,
    platform::BundleInfo runningBundle, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_scheduler(scheduler),
      m_bundle(std::move(runningBundle))
{
    // Each write lands a second after its call; quitting within that second would lose it.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Ambrel::flushPendingWrites);
}

Ambrel::~Ambrel()
{
    // Runs writes still pending at destruction, so a write requested just before the engine goes
    // away still reaches the store.
    flushPendingWrites();
}

void Ambrel::deferWrite(std::function<void()> work)
{
    // Sequences start at 1 and grow by one per call, so ascending map order is call order.
    const std::uint64_t sequence = m_nextWrite++;
    const platform::TaskId task = m_scheduler.after(kWriteDelay, this, [this, sequence] {
        // The entry is missing when flushPendingWrites already ran this write; the closure then
        // does nothing, so a write never runs twice.
        const auto it = m_pending.find(sequence);
        if (it == m_pending.end())
            return;
        // The work is moved out and erased before it runs, so hasPendingWrites no longer counts it
        // while it executes.
        const auto run = std::move(it->second.work);
        m_pending.erase(it);
        run();
    });
    m_pending.emplace(sequence, PendingWrite {task, std::move(work)});
}

void Ambrel::flushPendingWrites()
{
    if (m_pending.empty())
        return;
    // Taking the whole map and clearing the moved-from one leaves m_pending empty; a write queued
    // by a running closure goes into the fresh map instead of this loop.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto &[sequence, write] : pending) {
        // Cancelling keeps the scheduled closure from firing later; its lookup would skip the
        // missing entry anyway.
        m_scheduler.cancel(write.task);
        write.work();
    }
    // The store's file is written only after every pending closure has run.
    m_defaults.flush();
}

// Requirements

std::optional<Requirements> Ambrel::requirements() const
{
    const auto data = m_defaults.data(key(kRequirementsKey));
    if (!data)
        return std::nullopt;
    auto decoded = Requirements::decoded(*data);
    if (const auto *error = std::get_if<QString>(&decoded)) {
        // A decoding error is only logged; callers see the same result as when nothing is stored.
        m_log.debug("%s", *error);
        return std::nullopt;
    }
    return std::get<Requirements>(decoded);
}

void Ambrel::setRequirements(const Requirements &requirements, bool overwrite)
{
    deferWrite([this, requirements, overwrite] {
        const QString k = key(kRequirementsKey);
        // Checked when the closure runs. An earlier pending write to this key counts as present
        // here, even though the key was absent at call time.
        if (m_defaults.contains(k) && !overwrite)
            return;
        auto encoded = requirements.encoded();
        if (const auto *error = std::get_if<QString>(&encoded)) {
            m_log.debug("%s", *error);
            // Reached only when the key is absent or `overwrite` is set. A requirements value that
            // fails to encode removes the stored one rather than keeping it.
            m_defaults.remove(k);
            return;
        }
        m_defaults.set(k, std::get<QByteArray>(encoded));
    });
}

// Counters

std::int64_t Ambrel::value(IncrementalValueKey counter) const
{
    const QString k = rawValue(counter);
    // The launch counter is stored as a plain integer; a missing value reads 0.
    if (counter == IncrementalValueKey::appLaunches)
        return m_defaults.integer(k).value_or(0);
    const auto data = m_defaults.data(k);
    // Missing data or fewer than 8 bytes reads 0; longer data reads only its first 8 bytes.
    if (!data || data->size() < kCounterBytes)
        return 0;
    return qFromLittleEndian<qint64>(data->constData());
}

void Ambrel::setIncrementalValue(IncrementalValueKey counter, std::int64_t newValue)
{
    deferWrite([this, counter, newValue] {
        const QString k = rawValue(counter);
        if (counter == IncrementalValueKey::appLaunches) {
            m_defaults.set(k, QVariant::fromValue<qint64>(newValue));
            return;
        }
        // Leaving the buffer uninitialized is fine, because all 8 bytes are written on the next
        // step.
        QByteArray bytes(kCounterBytes, Qt::Uninitialized);
        qToLittleEndian<qint64>(newValue, bytes.data());
        m_defaults.set(k, bytes);
    });
}

std::int64_t Ambrel::increment(IncrementalValueKey counter, std::int64_t amount)
{
    std::int64_t sum = 0;
    // Stored 5 with amount 1 gives 6. If the stored value is the maximum and amount is 1, the sum
    // overflows and saturates at the maximum; the minimum with amount -1 saturates at the minimum.
    if (__builtin_add_overflow(value(counter), amount, &sum))
        sum = amount > 0 ? std::numeric_limits<std::int64_t>::max()
                         : std::numeric_limits<std::int64_t>::min();
    setIncrementalValue(counter, sum);
    return sum;
}

bool Ambrel::isFirstLaunch() const
{
    // Reads the store, so the result stays true during the write delay after the first launch is
    // counted.
    return appLaunches() == 0;
}

// Dates and the reviewed version

std::optional<QDateTime> Ambrel::pointInTime(PointInTimeValueKey k) const
{
    return m_defaults.date(rawValue(k));
}

void Ambrel::setPointInTime(PointInTimeValueKey k, const QDateTime &date, bool overwrite)
{
    deferWrite([this, k, date, overwrite] {
        const QString stored = rawValue(k);
        // As with the requirements, the existing value is checked at write time, not at call time.
        if (m_defaults.contains(stored) && !overwrite)
            return;
        m_defaults.set(stored, date);
    });
}

std::optional<QString> Ambrel::reviewedAppVersion() const
{
    return m_defaults.string(rawValue(OtherStringValueKey::reviewedAppVersion));
}

void Ambrel::setReviewedAppVersion(const QString &version)
{
    deferWrite([this, version] {
        m_defaults.set(rawValue(OtherStringValueKey::reviewedAppVersion), version);
    });
}

// Build history

QStringList Ambrel::usedAppBuildVersions() const
{
    const QString k = key(kUsedAppBuildVersionsKey);
    // The JSON data form is tried first.
    if (const auto data = m_defaults.data(k)) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
        // A parse failure is only logged; reading then falls through to the plain-array form.
        if (error.error != QJsonParseError::NoError) {
            m_log.debug("%s",
                QStringLiteral("The build history is not valid JSON: %1 at offset %2.")
                    .arg(error.errorString())
                    .arg(error.offset));
        } else if (document.isArray()) {
            QStringList versions;
            bool allText = true;
            for (const QJsonValue &entry : document.array()) {
                // One non-text entry rejects the whole JSON form, and the plain-array form is
                // tried instead.
                if (!entry.isString()) {
                    allText = false;
                    break;
                }
                versions << entry.toString();
            }
            if (allText) {
                m_log.debug("Used App Build Versions '%s'", describe(versions));
                return versions;
            }
        }
    }

    // The plain-array form, written when the JSON form could not be stored.
    const auto array = m_defaults.array(k);
    if (!array)
        return {};
    QStringList versions;
    versions.reserve(array->size());
    for (const QVariant &entry : *array) {
        // Any non-text entry makes the whole history read as empty.
        if (entry.typeId() != QMetaType::QString)
            return {};
        versions << entry.toString();
    }
    m_log.debug("Used App Build Versions '%s'", describe(versions));
    return versions;
}

void Ambrel::setUsedAppBuildVersions(const QStringList &versions)
{
    deferWrite([this, versions] {
        QStringList unique = versions;
        // ["7", "8", "7"] becomes ["7", "8"] and is stored as the compact JSON text ["7","8"].
        unique.removeDuplicates();
        const QString k = key(kUsedAppBuildVersionsKey);
        const QByteArray json
            = QJsonDocument(QJsonArray::fromStringList(unique)).toJson(QJsonDocument::Compact);
        // When the store reports that the data could not be set, the same list is stored as a
        // plain array. That is the form the getter reads second.
        if (!m_defaults.set(k, json)) {
            m_log.debug("%s", QStringLiteral("Unable to store the build history as JSON data."));
            m_defaults.set(k, QVariant(unique));
        }
    });
}

// The decision

bool Ambrel::shouldAskForReview() const
{
    // The checks run in order, and the first one that fails refuses. Without stored requirements,
    // the answer is always no.
    const auto required = requirements();
    if (!required)
        return false;

    const QDateTime now = m_scheduler.clock().now();
    // Refuses while now is before or exactly at the embargo.
    if (secondsBetween(required->embargo, now) <= 0)
        return false;

    // Refuses only when the launches exceed the limit; equal to the limit passes.
    if (appLaunches() > required->appLaunches)
        return false;

    // Refuses only when both action counters exceed their limits. With limits 3 and 3, counts of 5
    // primary and 2 secondary still pass.
    if (primaryActions() > required->primaryActions
        && secondaryActions() > required->secondaryActions)
        return false;

    if (const auto lastTry = pointInTime(PointInTimeValueKey::lastTryToAskForReview)) {
        // Needs strictly more than the interval since the last attempt. This check is skipped when
        // no attempt is recorded.
        if (!(secondsBetween(*lastTry, now) > required->reviewAskInterval))
            return false;
    }

    const auto reviewed = reviewedAppVersion();
    if (!reviewed)
        return true;
    // A marketing version "2.3.1" gives "2.3": a stored "2.3" refuses, while a stored "2.2" or no
    // stored version allows.
    return *reviewed != appVersion(m_bundle, AppVersionType::majorAndMinorWithTrailingZero);
}

} // namespace ambrel
