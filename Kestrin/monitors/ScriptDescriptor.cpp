/*
 * Gives typed reads of a script reply held in a variant: each accessor tests the held alternative
 * with get_if and gives none for any other kind. An int32 widens to double, and a double rounds to
 * an int32 when it fits. List items are reached by 1-based index through item(), and each *At
 * reader chains item() with the matching typed read.
 */
#include "Kestrin/monitors/ScriptDescriptor.h"

#include <cmath>
#include <limits>

namespace kestrin {

std::optional<bool> ScriptDescriptor::booleanValue() const
{
    if (const bool *v = std::get_if<bool>(&m_value))
        return *v;
    return std::nullopt;
}

std::optional<std::int32_t> ScriptDescriptor::int32Value() const
{
    if (const std::int32_t *v = std::get_if<std::int32_t>(&m_value))
        return *v;
    if (const double *v = std::get_if<double>(&m_value)) {
        // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A value of 3e9
        // lies above the int32 maximum and gives none. NaN fails both comparisons and gives none.
        const double r = std::round(*v);
        if (r >= double(std::numeric_limits<std::int32_t>::min())
            && r <= double(std::numeric_limits<std::int32_t>::max()))
            return std::int32_t(r);
    }
    return std::nullopt;
}

std::optional<double> ScriptDescriptor::doubleValue() const
{
    if (const double *v = std::get_if<double>(&m_value))
        return *v;
    // Every int32 is exactly representable as a double, so this widening loses nothing.
    if (const std::int32_t *v = std::get_if<std::int32_t>(&m_value))
        return double(*v);
    return std::nullopt;
}

std::optional<QString> ScriptDescriptor::stringValue() const
{
    if (const QString *v = std::get_if<QString>(&m_value))
        return *v;
    return std::nullopt;
}

std::optional<QByteArray> ScriptDescriptor::dataValue() const
{
    if (const QByteArray *v = std::get_if<QByteArray>(&m_value))
        return *v;
    return std::nullopt;
}

qsizetype ScriptDescriptor::numberOfItems() const
{
    if (const List *v = std::get_if<List>(&m_value))
        return qsizetype(v->size());
    return 0;
}

std::optional<ScriptDescriptor> ScriptDescriptor::item(qsizetype index) const
{
    const List *v = std::get_if<List>(&m_value);
    // Negative indexes fail the index < 1 test as well.
    if (!v || index < 1 || index > qsizetype(v->size()))
        return std::nullopt;
    // Index 1 maps to element 0; a list of three accepts 1 to 3.
    return (*v)[std::size_t(index - 1)];
}

std::optional<bool> ScriptDescriptor::booleanAt(qsizetype index) const
{
    const auto found = item(index);
    return found ? found->booleanValue() : std::nullopt;
}

std::optional<std::int32_t> ScriptDescriptor::int32At(qsizetype index) const
{
    const auto found = item(index);
    return found ? found->int32Value() : std::nullopt;
}

std::optional<double> ScriptDescriptor::doubleAt(qsizetype index) const
{
    const auto found = item(index);
    return found ? found->doubleValue() : std::nullopt;
}

std::optional<QString> ScriptDescriptor::stringAt(qsizetype index) const
{
    const auto found = item(index);
    return found ? found->stringValue() : std::nullopt;
}

} // namespace kestrin
