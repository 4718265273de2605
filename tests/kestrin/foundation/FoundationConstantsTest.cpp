/*
 * Pins two sets of constants: each notification-name getter must return exactly its text and the
 * same object on every call, and each frame interval must equal its written decimal rather than a
 * computed fraction.
 */
#include "Kestrin/foundation/FrameIntervals.h"
#include "Kestrin/foundation/SystemNotificationNames.h"

#include <gtest/gtest.h>

using kestrin::FrameIntervals;
using kestrin::SystemNotificationNames;

TEST(SystemNotificationNames, AreTheExactTextsAndStable)
{
    // Each getter returns a const reference, which lets the loop compare addresses as well as
    // texts.
    const std::pair<const QString &(*)(), const char *> names[] = {
        {&SystemNotificationNames::screenIsLocked, "com.apple.screenIsLocked"},
        {&SystemNotificationNames::screenIsUnlocked, "com.apple.screenIsUnlocked"},
        {&SystemNotificationNames::interfaceThemeChanged, "AppleInterfaceThemeChangedNotification"},
        {&SystemNotificationNames::colorPreferencesChanged,
            "AppleColorPreferencesChangedNotification"},
        {&SystemNotificationNames::screensaverDidStart, "com.apple.screensaver.didstart"},
        {&SystemNotificationNames::screensaverWillStop, "com.apple.screensaver.willstop"},
        {&SystemNotificationNames::screensaverDidStop, "com.apple.screensaver.didstop"},
    };
    for (const auto &[getter, text] : names) {
        EXPECT_EQ(getter(), QString::fromLatin1(text));
        // Equal addresses across two calls show the string is built once and held, not made per
        // call.
        EXPECT_EQ(&getter(), &getter()) << "made once and shared";
    }
}

TEST(FrameIntervals, AreTheLiteralsNotRecomputed)
{
    // static_assert checks each value at compile time, which also requires the intervals to be
    // constant expressions.
    static_assert(FrameIntervals::frameInterval12 == 0.0833);
    static_assert(FrameIntervals::frameInterval18 == 0.0555);
    static_assert(FrameIntervals::frameInterval25 == 0.04);
    static_assert(FrameIntervals::frameInterval30 == 0.0333);
    static_assert(FrameIntervals::frameInterval40 == 0.025);
    static_assert(FrameIntervals::frameInterval50 == 0.02);
    static_assert(FrameIntervals::frameInterval60 == 0.0166);
    // 0.0166 differs from 1/60 (about 0.016667), so an interval computed from the rate would fail
    // here.
    EXPECT_NE(FrameIntervals::frameInterval60, 1.0 / 60.0);
}
