#pragma once

#include <QImage>
#include <QString>

namespace testsupport {

// Where renderings for a person to look at go: LUMARO_CONTACT_SHEET_DIR (the build folder's
// contact-sheets/ under ctest), else a folder in the temporary directory. Created on demand.
QString contactSheetFolder();
// Saves `image` there as `fileName`; the full path, or an empty string when it could not be
// written.
QString saveContactSheet(const QImage &image, const QString &fileName);

} // namespace testsupport
