#pragma once

#include "platform/Logger.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

class UserDefaults;

// What the desktop says about appearance, accessibility and sounds. Absent = the desktop did
// not say.
struct DesktopSettings
{
    std::optional<bool> prefersDark;
    std::optional<QColor> accentColor;
    std::optional<bool> increasedContrast;
    std::optional<bool> reduceMotion;
    std::optional<bool> eventSounds;

    // Fields of `other` fill the ones this lacks (the portal first, then desktop fallbacks).
    DesktopSettings mergedWith(const DesktopSettings &other) const;
    bool operator==(const DesktopSettings &) const = default;
};

// Fills the read-only global domain of the user defaults store from the desktop and follows
// its changes: the XDG desktop portal's Settings interface first, GNOME or KDE settings where
// the portal is silent, event sounds from XSETTINGS. Without a session bus or portal it fills
// what the other sources give, and nothing more.
class DesktopSettingsProvider : public QObject
{
    Q_OBJECT
public:
    // The global keys the library reads.
    static constexpr const char *kAccentColorKey = "AppleAccentColor";
    static constexpr const char *kInterfaceStyleKey = "AppleInterfaceStyle";
    static constexpr const char *kEventSoundsKey = "com.apple.sound.uiaudio.enabled";
    // Keys of our own: the desktop's accent colour as "#rrggbb", and the two accessibility
    // switches views read from their environment.
    static constexpr const char *kDesktopAccentColorKey = "LumaroDesktopAccentColor";
    static constexpr const char *kIncreaseContrastKey = "LumaroDesktopIncreaseContrast";
    static constexpr const char *kReduceMotionKey = "LumaroDesktopReduceMotion";

    // One source of desktop settings; reports changes through the callback.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual DesktopSettings read() = 0;
        // Called on the main thread when the source knows its values changed.
        virtual void setChangeHandler(std::function<void()> handler) { Q_UNUSED(handler); }
    };

    // Reads the real desktop: portal over the session bus, GNOME/KDE settings, XSETTINGS.
    explicit DesktopSettingsProvider(UserDefaults &defaults, QObject *parent = nullptr);
    // Sources in order of precedence (tests hand in fakes).
    DesktopSettingsProvider(UserDefaults &defaults, std::vector<std::unique_ptr<Source>> sources,
        QObject *parent = nullptr);
    ~DesktopSettingsProvider() override;

    // Reads every source and writes the global domain; called by the constructor and whenever a
    // source reports a change.
    void refresh();
    const DesktopSettings &current() const { return m_current; }

    // The store the most recently created, still living provider fills; null when none lives.
    // Colours resolved at paint time read the desktop's appearance through it.
    static UserDefaults *filledDefaults();

    // The mapping into the global domain; a key whose value is absent is removed.
    static void apply(UserDefaults &defaults, const DesktopSettings &settings);

    // Portal "accent-color" is (ddd) in 0…1; anything outside means "unset".
    static std::optional<QColor> accentFromPortal(double r, double g, double b);
    // Portal "color-scheme": 1 prefers dark, 2 prefers light, 0 no preference (absent).
    static std::optional<bool> prefersDarkFromPortal(quint32 scheme);

signals:
    // Also announced to every widget as a theme change, so that what paints with the desktop's
    // appearance repaints when the desktop switches it.
    void settingsChanged();

private:
    UserDefaults &m_defaults;
    std::vector<std::unique_ptr<Source>> m_sources;
    DesktopSettings m_current;
    Logger m_log {QStringLiteral("DesktopSettingsProvider")};
};

} // namespace platform
