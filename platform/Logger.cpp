/*
 * Formats log calls and sends them either to one process-wide sink or to Qt's logging.
 * Logger::log() expands the printf-style format with LogArg values through format(). Under a
 * recursive mutex it hands the record to the installed sink; without one, it maps the level to a
 * Qt message type on a QLoggingCategory named "subsystem.category", created once per name and
 * kept. LogArg converts between its kinds on demand, so any argument can fill any conversion.
 */
#include "platform/Logger.h"

#include "platform/BuildInfo.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QRecursiveMutex>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace platform {

namespace {

// The statics here are never destroyed: the defaults store may log from an exit handler, which
// can run after the destructors of statics made later than the handler was registered.

// Recursive, so a sink that logs (or a test's sink that asserts) cannot deadlock the process.
QRecursiveMutex &sinkMutex()
{
    static auto *m = new QRecursiveMutex;
    return *m;
}

Logger::Sink &sinkSlot()
{
    static auto *s = new Logger::Sink;
    return *s;
}

// QLoggingCategory keeps the name pointer: it points into the map's own key, which a map node
// never moves.
QLoggingCategory &qtCategory(const QByteArray &name)
{
    static auto *m = new QMutex;
    static auto *categories = new std::map<QByteArray, std::unique_ptr<QLoggingCategory>>;
    QMutexLocker lock(m);
    // try_emplace inserts an empty slot only for a new name; the category is built afterwards so
    // that it can point at the key now stored in the map.
    auto [it, inserted] = categories->try_emplace(name);
    if (inserted)
        it->second = std::make_unique<QLoggingCategory>(it->first.constData());
    return *it->second;
}

} // namespace

std::int64_t LogArg::asSigned() const
{
    switch (m_kind) {
    case Kind::Signed:
        return m_signed;
    case Kind::Unsigned:
    case Kind::Pointer:
        return std::int64_t(m_unsigned);
    case Kind::Real:
        // A non-finite value, or one outside about ±9.2e18, gives 0 instead of a cast beyond the
        // range of int64.
        if (!std::isfinite(m_real) || std::fabs(m_real) >= 9.2e18)
            return 0;
        return std::int64_t(m_real);
    case Kind::Text:
        // Text that does not parse as an integer gives 0.
        return m_text.toLongLong();
    }
    return 0;
}

std::uint64_t LogArg::asUnsigned() const
{
    if (m_kind == Kind::Unsigned || m_kind == Kind::Pointer)
        return m_unsigned;
    // Negative signed values wrap: −1 becomes 2^64 − 1.
    return std::uint64_t(asSigned());
}

double LogArg::asReal() const
{
    switch (m_kind) {
    case Kind::Signed:
        return double(m_signed);
    case Kind::Unsigned:
    case Kind::Pointer:
        return double(m_unsigned);
    case Kind::Real:
        return m_real;
    case Kind::Text:
        return m_text.toDouble();
    }
    return 0;
}

QString LogArg::asText() const
{
    switch (m_kind) {
    case Kind::Signed:
        return QString::number(m_signed);
    case Kind::Unsigned:
        return QString::number(m_unsigned);
    case Kind::Pointer:
        return QStringLiteral("0x") + QString::number(m_unsigned, 16);
    case Kind::Real:
        return QString::number(m_real);
    case Kind::Text:
        return m_text;
    }
    return {};
}

// Walks the format once; runs of literal text are copied as UTF-8, and each conversion consumes
// the next argument in order.
QString Logger::format(const char *fmt, std::initializer_list<LogArg> args)
{
    QString out;
    auto next = args.begin();
    const char *p = fmt;
    while (*p) {
        if (*p != '%') {
            const char *start = p;
            while (*p && *p != '%')
                ++p;
            out += QString::fromUtf8(start, p - start);
            continue;
        }
        ++p;
        if (*p == '%') {
            out += QLatin1Char('%');
            ++p;
            continue;
        }
        bool asBool = false;
        // Brace annotations are skipped; only {bool} changes the output. An unclosed brace stops
        // the scan and is read as a flag or conversion.
        while (*p == '{') {
            const char *close = std::strchr(p, '}');
            if (!close)
                break;
            if (std::string_view(p + 1, close - p - 1) == "bool")
                asBool = true;
            p = close + 1;
        }
        // Keeps flags, width and precision, then drops the length modifiers and rebuilds the spec
        // as ll or double. "%5.2f" with 3.14159 becomes "%5.2f" and prints " 3.14".
        std::string spec = "%";
        while (*p && std::strchr("-+ #0", *p))
            spec += *p++;
        while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.'))
            spec += *p++;
        while (*p && std::strchr("hlqjztL", *p))
            ++p; // length modifiers: arguments are already 64-bit
        // A format ending in a lone '%' is treated as %s.
        const char conv = *p ? *p++ : 's';
        // The whole conversion has already been consumed, so formatting goes on with the text
        // after it.
        if (next == args.end()) {
            out += QStringLiteral("<missing>");
            continue;
        }
        const LogArg &arg = *next++;
        char buf[512];
        switch (conv) {
        case 'd':
        case 'i':
            if (asBool) {
                out += arg.asSigned() != 0 ? QStringLiteral("true") : QStringLiteral("false");
                break;
            }
            // "%{public}d" with 42 yields "42"; "%{bool}d" with 0 yields "false".
            std::snprintf(
                buf, sizeof buf, (spec + "lld").c_str(), static_cast<long long>(arg.asSigned()));
            out += QString::fromUtf8(buf);
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            std::snprintf(buf, sizeof buf, (spec + "ll" + conv).c_str(),
                static_cast<unsigned long long>(arg.asUnsigned()));
            out += QString::fromUtf8(buf);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            std::snprintf(buf, sizeof buf, (spec + conv).c_str(), arg.asReal());
            out += QString::fromUtf8(buf);
            break;
        case 'c': {
            const std::int64_t code = arg.asSigned();
            // Codes outside the Unicode range print as U+FFFD.
            const char32_t c = code >= 0 && code <= 0x10FFFF ? char32_t(code) : U'\uFFFD';
            out += QString::fromUcs4(&c, 1);
            break;
        }
        case 'p':
            out += QStringLiteral("0x") + QString::number(arg.asUnsigned(), 16);
            break;
        default: // 's', '@' and anything unknown: the argument's text
            out += arg.asText();
            break;
        }
    }
    return out;
}

// The subsystem comes from the build's log subsystem name.
Logger::Logger(const QString &category)
    : Logger(QString::fromUtf8(buildinfo::kLogSubsystem), category)
{
}

Logger::Logger(const QString &subsystem, const QString &category)
    : m_subsystem(subsystem), m_category(category),
      m_qtCategoryName((subsystem + QLatin1Char('.') + category).toUtf8())
{
}

void Logger::log(LogLevel level, LogFormat fmt, std::initializer_list<LogArg> args) const
{
    // Formatted before the lock is taken, so the mutex covers only the sink call.
    LogRecord record {m_subsystem, m_category, level, format(fmt.text, args)};
    {
        QMutexLocker lock(&sinkMutex());
        // With a sink installed, the record goes only to it and never reaches Qt.
        if (sinkSlot()) {
            sinkSlot()(record);
            return;
        }
    }
    QLoggingCategory &cat = qtCategory(m_qtCategoryName);
    switch (level) {
    // Fault maps to critical, Error to warning, Info to info and Debug to debug, and each is
    // emitted only when the category has that type enabled.
    case LogLevel::Fault:
        if (cat.isCriticalEnabled())
            QMessageLogger(nullptr, 0, nullptr, cat.categoryName())
                .critical("%s", qUtf8Printable(record.message));
        break;
    case LogLevel::Error:
        if (cat.isWarningEnabled())
            QMessageLogger(nullptr, 0, nullptr, cat.categoryName())
                .warning("%s", qUtf8Printable(record.message));
        break;
    case LogLevel::Info:
        if (cat.isInfoEnabled())
            QMessageLogger(nullptr, 0, nullptr, cat.categoryName())
                .info("%s", qUtf8Printable(record.message));
        break;
    case LogLevel::Debug:
        if (cat.isDebugEnabled())
            QMessageLogger(nullptr, 0, nullptr, cat.categoryName())
                .debug("%s", qUtf8Printable(record.message));
        break;
    }
}

void Logger::setSink(Sink sink)
{
    // Takes the same lock as log(), so the sink is not replaced while a record is being delivered.
    QMutexLocker lock(&sinkMutex());
    sinkSlot() = std::move(sink);
}

} // namespace platform
