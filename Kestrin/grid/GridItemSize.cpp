/*
 * Looks up a size class's title key and translates it through the common localisation table.
 */
#include "Kestrin/grid/GridItemSize.h"

#include "Kestrin/foundation/Lindra.h"

namespace kestrin {

QString GridItemSizeClasses::title(GridItemSizeClass c)
{
    const std::string_view key = entry(c).titleKey;
    return localized(
        QString::fromLatin1(key.data(), qsizetype(key.size())), Lindra::LocalizationTable::common);
}

} // namespace kestrin
