#pragma once

#include <QString>

namespace platform {

// Starting a helper program at login, named by its desktop-file id.
class LoginItems
{
public:
    virtual ~LoginItems() = default;
    // Registers (or removes) the program as a login item. False when the change was not made.
    virtual bool setEnabled(const QString &identifier, bool enabled) = 0;
};

// Where login items cannot be registered: every change fails.
class NullLoginItems final : public LoginItems
{
public:
    bool setEnabled(const QString &, bool) override { return false; }
};

} // namespace platform
