#pragma once

#include "platform/Bundle.h"

#include <QString>

namespace ambrel {

// Shown for a missing name, full version or copyright line: U+2013 EN DASH, not a hyphen.
inline const QString kMissingText = QStringLiteral("\u2013");

enum class AppVersionType { full, majorAndMinorWithTrailingZero, major, minor, patch, build };

// Version texts of a bundle's info dictionary. `build` reads the build number, every other type
// the marketing version split at "." (empty pieces kept). Only `full` falls back to the en dash;
// the others fall back to the empty text.
QString appVersion(const platform::BundleInfo &bundle, AppVersionType type);

// The bundle's name, or the en dash.
QString appName(const platform::BundleInfo &bundle);

// The main bundle's copyright line, or the en dash.
QString copyright();

} // namespace ambrel
