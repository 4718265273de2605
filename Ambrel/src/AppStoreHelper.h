#pragma once

#include "Ambrel/src/AppIdentifier.h"

#include "platform/Logger.h"

#include <QObject>

#include <optional>

namespace platform {
class Workspace;
}

namespace ambrel {

class Ambrel;
class StoreReview;

// Asks the store for its review prompt when the engine allows it (or when forced) and opens the
// write-review page; both record the attempt through the engine.
class AppStoreHelper final : public QObject
{
    Q_OBJECT
public:
    static constexpr double kRequestDelay = 0.5;

    AppStoreHelper(Ambrel &ambrel, StoreReview &store, platform::Workspace &workspace,
        QObject *parent = nullptr);

    // `deadline` is an absolute point on the scheduler's monotonic clock (seconds); a deadline
    // already passed runs on the next turn of the main queue. The decision is taken at the call,
    // not again at the deadline.
    void requestReview(bool force, std::optional<double> deadline = std::nullopt);
    // requestReview(force, deadline), 0.5 s from now.
    void requestReviewAfterDelay(bool force, std::optional<double> deadline = std::nullopt);
    // Opens the write-review page, then records the visit and the reviewed major.minor version.
    void openWriteReviewPage(AppIdentifier app);

private:
    void requestStep();

    Ambrel &m_ambrel;
    StoreReview &m_store;
    platform::Workspace &m_workspace;
    platform::Logger m_log {QStringLiteral("AppStoreHelper")};
};

} // namespace ambrel
