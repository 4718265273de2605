/*
 * Finds the module's resource bundle by its fixed name and caches the first result for the whole
 * process. If no bundle exists, the process is stopped.
 */
#include "Sonvel/src/ResourceBundle.h"

#include <QtGlobal>

namespace sonvel {

std::optional<platform::Bundle> locateResourceBundle()
{
    return platform::Bundle::named(QString::fromLatin1(kResourceBundleName));
}

const platform::Bundle &resourceBundle()
{
    // A function-local static: one thread-safe lookup per process.
    static const platform::Bundle bundle = [] {
        std::optional<platform::Bundle> found = locateResourceBundle();
        if (!found)
            qFatal("unable to find bundle named %s", kResourceBundleName);
        // The optional was checked above, so dereferencing it here always finds a value.
        return *found;
    }();
    return bundle;
}

} // namespace sonvel
