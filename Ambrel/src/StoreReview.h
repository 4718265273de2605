#pragma once

#include "Ambrel/src/AppIdentifier.h"

#include "platform/Logger.h"

#include <QString>

namespace ambrel {

// The platform's store: its in-application review prompt and its write-review pages. The
// platform decides whether a prompt is shown; nothing about the outcome comes back.
class StoreReview
{
public:
    virtual ~StoreReview() = default;
    virtual void requestReview() = 0;
    // The text of the write-review link of `app` (parsed and opened by the caller).
    virtual QString writeReviewLink(AppIdentifier app) const = 0;
};

// Linux has no store and no review sheet: the request is only logged, and the write-review
// link is the store review address of the build.
class LinuxStoreReview final : public StoreReview
{
public:
    void requestReview() override;
    QString writeReviewLink(AppIdentifier app) const override;

private:
    platform::Logger m_log {QStringLiteral("StoreReview")};
};

} // namespace ambrel
