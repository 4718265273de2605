/*
 * Connects the engine's decision to the store. requestReview checks shouldAskForReview once, then
 * either asks the store at once or schedules the request for a monotonic deadline. requestStep and
 * openWriteReviewPage both record their time through the engine's deferred setters. The
 * write-review path also stores the current major.minor version, which shouldAskForReview later
 * compares.
 */
#include "Ambrel/src/AppStoreHelper.h"

#include "Ambrel/src/Ambrel.h"
#include "Ambrel/src/AppVersion.h"
#include "Ambrel/src/StoreReview.h"

#include "platform/Workspace.h"

#include <QUrl>

#include <algorithm>

namespace ambrel {

AppStoreHelper::AppStoreHelper(
    Ambrel &ambrel, StoreReview &store, platform::Workspace &workspace, QObject *parent)
    : QObject(parent), m_ambrel(ambrel), m_store(store), m_workspace(workspace)
{
}

void AppStoreHelper::requestReview(bool force, std::optional<double> deadline)
{
    // `force` skips the decision. The decision is taken only here, never again when a deferred
    // request runs.
    if (!m_ambrel.shouldAskForReview() && !force)
        return;
    if (!deadline) {
        requestStep();
        return;
    }
    platform::Scheduler &scheduler = m_ambrel.scheduler();
    // A deadline of 12.0 on a monotonic clock reading 10.5 gives a delay of 1.5 s; a deadline
    // already passed gives 0.
    const double delay = std::max(0.0, *deadline - scheduler.clock().monotonic());
    // The returned task is not kept, so nothing here can cancel this request.
    scheduler.after(delay, this, [this] { requestStep(); });
}

void AppStoreHelper::requestReviewAfterDelay(bool force, std::optional<double> deadline)
{
    // The decision in requestReview is taken when this delayed call runs, 0.5 s after the call,
    // not at the call itself.
    m_ambrel.scheduler().after(
        kRequestDelay, this, [this, force, deadline] { requestReview(force, deadline); });
}

void AppStoreHelper::requestStep()
{
    m_store.requestReview();
    // Overwrites the last attempt. shouldAskForReview measures the ask interval from this date
    // once the deferred write has landed.
    m_ambrel.setPointInTime(
        PointInTimeValueKey::lastTryToAskForReview, m_ambrel.scheduler().clock().now(), true);
}

void AppStoreHelper::openWriteReviewPage(AppIdentifier app)
{
    const QString link = m_store.writeReviewLink(app);
    const QUrl url(link, QUrl::StrictMode);
    // Refuses an empty link, an invalid link under strict parsing, or a link without a scheme
    // before anything is opened or recorded.
    if (link.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        m_log.fault("Unable to determine URL from String: '%s'.", link);
        return;
    }
    // Whether the desktop opened it cannot be told apart from a store that ignored it.
    m_workspace.open(url);
    m_ambrel.setPointInTime(
        PointInTimeValueKey::lastAppStorePresentation, m_ambrel.scheduler().clock().now(), true);
    // Records the running major.minor version, which makes shouldAskForReview refuse until the
    // marketing version changes.
    m_ambrel.setReviewedAppVersion(
        appVersion(m_ambrel.runningBundle(), AppVersionType::majorAndMinorWithTrailingZero));
}

} // namespace ambrel
