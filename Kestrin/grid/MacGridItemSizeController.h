#pragma once

#include "Kestrin/grid/GridItemSize.h"
#include "platform/Animation.h"

#include <QObject>
#include <QPointer>

namespace platform {
class UserDefaults;
}

namespace kestrin {

// Holds the size a user chose for a grid's items, drives it from a slider over the raw values
// −2…2 with a springy animation, and keeps it under "grid.item.size" in the defaults store.
class MacGridItemSizeController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(GridItemSizeClass gridItemSize READ gridItemSize WRITE setGridItemSize NOTIFY
            gridItemSizeChanged)
    Q_PROPERTY(double gridItemSizeSliderRawValue READ gridItemSizeSliderRawValue WRITE
            setGridItemSizeSliderRawValue NOTIFY gridItemSizeSliderRawValueChanged)
public:
    static constexpr const char *kDefaultsKey = "grid.item.size";

    // Starts from the stored integer when it names a size, otherwise from `defaultSize`; the
    // slider starts on the chosen size. Writes nothing.
    MacGridItemSizeController(
        GridItemSizeClass defaultSize, platform::UserDefaults *defaults, QObject *parent = nullptr);

    GridItemSizeClass gridItemSize() const { return m_gridItemSize; }
    // Stores the raw value at once.
    void setGridItemSize(GridItemSizeClass size);

    double gridItemSizeSliderRawValue() const { return m_sliderRawValue; }
    // The value truncated toward zero selects a size when it is one of −2…2, inside the spring
    // (no animation with reduce motion on); any other finite value stays as the slider's and
    // selects nothing; a value that is not finite changes nothing.
    void setGridItemSizeSliderRawValue(double value);
    void changeSliderValue(double by);

    // The size that a slider value selects, if any.
    static std::optional<GridItemSizeClass> sizeForSliderValue(double value);
    // The spring a slider change selects a size with; none with reduce motion on.
    static std::optional<platform::Animation> sliderAnimation(bool reduceMotion);

signals:
    void gridItemSizeChanged();
    void gridItemSizeSliderRawValueChanged();

private:
    QPointer<platform::UserDefaults> m_defaults;
    GridItemSizeClass m_gridItemSize;
    double m_sliderRawValue;
};

} // namespace kestrin
