#pragma once

#include "platform/Bundle.h"
#include "platform/Logger.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace platform {
class UserDefaults;
}

namespace kestrin {

// The localised-text lookup. Every user-visible text is a key resolved through localized().
struct Lindra
{
    enum class LocalizationTable {
        color,
        common,
        pellam,
        lumaro,
        tapwick,
        overvane,
        updater,
        glasswend,
        panefold,
    };

    struct TableEntry
    {
        LocalizationTable table;
        std::string_view rawValue;
    };
    // Declaration order; the raw value is the table's file name without ".strings".
    static constexpr std::array<TableEntry, 9> kTables {{
        {LocalizationTable::color, "ColorLocalizable"},
        {LocalizationTable::common, "CommonLocalizable"},
        {LocalizationTable::pellam, "PellamLocalizable"},
        {LocalizationTable::lumaro, "LumaroLocalizable"},
        {LocalizationTable::tapwick, "TapwickLocalizable"},
        {LocalizationTable::overvane, "OvervaneLocalizable"},
        {LocalizationTable::updater, "UpdaterLocalizable"},
        {LocalizationTable::glasswend, "GlasswendLocalizable"},
        {LocalizationTable::panefold, "PanefoldLocalizable"},
    }};

    static QString rawValue(LocalizationTable table);
    // Exact match of the table name; anything else is no table.
    static std::optional<LocalizationTable> fromRaw(const QString &rawValue);

    // Marker appended to a key that no consulted table holds, so a gap shows on screen.
    static constexpr const char *kNotLocalizedSuffix = "___not_localized";

    // Writes the debugging switch "NSShowNonLocalizedStrings" and logs it.
    static void showNonLocalizedStrings(platform::UserDefaults &defaults, bool show);

    // The languages of the process, most preferred first ("de-CH", "en"). Taken from the
    // system locale unless a test set them.
    static QStringList preferredLanguages();
    static void setPreferredLanguagesForTesting(const QStringList &languages);

    // The "lproj" folder name a bundle's lookups use in this process: the first preferred
    // language the bundle has (exact, then language alone), else "en", else "Base".
    static std::optional<QString> currentLocalization(const platform::Bundle &bundle);

    // A language tag may only hold letters, digits, '-' and '_'; it becomes a folder name.
    static bool isValidLanguageCode(const QString &code);

    static const platform::Logger &logger();
};

// The one lookup. The key is looked up in `table`, then (for any other table than common) in
// the common table, and comes back as key + "___not_localized" when neither holds it. Without a
// bundle the library's resource bundle is used. With a language, that language's "lproj" of the
// library bundle answers; the common-table fallback still comes from `bundle` in the process's
// current language. The comment is only for translators.
QString localized(const QString &key, Lindra::LocalizationTable table,
    const std::optional<platform::Bundle> &bundle = std::nullopt, const QString &comment = {},
    const std::optional<QString> &language = std::nullopt);

} // namespace kestrin
