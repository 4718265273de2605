#pragma once

#include <QVariant>

namespace platform {
class UserDefaults;
}

namespace kestrin {

// What a named colour depends on when it is painted: the interface style and the contrast the
// desktop asks for, and the store through which the desktop's accent is read.
struct ColorAppearance
{
    bool dark = false;
    bool increasedContrast = false;
    const platform::UserDefaults *defaults = nullptr;

    // Read afresh from the store (which sees the desktop's global domain): dark while
    // "AppleInterfaceStyle" is present, whatever its value.
    static ColorAppearance from(const platform::UserDefaults *defaults);
    // The appearance of the installed store, else of the store the living desktop-settings
    // provider fills; light without either.
    static ColorAppearance current();
    // Tests install their store and null after; the application needs none installed while its
    // desktop-settings provider lives.
    static void installDefaults(const platform::UserDefaults *defaults);
    static const platform::UserDefaults *installedDefaults();

    QVariant globalValue(const QString &key) const;
};

} // namespace kestrin
