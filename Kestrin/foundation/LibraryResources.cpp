/*
 * Finds the library's resource bundle on first use and keeps a copy behind a mutex. Tests may
 * replace or clear it, and each replacement bumps a generation counter that readers poll without
 * taking the lock.
 */
#include "Kestrin/foundation/LibraryResources.h"

#include <QFileInfo>
#include <QMutex>

#include <atomic>
#include <memory>

namespace kestrin {

namespace {
QMutex g_mutex;
std::unique_ptr<platform::Bundle> g_bundle;
std::atomic<int> g_generation {0};
} // namespace

QStringList libraryResourceCandidates()
{
    // The same places, in the same order, as every other module's bundle.
    return platform::Bundle::searchPaths();
}

std::optional<platform::Bundle> locateLibraryResources(const QStringList &candidateFolders)
{
    for (const QString &folder : candidateFolders) {
        if (folder.isEmpty())
            continue;
        // canonicalFilePath gives the bundle its resolved path rather than the candidate's
        // spelling.
        const QFileInfo info(folder + QLatin1Char('/') + QLatin1String(kLibraryBundleName)
            + QStringLiteral(".bundle"));
        if (info.isDir())
            return platform::Bundle::atPath(info.canonicalFilePath());
    }
    return std::nullopt;
}

platform::Bundle libraryResources()
{
    QMutexLocker lock(&g_mutex);
    if (!g_bundle) {
        auto found = locateLibraryResources(libraryResourceCandidates());
        if (!found)
            qFatal("unable to find bundle named Kestrin_Kestrin");
        g_bundle = std::make_unique<platform::Bundle>(*found);
    }
    // Handed out by copy while the lock is held, so a concurrent test replacement cannot pull it
    // away mid-copy.
    return *g_bundle;
}

void setLibraryResourcesForTesting(std::optional<platform::Bundle> bundle)
{
    QMutexLocker lock(&g_mutex);
    // Bumped even when the same bundle or nothing is set, so dependent caches clear on every call.
    ++g_generation;
    if (bundle)
        g_bundle = std::make_unique<platform::Bundle>(*bundle);
    else
        g_bundle.reset();
}

int libraryResourcesGeneration()
{
    return g_generation.load();
}

} // namespace kestrin
