/*
 * Keeps the chosen grid item size in step with a slider's raw value and a defaults store. The
 * constructor reads the stored integer once. setGridItemSize writes the raw value on every call,
 * even an unchanged one, and signals only on a real change. Slider writes keep any finite value,
 * and when that value truncates to a size, they set it inside withAnimation with the spring, or
 * with none.
 */
#include "Kestrin/grid/MacGridItemSizeController.h"

#include "Kestrin/windows/ViewEnvironment.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace kestrin {

MacGridItemSizeController::MacGridItemSizeController(
    GridItemSizeClass defaultSize, platform::UserDefaults *defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_gridItemSize(defaultSize)
{
    // Only a stored integer counts: a number with a fraction or a text is not one.
    const std::optional<qint64> stored
        = defaults ? defaults->integer(QLatin1String(kDefaultsKey)) : std::nullopt;
    if (stored) {
        if (const auto size = GridItemSizeClasses::fromRaw(*stored))
            m_gridItemSize = *size;
    }
    // The slider starts on the raw value of whichever size was chosen, stored or default.
    m_sliderRawValue = GridItemSizeClasses::rawValue(m_gridItemSize);
}

void MacGridItemSizeController::setGridItemSize(GridItemSizeClass size)
{
    // The value is written before the equality check, so setting the current size still stores it.
    if (m_defaults)
        m_defaults->set(QLatin1String(kDefaultsKey), qint64(GridItemSizeClasses::rawValue(size)));
    if (size == m_gridItemSize)
        return;
    m_gridItemSize = size;
    emit gridItemSizeChanged();
}

std::optional<GridItemSizeClass> MacGridItemSizeController::sizeForSliderValue(double value)
{
    // Decided on the double itself: converting first would be undefined far outside int range.
    if (!std::isfinite(value) || !(value > -3.0 && value < 3.0))
        return std::nullopt;
    // Examples: 1.9 → 1, −2.7 → −2, −0.5 → 0. fromRaw decides whether that integer names a size.
    return GridItemSizeClasses::fromRaw((long long)std::trunc(value));
}

std::optional<platform::Animation> MacGridItemSizeController::sliderAnimation(bool reduceMotion)
{
    if (reduceMotion)
        return std::nullopt;
    return platform::Animation::interpolatingSpring(0.04, 10, 0.7, 8);
}

void MacGridItemSizeController::setGridItemSizeSliderRawValue(double value)
{
    if (!std::isfinite(value))
        return;
    // The value is kept even when it selects nothing; 3.4, for example, stays as the slider's
    // value.
    if (value != m_sliderRawValue) {
        m_sliderRawValue = value;
        emit gridItemSizeSliderRawValueChanged();
    }
    const auto size = sizeForSliderValue(value);
    if (!size)
        return;
    platform::withAnimation(sliderAnimation(ViewEnvironment::current().reduceMotion),
        [this, size] { setGridItemSize(*size); });
}

void MacGridItemSizeController::changeSliderValue(double by)
{
    // Steps add to the raw value, not to the size. From 2, a step of +1 gives 3, which selects
    // nothing, and a step of −1 then returns to 2.
    setGridItemSizeSliderRawValue(m_sliderRawValue + by);
}

} // namespace kestrin
