/*
 * Collects log records while an instance lives by installing itself as the Logger's sink, and
 * offers filtered views over them in arrival order.
 */
#include "platform/testing/LogCapture.h"

namespace platform::testing {

LogCapture::LogCapture()
{
    Logger::setSink([this](const LogRecord &r) { m_records.push_back(r); });
}

LogCapture::~LogCapture()
{
    // Removes the sink so the lambda, which captures this, cannot run after destruction.
    Logger::setSink(nullptr);
}

QStringList LogCapture::messages(const QString &category) const
{
    QStringList out;
    for (const LogRecord &r : m_records)
        if (category.isEmpty() || r.category == category)
            out << r.message;
    return out;
}

QStringList LogCapture::messages(const QString &category, LogLevel level) const
{
    QStringList out;
    for (const LogRecord &r : m_records)
        if ((category.isEmpty() || r.category == category) && r.level == level)
            out << r.message;
    return out;
}

bool LogCapture::contains(const QString &message) const
{
    for (const LogRecord &r : m_records)
        if (r.message == message)
            return true;
    return false;
}

} // namespace platform::testing
