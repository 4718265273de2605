/*
 * Test audio output that keeps the file path and volume of each play in call order until clear()
 * empties the list; no sound is made.
 */
#pragma once

#include "platform/desktop/AudioOutput.h"

#include <vector>

namespace platform::testing {

// Records every play instead of making a sound.
class FakeAudioOutput final : public AudioOutput
{
public:
    struct Play
    {
        QString filePath;
        // Stored exactly as passed, with no range check.
        float volume;
    };

    void play(const QString &filePath, float volume) override
    {
        m_plays.push_back({filePath, volume});
    }

    const std::vector<Play> &plays() const { return m_plays; }
    void clear() { m_plays.clear(); }

private:
    std::vector<Play> m_plays;
};

} // namespace platform::testing
