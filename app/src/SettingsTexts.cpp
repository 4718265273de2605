/*
 * Looks up localized texts for the settings window. `own` and `common` ask the library's
 * `localized` for one of two tables. `settings` reads the LumaroSettings strings file straight
 * from the library bundle, trying the current localization and then English, and falls back to
 * `own`.
 */
#include "app/src/SettingsTexts.h"

#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/foundation/StringsTable.h"

namespace lumaro {

QString SettingsTexts::own(const char *key)
{
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::lumaro);
}

QString SettingsTexts::common(const char *key)
{
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::common);
}

QString SettingsTexts::settings(const char *key)
{
    const platform::Bundle bundle = kestrin::libraryResources();
    QStringList folders;
    if (const auto current = kestrin::Lindra::currentLocalization(bundle))
        folders << *current;
    // English is appended last and only once, so a missing current localization, or a key absent
    // from it, still finds the English text.
    if (!folders.contains(QStringLiteral("en")))
        folders << QStringLiteral("en");
    const QString name = QString::fromLatin1(key);
    for (const QString &folder : folders) {
        const auto table = kestrin::StringsTable::load(bundle.path() + QLatin1Char('/') + folder
            + QStringLiteral(".lproj/") + QLatin1String(kTableName) + QStringLiteral(".strings"));
        if (table) {
            if (auto value = table->value(name))
                return *value;
        }
    }
    return own(key);
}

} // namespace lumaro
