#pragma once

#include "platform/Logger.h"

#include <QStringList>

#include <vector>

namespace platform::testing {

// Captures every log line while alive, so tests can assert exact texts.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::vector<LogRecord> &records() const { return m_records; }
    // Messages, optionally only of one category and/or level.
    QStringList messages(const QString &category = {}) const;
    QStringList messages(const QString &category, LogLevel level) const;
    bool contains(const QString &message) const;
    void clear() { m_records.clear(); }

private:
    std::vector<LogRecord> m_records;
};

} // namespace platform::testing
