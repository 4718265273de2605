#pragma once

#include "Sonvel/src/SoundEffect.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class AudioOutput;
class Bundle;
class UserDefaults;
} // namespace platform

namespace sonvel {

// Plays the catalogue's sounds, gated by the module's own switch or, when that is not set, the
// desktop's event-sound setting. Keeps nothing between calls: every read goes to the store, and
// each play hands a fresh playback to the audio output, so repeated plays overlap.
class SoundEffectPlayer
{
public:
    // The module's own switch (absent by default).
    static constexpr char kIsEnabledKey[] = "soundeffect.uiappaudio";
    // The desktop's event-sound setting, read through the defaults' search list.
    static constexpr char kSystemSoundEffectsKey[] = "com.apple.sound.uiaudio.enabled";

    using BundleProvider = std::function<const platform::Bundle &()>;

    // `bundle` defaults to the process-wide resourceBundle(); it is asked only when a sound is
    // about to play.
    SoundEffectPlayer(platform::UserDefaults &defaults, platform::AudioOutput &output,
        BundleProvider bundle = {});

    // Plays the effect's file once at `volume` (0 silent, 1 full), or nothing when sounds are
    // off or the file is missing.
    void play(SoundEffect effect, float volume) const;
    // Plays the file at `path` once, or nothing when sounds are off or there is no path.
    void playFile(const std::optional<QString> &path, float volume) const;

    // The module's switch when it holds a Boolean, otherwise systemSoundEffectsEnabled().
    bool isEnabled() const;
    void setIsEnabled(bool enabled);
    // The desktop's setting; true when it is absent or not a Boolean.
    bool systemSoundEffectsEnabled() const;

private:
    platform::UserDefaults &m_defaults;
    platform::AudioOutput &m_output;
    BundleProvider m_bundle;
};

} // namespace sonvel
