#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Runs xmodmap on `display` with one "-e" per expression (e.g. "add mod3 = Num_Lock"); true when
// it succeeded. The change holds for the whole server: use it on a private Xvfb.
bool xmodmap(const QString &display, const QStringList &expressions);

} // namespace testsupport
