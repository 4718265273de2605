#pragma once

#include "platform/Bundle.h"

namespace platform {
class UserDefaults;
}

namespace ambrel {

// Removes the application's persistent domain (every key of the standard domain) and writes the
// change out at once. A bundle without identifier does nothing.
void removeAppDomain(platform::UserDefaults &defaults, const platform::BundleInfo &bundle);

} // namespace ambrel
