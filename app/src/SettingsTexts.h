#pragma once

#include "Kestrin/foundation/Lindra.h"

#include <QString>

namespace lumaro {

// Texts of the settings window: the library's lookup, plus our own table "LumaroSettings" in the
// library bundle for the texts that describe this desktop (the capture tutorial).
struct SettingsTexts
{
    static constexpr const char *kTableName = "LumaroSettings";

    // The key in the application's table (then the common one).
    static QString own(const char *key);
    // The key in the library's common table.
    static QString common(const char *key);
    static QString text(const char *key, bool ownTable)
    {
        return ownTable ? own(key) : common(key);
    }
    // The key in our settings table, falling back to the application's table.
    static QString settings(const char *key);
};

} // namespace lumaro
