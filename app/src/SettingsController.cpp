/*
 * Lists the settings tabs and gives each its localized title, and keeps which tab is selected and
 * whether the tutorial popover is showing. The constructor registers observers for two
 * notifications. A settings notification selects the tab it carries, if any, and then emits
 * openSettingsWindowRequested. A tutorial notification sets the popover flag, which plays a pop
 * when a sound player was given.
 */
#include "app/src/SettingsController.h"

#include "Kestrin/foundation/Lindra.h"
#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/NotificationCenter.h"

namespace lumaro {

const QString SettingsController::kPresentSettingsNotification
    = QStringLiteral("presentSettingsNotification");
const QString SettingsController::kPresentTutorialPopoverNotification
    = QStringLiteral("presentTutorialPopoverNotification");

// Searches kPrimaryTabs in order. An identifier that is not in the table falls back to the first
// entry (appearance), so a valid reference is always returned.
const PrimaryTabEntry &primaryTabEntry(PrimaryTabIdentifier tab)
{
    for (const auto &entry : kPrimaryTabs)
        if (entry.tab == tab)
            return entry;
    return kPrimaryTabs.front();
}

QString primaryTabTitle(PrimaryTabIdentifier tab)
{
    const auto &entry = primaryTabEntry(tab);
    // ownTable picks the table: the magnifier entry, for example, looks up "magnifier" in the
    // application's table, while appearance and behavior come from the common table.
    return kestrin::localized(QString::fromLatin1(entry.labelKey),
        entry.ownTable ? kestrin::Lindra::LocalizationTable::lumaro
                       : kestrin::Lindra::LocalizationTable::common);
}

SettingsController::SettingsController(platform::NotificationCenter &notifications,
    const sonvel::SoundEffectPlayer *sounds, QObject *parent)
    : QObject(parent), m_sounds(sounds)
{
    // Both lambdas capture this and are registered with this as the observer object.
    notifications.addObserver(kPresentSettingsNotification, this,
        [this](const QVariant &object) { presentSettingsAction(object); });
    notifications.addObserver(kPresentTutorialPopoverNotification, this,
        [this](const QVariant &) { presentTutorialPopover(); });
}

// Wrapping the tab this way gives the meta type that presentSettingsAction checks for.
QVariant SettingsController::notificationObject(PrimaryTabIdentifier tab)
{
    return QVariant::fromValue(tab);
}

void SettingsController::setSelectedTab(PrimaryTabIdentifier tab)
{
    // An unchanged tab emits nothing.
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged(tab);
}

void SettingsController::setPresentsTutorialPopover(bool presents)
{
    // There is no equality check, so every call emits presentsTutorialPopoverChanged, even when
    // the value stays the same.
    m_presentsTutorialPopover = presents;
    if (presents && m_sounds)
        m_sounds->play(sonvel::SoundEffect::pop8, kPopVolume);
    emit presentsTutorialPopoverChanged(presents);
}

void SettingsController::presentSettingsAction(const QVariant &object)
{
    // Only a tab selects; anything else (or nothing) keeps the last tab and still opens.
    if (object.metaType() == QMetaType::fromType<PrimaryTabIdentifier>())
        setSelectedTab(object.value<PrimaryTabIdentifier>());
    emit openSettingsWindowRequested();
}

void SettingsController::presentTutorialPopover()
{
    setPresentsTutorialPopover(true);
}

} // namespace lumaro
