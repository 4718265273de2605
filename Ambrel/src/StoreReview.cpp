#include "Ambrel/src/StoreReview.h"

#include "platform/BuildInfo.h"

namespace ambrel {

void LinuxStoreReview::requestReview()
{
    m_log.debug("No store review prompt on this platform; review request not shown.");
}

QString LinuxStoreReview::writeReviewLink(AppIdentifier) const
{
    // The only application here is our own, whose review address is a build setting.
    return QString::fromUtf8(platform::buildinfo::kStoreReviewUrl);
}

} // namespace ambrel
