#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace kestrin {

// A script's reply: nothing (an empty reply), a missing value, a boolean, a 32-bit integer, a
// real, a text, raw data or a list of replies. Typed reads give none for another kind, except
// that numbers read as either number kind where the value fits.
class ScriptDescriptor
{
public:
    struct MissingValue
    {
        friend bool operator==(MissingValue, MissingValue) { return true; }
    };
    using List = std::vector<ScriptDescriptor>;

    // The empty reply.
    ScriptDescriptor() = default;
    static ScriptDescriptor missingValue() { return ScriptDescriptor(MissingValue {}); }
    static ScriptDescriptor boolean(bool v) { return ScriptDescriptor(v); }
    static ScriptDescriptor int32(std::int32_t v) { return ScriptDescriptor(v); }
    static ScriptDescriptor real(double v) { return ScriptDescriptor(v); }
    static ScriptDescriptor text(const QString &v) { return ScriptDescriptor(v); }
    static ScriptDescriptor data(const QByteArray &v) { return ScriptDescriptor(v); }
    static ScriptDescriptor list(List items) { return ScriptDescriptor(std::move(items)); }

    bool isEmptyReply() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isMissingValue() const { return std::holds_alternative<MissingValue>(m_value); }
    bool isList() const { return std::holds_alternative<List>(m_value); }

    std::optional<bool> booleanValue() const;
    std::optional<std::int32_t> int32Value() const;
    std::optional<double> doubleValue() const;
    std::optional<QString> stringValue() const;
    std::optional<QByteArray> dataValue() const;

    // Items of a list, 1-based; none past the end, for index 0 and for a reply that is no list.
    qsizetype numberOfItems() const;
    std::optional<ScriptDescriptor> item(qsizetype index) const;
    // Typed reads of one item: none where the item is missing or of another kind.
    std::optional<bool> booleanAt(qsizetype index) const;
    std::optional<std::int32_t> int32At(qsizetype index) const;
    std::optional<double> doubleAt(qsizetype index) const;
    std::optional<QString> stringAt(qsizetype index) const;

    friend bool operator==(const ScriptDescriptor &, const ScriptDescriptor &) = default;

private:
    using Value = std::variant<std::monostate, MissingValue, bool, std::int32_t, double, QString,
        QByteArray, List>;
    template<typename T>
    explicit ScriptDescriptor(T v) : m_value(std::move(v))
    {
    }

    Value m_value;
};

} // namespace kestrin
