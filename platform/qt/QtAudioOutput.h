#pragma once

#include "platform/desktop/AudioOutput.h"

#include <QObject>

#include <functional>
#include <unordered_set>

namespace platform {

class Scheduler;

// Qt Multimedia behind AudioOutput: WAV files through QSoundEffect, anything else (the AAC files)
// through QMediaPlayer. Each play gets its own player, which lives until it finishes, fails or
// kSafetyTimeout passes, whichever comes first; destroying a player stops it. Players are
// children of this object, so destroying the output silences everything still playing.
class QtAudioOutput final : public QObject, public AudioOutput
{
    Q_OBJECT
public:
    // Interface sounds last well under a second; a player still alive after this has stalled.
    static constexpr double kSafetyTimeout = 10.0;

    // `scheduler` must outlive this object.
    explicit QtAudioOutput(Scheduler &scheduler, QObject *parent = nullptr);
    ~QtAudioOutput() override;

    void play(const QString &filePath, float volume) override;

    // Players started and not yet finished, failed or timed out.
    std::size_t livePlayerCount() const { return m_players.size(); }

    // Whether an audio output exists; by default the system's default output. Tests replace it
    // to exercise players on machines without sound hardware.
    void setOutputAvailable(std::function<bool()> available);

private:
    class Player;
    void release(Player *player);

    Scheduler &m_scheduler;
    std::function<bool()> m_outputAvailable;
    std::unordered_set<Player *> m_players;
};

} // namespace platform
