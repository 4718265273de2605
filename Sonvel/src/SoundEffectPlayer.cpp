/*
 * Implements the player. Each play first reads the enable switch from the defaults. It then
 * resolves the effect's file through the bundle provider and hands the resulting path to the audio
 * output.
 */
#include "Sonvel/src/SoundEffectPlayer.h"

#include "Sonvel/src/ResourceBundle.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/AudioOutput.h"

namespace sonvel {

SoundEffectPlayer::SoundEffectPlayer(
    platform::UserDefaults &defaults, platform::AudioOutput &output, BundleProvider bundle)
    : m_defaults(defaults), m_output(output), m_bundle(bundle ? std::move(bundle) : &resourceBundle)
{
}

void SoundEffectPlayer::play(SoundEffect effect, float volume) const
{
    // Checked first so that, with sounds off, a missing bundle never stops the process.
    if (!isEnabled())
        return;
    const QString path = m_bundle().resourcePath(rawValueString(effect));
    // The bundle has no resource by that name, so the call plays nothing.
    if (path.isEmpty())
        return;
    m_output.play(path, volume);
}

void SoundEffectPlayer::playFile(const std::optional<QString> &path, float volume) const
{
    // An unset optional and an empty path are both treated as having no file.
    if (!isEnabled() || !path || path->isEmpty())
        return;
    m_output.play(*path, volume);
}

bool SoundEffectPlayer::isEnabled() const
{
    // Only a stored Boolean counts. A missing key, or one holding another type, falls through to
    // the desktop setting.
    if (const std::optional<bool> own = m_defaults.boolean(QString::fromLatin1(kIsEnabledKey)))
        return *own;
    return systemSoundEffectsEnabled();
}

void SoundEffectPlayer::setIsEnabled(bool enabled)
{
    m_defaults.set(QString::fromLatin1(kIsEnabledKey), enabled);
}

bool SoundEffectPlayer::systemSoundEffectsEnabled() const
{
    return m_defaults.boolean(QString::fromLatin1(kSystemSoundEffectsKey)).value_or(true);
}

} // namespace sonvel
