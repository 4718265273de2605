/*
 * Gives the folder for contact sheets, taken from LUMARO_CONTACT_SHEET_DIR or else a fixed folder
 * under the temporary directory and created on every call, and saves images into it.
 */
#include "tests/support/ContactSheetFolder.h"

#include <QDir>

namespace testsupport {

QString contactSheetFolder()
{
    QString dir = qEnvironmentVariable("LUMARO_CONTACT_SHEET_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/lumaro-contact-sheets");
    QDir().mkpath(dir);
    return dir;
}

QString saveContactSheet(const QImage &image, const QString &fileName)
{
    const QString path = contactSheetFolder() + QLatin1Char('/') + fileName;
    // A null image or a failed save gives an empty QString. QImage::save picks the format from the
    // file name's suffix.
    return !image.isNull() && image.save(path) ? path : QString();
}

} // namespace testsupport
