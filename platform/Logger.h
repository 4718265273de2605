#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// The unified-log stand-in: one logger per type, subsystem plus category, printf-style formats.
// Formats are compile-time literals (LogFormat is consteval), so outside text can only ever be an
// argument, never a format.
namespace platform {

enum class LogLevel { Fault, Error, Info, Debug };

struct LogRecord
{
    QString subsystem;
    QString category;
    LogLevel level;
    QString message;
};

class LogArg
{
public:
    enum class Kind { Signed, Unsigned, Real, Text, Pointer };

    template<typename T>
    requires(std::is_integral_v<T> &&std::is_signed_v<T>) LogArg(T v)
        : m_kind(Kind::Signed), m_signed(v)
    {
    }
    template<typename T>
    requires(std::is_integral_v<T> &&std::is_unsigned_v<T> && !std::is_same_v<T, bool>) LogArg(T v)
        : m_kind(Kind::Unsigned), m_unsigned(v)
    {
    }
    LogArg(bool v) : m_kind(Kind::Signed), m_signed(v ? 1 : 0) { }
    LogArg(double v) : m_kind(Kind::Real), m_real(v) { }
    LogArg(float v) : m_kind(Kind::Real), m_real(v) { }
    LogArg(const QString &v) : m_kind(Kind::Text), m_text(v) { }
    LogArg(const char *v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v ? v : "(null)")) { }
    LogArg(const std::string &v) : m_kind(Kind::Text), m_text(QString::fromStdString(v)) { }
    LogArg(std::string_view v)
        : m_kind(Kind::Text), m_text(QString::fromUtf8(v.data(), qsizetype(v.size())))
    {
    }
    LogArg(const QByteArray &v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v)) { }
    LogArg(const void *v) : m_kind(Kind::Pointer), m_unsigned(reinterpret_cast<std::uintptr_t>(v))
    {
    }

    Kind kind() const { return m_kind; }
    std::int64_t asSigned() const;
    std::uint64_t asUnsigned() const;
    double asReal() const;
    QString asText() const;

private:
    Kind m_kind;
    std::int64_t m_signed = 0;
    std::uint64_t m_unsigned = 0;
    double m_real = 0;
    QString m_text;
};

struct LogFormat
{
    template<std::size_t N>
    consteval LogFormat(const char (&literal)[N]) : text(literal)
    {
    }
    const char *text;
};

class Logger
{
public:
    explicit Logger(const QString &category);
    Logger(const QString &subsystem, const QString &category);

    const QString &subsystem() const { return m_subsystem; }
    const QString &category() const { return m_category; }

    template<typename... A>
    void fault(LogFormat f, const A &...a) const
    {
        log(LogLevel::Fault, f, {LogArg(a)...});
    }
    template<typename... A>
    void error(LogFormat f, const A &...a) const
    {
        log(LogLevel::Error, f, {LogArg(a)...});
    }
    template<typename... A>
    void info(LogFormat f, const A &...a) const
    {
        log(LogLevel::Info, f, {LogArg(a)...});
    }
    template<typename... A>
    void debug(LogFormat f, const A &...a) const
    {
        log(LogLevel::Debug, f, {LogArg(a)...});
    }

    void log(LogLevel level, LogFormat format, std::initializer_list<LogArg> args) const;

    // printf-style formatting with the log's extensions: "%{bool}d" gives true/false, "%@" and
    // "%s" take text, annotations such as "%{public}s" are accepted and ignored. A missing
    // argument prints as "<missing>"; surplus arguments are ignored.
    static QString format(const char *format, std::initializer_list<LogArg> args);

    // Process-wide sink; tests install one to read exact lines. Null restores Qt logging.
    using Sink = std::function<void(const LogRecord &)>;
    static void setSink(Sink sink);

private:
    QString m_subsystem;
    QString m_category;
    QByteArray m_qtCategoryName;
};

} // namespace platform
