#pragma once

#include "platform/Bundle.h"

#include <optional>

namespace sonvel {

inline constexpr char kResourceBundleName[] = "Sonvel_Sonvel";

// Looks for "Sonvel_Sonvel.bundle" where platform::Bundle keeps resource bundles. Empty when
// there is none.
std::optional<platform::Bundle> locateResourceBundle();

// The module's resource bundle, found once per process on first use and kept. A missing bundle
// is a packaging fault: the process stops with "unable to find bundle named Sonvel_Sonvel".
const platform::Bundle &resourceBundle();

} // namespace sonvel
