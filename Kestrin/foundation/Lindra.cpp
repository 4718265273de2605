/*
 * Resolves localisation keys against ".strings" tables in a bundle's "lproj" folders. localized()
 * picks the bundle, checks any explicit language, and uses bundleLookup, which walks the current
 * localisation, Base, en and the bundle root in turn. currentLocalization() matches preferred
 * languages against each bundle's folder list, cached per bundle path and dropped whenever
 * libraryResourcesGeneration() changes. The language override and the cache each have their own
 * mutex.
 */
#include "Kestrin/foundation/Lindra.h"

#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/foundation/StringsTable.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>

namespace kestrin {

namespace {

QMutex g_languagesMutex;
std::optional<QStringList> g_languagesOverride;

// The key's value in one folder's table, or nothing when the table or the key is missing.
std::optional<QString> lookupInFolder(
    const QString &folder, const QString &table, const QString &key)
{
    const auto strings
        = StringsTable::load(folder + QLatin1Char('/') + table + QStringLiteral(".strings"));
    if (!strings)
        return std::nullopt;
    return strings->value(key);
}

// Searches the bundle's current localisation, then the base and development localisations, as
// a localised bundle is searched; the bundle root last for an unlocalised bundle.
QString bundleLookup(
    const platform::Bundle &bundle, const QString &key, const QString &value, const QString &table)
{
    QStringList folders;
    if (const auto current = Lindra::currentLocalization(bundle))
        folders << bundle.path() + QLatin1Char('/') + *current + QStringLiteral(".lproj");
    for (const char *fallback : {"Base", "en"}) {
        const QString folder
            = bundle.path() + QLatin1Char('/') + QLatin1String(fallback) + QStringLiteral(".lproj");
        // When the current localisation is itself Base or en, it keeps first place and is not
        // searched twice.
        if (!folders.contains(folder))
            folders << folder;
    }
    folders << bundle.path();
    for (const QString &folder : folders) {
        if (auto found = lookupInFolder(folder, table, key))
            return *found;
    }
    // Reached only when no folder's table holds the key; the caller's default comes back
    // unchanged.
    return value;
}

} // namespace

QString Lindra::rawValue(LocalizationTable table)
{
    // Linear scan over kTables; a value outside the array gives an empty name.
    for (const auto &entry : kTables) {
        if (entry.table == table)
            return QString::fromLatin1(entry.rawValue.data(), qsizetype(entry.rawValue.size()));
    }
    return {};
}

std::optional<Lindra::LocalizationTable> Lindra::fromRaw(const QString &rawValue)
{
    for (const auto &entry : kTables) {
        if (rawValue == QLatin1String(entry.rawValue.data(), qsizetype(entry.rawValue.size())))
            return entry.table;
    }
    return std::nullopt;
}

const platform::Logger &Lindra::logger()
{
    static const platform::Logger log(QStringLiteral("Lindra"));
    return log;
}

void Lindra::showNonLocalizedStrings(platform::UserDefaults &defaults, bool show)
{
    defaults.set(QStringLiteral("NSShowNonLocalizedStrings"), show);
    logger().debug("showNonLocalizedStrings '%s'", show ? "true" : "false");
}

QStringList Lindra::preferredLanguages()
{
    {
        QMutexLocker lock(&g_languagesMutex);
        // The override is copied out under the lock; the system locale is read after the lock is
        // released.
        if (g_languagesOverride)
            return *g_languagesOverride;
    }
    return QLocale().uiLanguages();
}

void Lindra::setPreferredLanguagesForTesting(const QStringList &languages)
{
    QMutexLocker lock(&g_languagesMutex);
    // An empty list clears the override and the system languages return, so an empty override
    // cannot be set.
    if (languages.isEmpty())
        g_languagesOverride.reset();
    else
        g_languagesOverride = languages;
}

bool Lindra::isValidLanguageCode(const QString &code)
{
    // Letters, digits, '-' and '_' only: '.' and '/' never reach the folder name built from it.
    if (code.isEmpty() || code.size() > 64)
        return false;
    for (const QChar c : code) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    return true;
}

std::optional<QString> Lindra::currentLocalization(const platform::Bundle &bundle)
{
    // Bundles do not change while the program runs: list each one's languages once.
    static QMutex cacheMutex;
    static QHash<QString, QStringList> cache;
    static int cacheGeneration = -1;
    QStringList available;
    {
        QMutexLocker lock(&cacheMutex);
        // A replaced library bundle may sit at a path already cached, so the whole cache goes with
        // each generation change.
        if (cacheGeneration != libraryResourcesGeneration()) {
            cache.clear();
            cacheGeneration = libraryResourcesGeneration();
        }
        auto it = cache.find(bundle.path());
        if (it == cache.end()) {
            QStringList found;
            const QDir dir(bundle.path());
            for (const QString &entry : dir.entryList({QStringLiteral("*.lproj")}, QDir::Dirs))
                found << entry.chopped(6);
            it = cache.insert(bundle.path(), found);
        }
        available = *it;
    }
    // A bundle without any lproj folder has no localisation; bundleLookup then tries Base, en and
    // the root.
    if (available.isEmpty())
        return std::nullopt;
    auto find = [&](const QString &wanted) -> std::optional<QString> {
        for (const QString &have : available) {
            if (have.compare(wanted, Qt::CaseInsensitive) == 0)
                return have;
        }
        return std::nullopt;
    };
    for (QString language : preferredLanguages()) {
        // System tags may use '_' ("de_CH"); folder names are matched case-insensitively in the
        // '-' form.
        language.replace(QLatin1Char('_'), QLatin1Char('-'));
        if (auto exact = find(language))
            return exact;
        // "de-CH" is served by "de"; "zh-Hant-TW" by "zh-Hant", then "zh".
        QStringList parts = language.split(QLatin1Char('-'));
        while (parts.size() > 1) {
            parts.removeLast();
            if (auto shorter = find(parts.join(QLatin1Char('-'))))
                return shorter;
        }
    }
    for (const char *fallback : {"en", "Base"}) {
        if (auto found = find(QLatin1String(fallback)))
            return found;
    }
    // No preferred language, en or Base exists: the first listed folder is used.
    return available.first();
}

QString localized(const QString &key, Lindra::LocalizationTable table,
    const std::optional<platform::Bundle> &bundle, const QString &comment,
    const std::optional<QString> &language)
{
    Q_UNUSED(comment);
    // A given bundle serves the no-language path and the common fallback; the language path below
    // always reads the library bundle.
    const platform::Bundle base = bundle ? *bundle : libraryResources();
    const QString notFound = key + QLatin1String(Lindra::kNotLocalizedSuffix);
    const QString commonName = Lindra::rawValue(Lindra::LocalizationTable::common);
    const QString tableName = Lindra::rawValue(table);
    const bool isCommon = tableName == commonName;

    if (!language) {
        const QString common = bundleLookup(base, key, notFound, commonName);
        if (isCommon)
            return common;
        // The common table is read first, and its result (a value or the marked key) is the
        // default for the named table; a key held only in CommonLocalizable comes back with its
        // common text.
        return bundleLookup(base, key, common, tableName);
    }

    // The language names a folder; anything but a language tag is no such language.
    if (!Lindra::isValidLanguageCode(*language))
        return notFound;
    // An empty path means the library bundle has no folder for that language.
    const QString lproj = libraryResources().resourcePath(*language + QStringLiteral(".lproj"));
    if (lproj.isEmpty() || !QFileInfo(lproj).isDir())
        return notFound;
    if (isCommon)
        return lookupInFolder(lproj, commonName, key).value_or(notFound);
    const QString fallback = bundleLookup(base, key, notFound, commonName);
    // A key missing from the language's table falls back to the common table of `bundle` in the
    // current localisation, not in the requested language.
    return lookupInFolder(lproj, tableName, key).value_or(fallback);
}

} // namespace kestrin
