/*
 * Loads key-value string tables written as `key = value;` pairs, with C-style comments, quoted or
 * bare tokens and backslash escapes. The bytes first go through decode, which chooses UTF-16 or
 * UTF-8 from a byte order mark. Parser, a forward-only cursor, then fills the table's hash or
 * stops at the first error. parse wraps one such run, and load adds a process-wide cache keyed by
 * path, checked against file size and modification time and guarded by a mutex. Lookups through
 * value never touch the cache.
 */
#include "Kestrin/foundation/StringsTable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

namespace kestrin {

namespace {

// A single pass over the decoded text: m_pos only moves forward, and m_error holds the first
// failure together with its line.
class Parser
{
public:
    explicit Parser(QString text) : m_text(std::move(text)) { }

    // Reads `key = value;` or a lone `key;` until the end, returning true only once the cursor
    // reaches the end after white space and comments. A later duplicate key replaces the earlier
    // value; on failure, entries already inserted stay in out.
    bool run(QHash<QString, QString> &out)
    {
        while (true) {
            if (!skipSpaceAndComments())
                return false;
            if (atEnd())
                return true;
            QString key;
            if (!readToken(key))
                return false;
            if (!skipSpaceAndComments())
                return false;
            if (peek() == QLatin1Char(';')) {
                // A lone key stands for itself, as in the classic format.
                ++m_pos;
                out.insert(key, key);
                continue;
            }
            if (peek() != QLatin1Char('='))
                return fail(QStringLiteral("expected '='"));
            ++m_pos;
            if (!skipSpaceAndComments())
                return false;
            QString value;
            if (!readToken(value))
                return false;
            if (!skipSpaceAndComments())
                return false;
            if (peek() != QLatin1Char(';'))
                return fail(QStringLiteral("expected ';'"));
            ++m_pos;
            out.insert(key, value);
        }
    }

    QString error() const { return m_error; }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end it returns a null QChar, so comparisons with ';' or '=' simply fail and raise
    // the "expected" errors.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }

    bool fail(const QString &what)
    {
        const qsizetype line = m_text.left(m_pos).count(QLatin1Char('\n')) + 1;
        m_error = QStringLiteral("line %1: %2").arg(line).arg(what);
        return false;
    }

    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_pos + 2);
                if (end < 0)
                    return fail(QStringLiteral("unterminated comment"));
                m_pos = end + 2;
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                // A line comment may run to the end of the file without error.
                const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
                m_pos = end < 0 ? m_text.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    // These are the characters allowed in an unquoted token, so keys such as Menu.title or a/b:c
    // need no quotes.
    static bool isWordChar(QChar c)
    {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')
            || c == QLatin1Char('-') || c == QLatin1Char('$') || c == QLatin1Char('/')
            || c == QLatin1Char(':');
    }

    bool readToken(QString &out)
    {
        if (atEnd())
            return fail(QStringLiteral("unexpected end"));
        if (peek() != QLatin1Char('"')) {
            const qsizetype start = m_pos;
            while (!atEnd() && isWordChar(peek()))
                ++m_pos;
            if (m_pos == start)
                return fail(QStringLiteral("expected a string"));
            out = m_text.mid(start, m_pos - start);
            return true;
        }
        // For a quoted string, the opening quote is skipped and characters are collected until the
        // next unescaped quote.
        ++m_pos;
        out.clear();
        while (true) {
            if (atEnd())
                return fail(QStringLiteral("unterminated string"));
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return true;
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (atEnd())
                return fail(QStringLiteral("unterminated escape"));
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case 'n':
                out.append(QLatin1Char('\n'));
                break;
            case 't':
                out.append(QLatin1Char('\t'));
                break;
            case 'r':
                out.append(QLatin1Char('\r'));
                break;
            case '0':
                out.append(QChar(0));
                break;
            case 'U':
            case 'u': {
                if (m_pos + 4 > m_text.size())
                    return fail(QStringLiteral("short unicode escape"));
                bool ok = false;
                const uint code = m_text.mid(m_pos, 4).toUInt(&ok, 16);
                if (!ok)
                    return fail(QStringLiteral("bad unicode escape"));
                m_pos += 4;
                out.append(QChar(char16_t(code)));
                break;
            }
            default:
                out.append(e);
                break; // \" \\ \' and anything else stand for themselves
            }
        }
    }

    QString m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

// A UTF-16 byte order mark selects that byte order and is dropped; otherwise the bytes are read as
// UTF-8, with an optional BOM removed.
QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(
            bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    QByteArray utf8 = bytes;
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    return QString::fromUtf8(utf8);
}

// One cached load per path. A size of -1 marks an unset entry, and an empty table records a file
// that could not be read or parsed, so it is not retried until its size or time changes.
struct CacheEntry
{
    qint64 size = -1;
    QDateTime modified;
    std::optional<StringsTable> table;
};

// Guards g_cache; load holds it through the whole read and parse, so loads from several threads
// run one at a time.
QMutex g_cacheMutex;
QHash<QString, CacheEntry> g_cache;

} // namespace

// Parse errors go to *error when it is given, and the partial table is discarded on failure.
std::optional<StringsTable> StringsTable::parse(const QByteArray &contents, QString *error)
{
    Parser parser(decode(contents));
    StringsTable table;
    if (!parser.run(table.m_entries)) {
        if (error)
            *error = parser.error();
        return std::nullopt;
    }
    return table;
}

std::optional<StringsTable> StringsTable::load(const QString &filePath)
{
    const QFileInfo info(filePath);
    // Missing paths and directories return nullopt without touching the cache.
    if (!info.isFile())
        return std::nullopt;
    QMutexLocker lock(&g_cacheMutex);
    auto it = g_cache.find(filePath);
    // A hit needs both the same size and the same modification time; otherwise the file is read
    // again and its entry replaced.
    if (it != g_cache.end() && it->size == info.size() && it->modified == info.lastModified())
        return it->table;
    QFile file(filePath);
    CacheEntry entry;
    entry.size = info.size();
    entry.modified = info.lastModified();
    // Tables are a few kilobytes; a huge file is not a table.
    if (info.size() <= 8 * 1024 * 1024 && file.open(QIODevice::ReadOnly))
        entry.table = parse(file.readAll());
    // Failed reads and parses are cached as nullopt too.
    g_cache.insert(filePath, entry);
    return entry.table;
}

// A lone key, stored as itself, returns the key.
std::optional<QString> StringsTable::value(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace kestrin
