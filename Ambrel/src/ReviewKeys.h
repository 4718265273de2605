/*
 * Defines the engine's stored value keys as enum cases paired with their user-defaults key texts
 * in constexpr tables. The generic helpers in detail search a table either way. The rawValue
 * overloads and the fromRaw functions apply those helpers to each table, so callers always reach
 * the store through the table texts.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace ambrel {

// Each case's raw value is its user-defaults key.
enum class IncrementalValueKey { appLaunches, primaryActions, secondaryActions };
// The key text of each case comes from kPointInTimeValueKeys and does not always match the case
// name.
enum class PointInTimeValueKey {
    firstAppLaunch,
    lastTryToAskForReview,
    lastAppStorePresentation,
    sqlCopiedFromBundle
};
enum class OtherStringValueKey { reviewedAppVersion };

template<typename E>
struct KeyEntry
{
    E value;
    std::string_view key;
};

// Values already in the store are found only by these texts; changing a text leaves the old value
// unread.
inline constexpr std::array<KeyEntry<IncrementalValueKey>, 3> kIncrementalValueKeys {{
    {IncrementalValueKey::appLaunches, "appLaunches"},
    {IncrementalValueKey::primaryActions, "primaryActions"},
    {IncrementalValueKey::secondaryActions, "secondaryActions"},
}};

inline constexpr std::array<KeyEntry<PointInTimeValueKey>, 4> kPointInTimeValueKeys {{
    {PointInTimeValueKey::firstAppLaunch, "firstAppLaunchDate"},
    {PointInTimeValueKey::lastTryToAskForReview, "lastTryToAskForReview"},
    {PointInTimeValueKey::lastAppStorePresentation, "lastAppStorePresentation"},
    {PointInTimeValueKey::sqlCopiedFromBundle, "sqlCopiedFromBundle"},
}};

inline constexpr std::array<KeyEntry<OtherStringValueKey>, 1> kOtherStringValueKeys {{
    {OtherStringValueKey::reviewedAppVersion, "reviewedAppVersion"},
}};

// Other keys of the engine.
inline constexpr std::string_view kRequirementsKey = "requirements";
inline constexpr std::string_view kUsedAppBuildVersionsKey = "usedAppBuildVersions";

namespace detail {
// Linear search. A value without an entry gives an empty view, which becomes the empty key text.
template<typename E, std::size_t N>
constexpr std::string_view keyOf(const std::array<KeyEntry<E>, N> &table, E value)
{
    for (const auto &entry : table)
        if (entry.value == value)
            return entry.key;
    return {};
}
template<typename E, std::size_t N>
std::optional<E> fromKey(const std::array<KeyEntry<E>, N> &table, const QString &key)
{
    // The comparison is exact and case-sensitive against the Latin-1 table text.
    for (const auto &entry : table)
        if (key == QLatin1String(entry.key.data(), qsizetype(entry.key.size())))
            return entry.value;
    return std::nullopt;
}
inline QString toQString(std::string_view s)
{
    // Converts the key text byte by byte as Latin-1.
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
} // namespace detail

inline QString rawValue(IncrementalValueKey k)
{
    return detail::toQString(detail::keyOf(kIncrementalValueKeys, k));
}
inline QString rawValue(PointInTimeValueKey k)
{
    return detail::toQString(detail::keyOf(kPointInTimeValueKeys, k));
}
inline QString rawValue(OtherStringValueKey k)
{
    return detail::toQString(detail::keyOf(kOtherStringValueKeys, k));
}

// Exact match of the key text; anything else gives no value.
inline std::optional<IncrementalValueKey> incrementalValueKeyFromRaw(const QString &key)
{
    return detail::fromKey(kIncrementalValueKeys, key);
}
inline std::optional<PointInTimeValueKey> pointInTimeValueKeyFromRaw(const QString &key)
{
    return detail::fromKey(kPointInTimeValueKeys, key);
}
inline std::optional<OtherStringValueKey> otherStringValueKeyFromRaw(const QString &key)
{
    return detail::fromKey(kOtherStringValueKeys, key);
}

} // namespace ambrel
