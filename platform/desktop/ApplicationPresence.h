#pragma once

#include <optional>

namespace platform {

// How the application shows itself on the desktop (the activation-policy stand-in).
// `regular`: our windows appear in the taskbar; `accessory`: they skip the taskbar and pager.
enum class ActivationPolicy { regular, accessory, prohibited };

// Where the application is present: taskbar entries of its windows and focus on activation.
// Whether a tray icon exists is the status item's business; the tray backend reports here
// whether a tray host is available, because without one the program must stay reachable.
class ApplicationPresence
{
public:
    virtual ~ApplicationPresence() = default;

    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // Raises our front window if one is shown; never takes focus when none is.
    virtual void activate(bool ignoringOtherApps) = 0;

    // With no tray host, windows keep their taskbar entries whatever the policy.
    virtual void setStatusItemHostAvailable(bool available) = 0;
    virtual bool statusItemHostAvailable() const = 0;

    // What the policy and tray availability mean for our windows.
    bool windowsSkipTaskbar() const
    {
        return activationPolicy() != ActivationPolicy::regular && statusItemHostAvailable();
    }
};

// Does nothing; for programs and tests without a desktop.
class NullApplicationPresence : public ApplicationPresence
{
public:
    void setActivationPolicy(ActivationPolicy policy) override { m_policy = policy; }
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void activate(bool) override { }
    void setStatusItemHostAvailable(bool available) override { m_hostAvailable = available; }
    bool statusItemHostAvailable() const override { return m_hostAvailable; }

private:
    ActivationPolicy m_policy = ActivationPolicy::regular;
    bool m_hostAvailable = true;
};

} // namespace platform
