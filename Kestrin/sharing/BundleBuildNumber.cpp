#include "Kestrin/sharing/BundleBuildNumber.h"

namespace kestrin {

qint64 buildNumberFromText(const QString &text)
{
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')))
        start = 1;
    if (start == text.size())
        return -1;
    for (qsizetype i = start; i < text.size(); ++i) {
        // Only ASCII digits: toLongLong alone would also take blanks and other scripts' digits.
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : -1;
}

qint64 buildNumber(const platform::BundleInfo &bundle)
{
    return bundle.buildNumber ? buildNumberFromText(*bundle.buildNumber) : -1;
}

} // namespace kestrin
