#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrin {

// One ".strings" table: lines of "key" = "value"; with /* */ and // comments, backslash escapes
// (\n \t \r \" \\ \0 \uXXXX \UXXXX) and unquoted words for keys or values. UTF-8, or UTF-16
// with a byte-order mark.
class StringsTable
{
public:
    // Empty result on a syntax error; `error` then says where (for the completeness tests).
    static std::optional<StringsTable> parse(const QByteArray &contents, QString *error = nullptr);
    // Parsed once per file and kept while the file is unchanged (size and modification time).
    // Empty when the file is missing or malformed.
    static std::optional<StringsTable> load(const QString &filePath);

    std::optional<QString> value(const QString &key) const;
    bool contains(const QString &key) const { return m_entries.contains(key); }
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

} // namespace kestrin
