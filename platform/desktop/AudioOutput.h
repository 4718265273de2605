#pragma once

#include <QString>

namespace platform {

// Plays short sound files. Every call starts an independent, fire-and-forget playback: nothing
// stops, reuses or waits for an earlier one, so sounds started in quick succession overlap.
// A file that cannot be read as a sound, or a machine without an audio output, plays nothing
// and reports nothing.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // `volume` is linear, 0 (silent, but still started) to 1 (full); values outside are clamped.
    virtual void play(const QString &filePath, float volume) = 0;

    static float clampedVolume(float volume);
};

// For programs and tests that must stay silent.
class NullAudioOutput final : public AudioOutput
{
public:
    void play(const QString &, float) override { }
};

} // namespace platform
