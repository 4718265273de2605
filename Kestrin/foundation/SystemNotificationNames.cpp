/*
 * Supplies the fixed names of the desktop's cross-process notifications, each as a function-local
 * static string. Every call to one accessor returns a reference to the same object.
 */
#include "Kestrin/foundation/SystemNotificationNames.h"

namespace kestrin {

// Function-local statics are initialised once, even when the first calls are concurrent, and they
// live until the program exits. The returned reference therefore never dangles, and each accessor
// below works the same way.
const QString &SystemNotificationNames::screenIsLocked()
{
    static const QString name = QStringLiteral("com.apple.screenIsLocked");
    return name;
}

const QString &SystemNotificationNames::screenIsUnlocked()
{
    static const QString name = QStringLiteral("com.apple.screenIsUnlocked");
    return name;
}

const QString &SystemNotificationNames::interfaceThemeChanged()
{
    static const QString name = QStringLiteral("AppleInterfaceThemeChangedNotification");
    return name;
}

const QString &SystemNotificationNames::colorPreferencesChanged()
{
    static const QString name = QStringLiteral("AppleColorPreferencesChangedNotification");
    return name;
}

const QString &SystemNotificationNames::screensaverDidStart()
{
    static const QString name = QStringLiteral("com.apple.screensaver.didstart");
    return name;
}

const QString &SystemNotificationNames::screensaverWillStop()
{
    static const QString name = QStringLiteral("com.apple.screensaver.willstop");
    return name;
}

const QString &SystemNotificationNames::screensaverDidStop()
{
    static const QString name = QStringLiteral("com.apple.screensaver.didstop");
    return name;
}

} // namespace kestrin
