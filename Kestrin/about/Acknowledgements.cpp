/*
 * Looks for Acknowledgements.txt in the library bundle, first in the current localisation's .lproj
 * folder and then in "en", and returns the first file that opens, read as UTF-8 and trimmed;
 * nullopt when neither opens.
 */
#include "Kestrin/about/Acknowledgements.h"

#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/foundation/Lindra.h"

#include <QFile>

namespace kestrin {

namespace {
// 256 × 1024 = 262,144 bytes; anything past that is cut off.
constexpr qint64 kMaxBytes = 256 * 1024;
}

std::optional<QString> bundledAcknowledgements()
{
    const platform::Bundle bundle = libraryResources();
    QStringList folders;
    if (const auto current = Lindra::currentLocalization(bundle))
        folders << *current;
    folders << QStringLiteral("en");
    for (const QString &folder : folders) {
        const QString path
            = bundle.resourcePath(folder + QStringLiteral(".lproj/Acknowledgements.txt"));
        // An empty path means the bundle has no such file, so the next folder is tried.
        if (path.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.read(kMaxBytes);
        return QString::fromUtf8(bytes).trimmed();
    }
    return std::nullopt;
}

} // namespace kestrin
