#pragma once

#include <QString>

namespace kestrin {

// Names of notifications the desktop posts to other processes (screen lock, appearance, screen
// saver). Each is made once, on first use, and the same value is returned afterwards.
struct SystemNotificationNames
{
    static const QString &screenIsLocked();
    static const QString &screenIsUnlocked();
    static const QString &interfaceThemeChanged();
    static const QString &colorPreferencesChanged();
    static const QString &screensaverDidStart();
    static const QString &screensaverWillStop();
    static const QString &screensaverDidStop();
};

} // namespace kestrin
