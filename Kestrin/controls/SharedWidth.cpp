/*
 * Keeps one width for several views: NaN, infinite and non-positive input becomes 0, and changed
 * fires only when the stored value really differs.
 */
#include "Kestrin/controls/SharedWidth.h"

#include <cmath>

namespace kestrin {

namespace {

double usable(double width)
{
    return std::isfinite(width) && width > 0 ? width : 0.0;
}

} // namespace

SharedWidth::SharedWidth(double value, QObject *parent) : QObject(parent), m_value(usable(value))
{
}

void SharedWidth::setValue(double value)
{
    value = usable(value);
    if (value == m_value)
        return;
    m_value = value;
    emit changed(m_value);
}

bool SharedWidth::raiseTo(double width)
{
    // Compared after coercion, so NaN or negative widths never write.
    if (!(usable(width) > m_value))
        return false;
    setValue(width);
    return true;
}

} // namespace kestrin
