#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace ambrel {

// When the application may ask for a review: not before `embargo`, only while the counters are
// at most these counts, and at least `reviewAskInterval` seconds after the last attempt.
struct Requirements
{
    QDateTime embargo;
    std::int64_t appLaunches = 0;
    std::int64_t primaryActions = 0;
    std::int64_t secondaryActions = 0;
    double reviewAskInterval = 0;

    bool operator==(const Requirements &) const = default;

    // Compact JSON with the keys "embargo" (seconds since 2001-01-01 00:00:00 UTC),
    // "appLaunches", "primaryActions", "secondaryActions" (integers) and "reviewAskInterval"
    // (seconds). An invalid embargo or a non-finite number cannot be encoded: the error text.
    std::variant<QByteArray, QString> encoded() const;
    // All five keys with their types are needed; otherwise the error text.
    static std::variant<Requirements, QString> decoded(const QByteArray &json);
};

} // namespace ambrel
