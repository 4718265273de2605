#include "platform/Bundle.h"

#include "platform/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {

namespace {
QMutex g_pathsMutex;
std::optional<QStringList> g_searchPaths;
} // namespace

BundleInfo BundleInfo::main()
{
    BundleInfo info;
    info.name = QString::fromUtf8(buildinfo::kName);
    info.marketingVersion = QString::fromUtf8(buildinfo::kMarketingVersion);
    info.buildNumber = QString::fromUtf8(buildinfo::kBuildNumber);
    info.copyright = QString::fromUtf8(buildinfo::kCopyright);
    info.identifier = QString::fromUtf8(buildinfo::kAppId);
    return info;
}

QStringList Bundle::searchPaths()
{
    {
        QMutexLocker lock(&g_pathsMutex);
        if (g_searchPaths)
            return *g_searchPaths;
    }
    // The order of a packaged application: the main program's resource folder (the installed
    // data folder's lumaro, or LUMARO_BUNDLE_DIR), the folder of the modules' code, the
    // executable's own folder. The modules are linked statically, so their code sits in the
    // executable; the build tree's bin folder stands for the place where they were built.
    QStringList paths;
    const QByteArray env = qgetenv("LUMARO_BUNDLE_DIR");
    if (!env.isEmpty())
        paths << QString::fromLocal8Bit(env);
    QString exeDir;
    if (QCoreApplication::instance())
        exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty())
        paths << QDir::cleanPath(
            exeDir + QLatin1Char('/') + QString::fromUtf8(buildinfo::kBundlesFromBinDir));
    paths << QString::fromUtf8(buildinfo::kBinaryDir) + QStringLiteral("/bin");
    if (!exeDir.isEmpty())
        paths << exeDir;
    paths.removeDuplicates();
    return paths;
}

void Bundle::setSearchPaths(const QStringList &paths)
{
    QMutexLocker lock(&g_pathsMutex);
    if (paths.isEmpty())
        g_searchPaths.reset();
    else
        g_searchPaths = paths;
}

std::optional<Bundle> Bundle::named(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    for (const QString &dir : searchPaths()) {
        const QFileInfo candidate(dir + QLatin1Char('/') + name + QStringLiteral(".bundle"));
        if (candidate.isDir())
            return Bundle(candidate.canonicalFilePath());
    }
    return std::nullopt;
}

QString Bundle::resourcePath(const QString &relativePath) const
{
    if (relativePath.isEmpty())
        return {};
    const QString cleaned = QDir::cleanPath(relativePath);
    // Resource names come from tables and callers; never let one climb out of the bundle.
    if (cleaned.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(cleaned))
        return {};
    const QFileInfo info(m_path + QLatin1Char('/') + cleaned);
    return info.exists() ? info.absoluteFilePath() : QString();
}

} // namespace platform
