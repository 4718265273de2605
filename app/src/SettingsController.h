#pragma once

#include "engine/src/CursorSettings.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <array>

namespace platform {
class NotificationCenter;
}
namespace sonvel {
class SoundEffectPlayer;
}

namespace lumaro {

// One row of the settings tabs: its label, the table the label comes from and its symbol.
struct PrimaryTabEntry
{
    PrimaryTabIdentifier tab;
    const char *labelKey;
    bool ownTable; // the application's table, otherwise the library's common table
    const char *symbolName;
};
inline constexpr std::array<PrimaryTabEntry, 3> kPrimaryTabs {{
    {PrimaryTabIdentifier::appearance, "appearance", false, "paintpalette"},
    {PrimaryTabIdentifier::magnifier, "magnifier", true, "a.magnify"},
    {PrimaryTabIdentifier::behavior, "behavior", false, "cursorarrow.motionlines"},
}};
const PrimaryTabEntry &primaryTabEntry(PrimaryTabIdentifier tab);
QString primaryTabTitle(PrimaryTabIdentifier tab);

// Which settings tab is shown and whether the capture tutorial is open. The one road into the
// settings window: "presentSettingsNotification" selects the tab (when it carries one) and asks
// for the window. Lives as long as the process.
class SettingsController : public QObject
{
    Q_OBJECT
public:
    static const QString kPresentSettingsNotification; // "presentSettingsNotification"
    static const QString
        kPresentTutorialPopoverNotification; // "presentTutorialPopoverNotification"
    static constexpr float kPopVolume = 0.5f;

    // `sounds` may be null (silent).
    SettingsController(platform::NotificationCenter &notifications,
        const sonvel::SoundEffectPlayer *sounds, QObject *parent = nullptr);

    PrimaryTabIdentifier selectedTab() const { return m_selectedTab; }
    void setSelectedTab(PrimaryTabIdentifier tab);
    bool presentsTutorialPopover() const { return m_presentsTutorialPopover; }
    // Becoming true plays the pop, also when it was true already.
    void setPresentsTutorialPopover(bool presents);
    void togglePresentsTutorialPopover() { setPresentsTutorialPopover(!m_presentsTutorialPopover); }

    // The notification observers.
    void presentSettingsAction(const QVariant &object);
    void presentTutorialPopover();

    // The notifications' object for a tab.
    static QVariant notificationObject(PrimaryTabIdentifier tab);

signals:
    void selectedTabChanged(lumaro::PrimaryTabIdentifier tab);
    void presentsTutorialPopoverChanged(bool presents);
    // The window is to be shown and the application brought to the front.
    void openSettingsWindowRequested();

private:
    const sonvel::SoundEffectPlayer *m_sounds;
    PrimaryTabIdentifier m_selectedTab = PrimaryTabIdentifier::appearance;
    bool m_presentsTutorialPopover = false;
};

} // namespace lumaro
