#pragma once

#include "platform/Bundle.h"

#include <QString>

namespace kestrin {

// The running build as a number: the info dictionary's build text read as a whole decimal
// number (an optional sign, then digits only). Missing or anything else gives -1.
qint64 buildNumber(const platform::BundleInfo &bundle);
qint64 buildNumberFromText(const QString &text);

} // namespace kestrin
