#pragma once

#include "platform/Bundle.h"

#include <QStringList>

#include <optional>

namespace kestrin {

// Exists only so that the bundle holding the library's code can be told apart from the main
// program's; on Linux both live beside the executable, so it carries no behaviour.
class BundleFinder
{
};

// The library's resource bundle "Kestrin_Kestrin.bundle", resolved once (thread-safe) and kept
// for the life of the process. A missing bundle is a broken install: the process stops with
// "unable to find bundle named Kestrin_Kestrin".
platform::Bundle libraryResources();

// The name of the bundle folder, without ".bundle".
inline constexpr const char *kLibraryBundleName = "Kestrin_Kestrin";

// Candidate folders, in order of preference: platform::Bundle::searchPaths(), the list every
// module's bundle is looked up in. The first one holding the bundle wins.
QStringList libraryResourceCandidates();
std::optional<platform::Bundle> locateLibraryResources(const QStringList &candidateFolders);

// Tests point the library at a temporary bundle; an empty optional restores the normal search
// on the next use.
void setLibraryResourcesForTesting(std::optional<platform::Bundle> bundle);
// Changes whenever the bundle is replaced, so caches of its contents know when to drop them.
int libraryResourcesGeneration();

} // namespace kestrin
