/*
 * Stands in for the desktop presence in tests: each policy change and activation is appended to
 * calls in order, activations are also counted, and host availability is only stored, starting as
 * true.
 */
#pragma once

#include "platform/desktop/ApplicationPresence.h"

#include <vector>

namespace platform::testing {

// Records what was asked of the desktop presence, in order.
class FakeApplicationPresence final : public ApplicationPresence
{
public:
    struct Call
    {
        enum Kind { SetPolicy, Activate } kind;
        ActivationPolicy policy = ActivationPolicy::regular;
        bool ignoringOtherApps = false;
        bool operator==(const Call &) const = default;
    };

    void setActivationPolicy(ActivationPolicy policy) override
    {
        m_policy = policy;
        // A policy entry always records ignoringOtherApps as false.
        calls.push_back({Call::SetPolicy, policy, false});
    }
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void activate(bool ignoringOtherApps) override
    {
        ++activations;
        // Each activation entry carries the policy in force at that moment, so a test can check
        // which policy an activation happened under.
        calls.push_back({Call::Activate, m_policy, ignoringOtherApps});
    }
    void setStatusItemHostAvailable(bool available) override { m_hostAvailable = available; }
    bool statusItemHostAvailable() const override { return m_hostAvailable; }

    std::vector<Call> calls;
    int activations = 0;

private:
    ActivationPolicy m_policy = ActivationPolicy::regular;
    bool m_hostAvailable = true;
};

} // namespace platform::testing
