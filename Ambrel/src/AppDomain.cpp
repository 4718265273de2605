#include "Ambrel/src/AppDomain.h"

#include "platform/UserDefaults.h"

namespace ambrel {

void removeAppDomain(platform::UserDefaults &defaults, const platform::BundleInfo &bundle)
{
    if (!bundle.identifier || bundle.identifier->isEmpty())
        return;
    // The standard domain is the application's own domain: it holds nothing else.
    const QStringList keys = defaults.keys();
    for (const QString &key : keys)
        defaults.remove(key);
    defaults.flush();
}

} // namespace ambrel
