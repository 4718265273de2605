// ".strings" tables: whatever parses, written out again with every entry quoted and escaped,
// parses to the same entries.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/StringsTable.h"

namespace {

// Printable ASCII stays; quotes and backslashes are escaped; every other UTF-16 unit becomes
// \uXXXX, so lone surrogates and NULs survive the UTF-8 file too.
QByteArray quoted(const QString &text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        }
    }
    return out + '"';
}

} // namespace

LUMARO_FUZZ_TARGET(strings_table)
{
    const auto table = kestrin::StringsTable::parse(input);
    if (!table)
        return;
    QByteArray text = "/* written again */\n";
    for (auto it = table->entries().begin(); it != table->entries().end(); ++it)
        text += quoted(it.key()) + " = " + quoted(it.value()) + ";\n";
    QString error;
    const auto again = kestrin::StringsTable::parse(text, &error);
    FUZZ_CHECK_MSG(again.has_value(), error);
    FUZZ_CHECK(again->entries() == table->entries());
}
