/*
 * Hands out fixed identifier strings for the program's windows and placeholder views. It also maps
 * privacy categories to and from their raw names through kTable, which is searched linearly in
 * both directions.
 */
#include "Kestrin/foundation/UserInterfaceIdentifiers.h"

#include "platform/Logger.h"

namespace kestrin {

const QString &UserInterfaceItemIdentifier::unwantedMacWindowGroup()
{
    static const QString id = QStringLiteral("unwanted.mac.window.group");
    return id;
}

const QString &UserInterfaceItemIdentifier::onboardingWindow()
{
    static const QString id = QStringLiteral("onboardingWindow");
    return id;
}

const QString &UserInterfaceItemIdentifier::emptyOnboardingNSView()
{
    static const QString id = QStringLiteral("emptyOnboardingNSView");
    return id;
}

const QString &UserInterfaceItemIdentifier::aboutWindow()
{
    static const QString id = QStringLiteral("aboutWindow");
    return id;
}

const QString &UserInterfaceItemIdentifier::emptyAboutNSView()
{
    static const QString id = QStringLiteral("emptyAboutNSView");
    return id;
}

// Builds the string with the view's explicit length, because a string_view need not end in a
// terminator. A value missing from the table gives an empty string.
QString PrivacyCategories::rawValue(SystemPreferencesPrivacyCategory category)
{
    for (const auto &[c, raw] : kTable) {
        if (c == category)
            return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    }
    return {};
}

// Unknown text, including empty text, gives no category.
std::optional<SystemPreferencesPrivacyCategory> PrivacyCategories::fromRaw(const QString &rawValue)
{
    for (const auto &[c, raw] : kTable) {
        if (rawValue == QLatin1String(raw.data(), qsizetype(raw.size())))
            return c;
    }
    return std::nullopt;
}

// Built on first use and shared by every caller.
const platform::Logger &PrivacyCategories::logger()
{
    static const platform::Logger log(QStringLiteral("Extension NSWorkspace"));
    return log;
}

void PrivacyCategories::openSystemPreferencesPrivacyPane(SystemPreferencesPrivacyCategory category)
{
    logger().debug("No privacy pane to open on this desktop for '%s'", rawValue(category));
}

} // namespace kestrin
