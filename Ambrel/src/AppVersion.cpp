#include "Ambrel/src/AppVersion.h"

#include <QStringList>

namespace ambrel {

QString appVersion(const platform::BundleInfo &bundle, AppVersionType type)
{
    // The build number is used as it is; a missing one gives the empty text.
    if (type == AppVersionType::build)
        return bundle.buildNumber.value_or(QString());

    if (!bundle.marketingVersion)
        return type == AppVersionType::full ? kMissingText : QString();

    const QString &version = *bundle.marketingVersion;
    // Splitting always yields at least one piece (an empty version gives [""]), so reading the
    // first piece is in range.
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    switch (type) {
    case AppVersionType::full:
        return version;
    case AppVersionType::majorAndMinorWithTrailingZero:
        // "3" gives "3.0" and "3.1.4" gives "3.1"; an empty version gives ".0".
        if (pieces.size() == 1)
            return pieces.at(0) + QStringLiteral(".0");
        return pieces.at(0) + QLatin1Char('.') + pieces.at(1);
    case AppVersionType::major:
        return pieces.at(0);
    case AppVersionType::minor:
        // "1..2" has an empty second piece, so its minor is the empty text.
        return pieces.size() >= 2 ? pieces.at(1) : QString();
    case AppVersionType::patch:
        return pieces.size() >= 3 ? pieces.at(2) : QString();
    // Already handled before the split; it is listed so that the switch covers every case.
    case AppVersionType::build:
        break;
    }
    return QString();
}

QString appName(const platform::BundleInfo &bundle)
{
    return bundle.name.value_or(kMissingText);
}

QString copyright()
{
    // Reads the main bundle, not a bundle passed in by the caller.
    return platform::BundleInfo::main().copyright.value_or(kMissingText);
}

} // namespace ambrel
