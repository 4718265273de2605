#include "platform/qt/QtAudioOutput.h"

#include "platform/Scheduler.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace platform {

// One playback. Reports itself done exactly once, on the first of: playback ended, an error, or
// the safety timeout.
class QtAudioOutput::Player final : public QObject
{
public:
    explicit Player(QtAudioOutput &owner)
        : QObject(&owner), m_owner(owner), m_scheduler(owner.m_scheduler)
    {
    }

    // Runs while the owner is being destroyed too, so it touches only the scheduler, which
    // outlives the owner.
    ~Player() override { m_scheduler.cancel(m_timeout); }

    // The safety timeout also ends loads that never report: Qt 6.4's sample cache leaves a
    // second request for a file that failed to load in the loading state for good.
    //
    // Separate from construction: a backend may report an error before play() returns.
    void start(const QString &filePath, float volume)
    {
        const QUrl url = QUrl::fromLocalFile(filePath);
        if (QFileInfo(filePath).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0)
            startEffect(url, volume);
        else
            startMedia(url, volume);
        if (!m_done)
            m_timeout = m_scheduler.after(kSafetyTimeout, this, [this] { done(); });
    }

private:
    void startEffect(const QUrl &url, float volume)
    {
        auto *effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
            if (effect->status() == QSoundEffect::Error)
                done();
        });
        connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
            if (effect->isPlaying())
                m_started = true;
            else if (m_started)
                done();
        });
        effect->setVolume(volume);
        effect->setSource(url);
        effect->play();
    }

    void startMedia(const QUrl &url, float volume)
    {
        auto *player = new QMediaPlayer(this);
        auto *output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), player);
        output->setVolume(volume);
        player->setAudioOutput(output);
        connect(player, &QMediaPlayer::errorOccurred, this, [this] { done(); });
        connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                    done();
            });
        connect(player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                if (state == QMediaPlayer::PlayingState)
                    m_started = true;
                else if (m_started && state == QMediaPlayer::StoppedState)
                    done();
            });
        player->setSource(url);
        player->play();
    }

    void done()
    {
        if (m_done)
            return;
        m_done = true;
        m_owner.release(this);
    }

    QtAudioOutput &m_owner;
    Scheduler &m_scheduler;
    TaskId m_timeout = 0;
    bool m_started = false;
    bool m_done = false;
};

QtAudioOutput::QtAudioOutput(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler),
      m_outputAvailable([] { return !QMediaDevices::defaultAudioOutput().isNull(); })
{
}

QtAudioOutput::~QtAudioOutput()
{
    // Stops whatever still plays while this object is whole; released players still waiting for
    // their deferred delete go with QObject's children.
    const std::unordered_set<Player *> players = std::exchange(m_players, {});
    for (Player *player : players)
        delete player;
}

void QtAudioOutput::setOutputAvailable(std::function<bool()> available)
{
    m_outputAvailable = std::move(available);
}

void QtAudioOutput::play(const QString &filePath, float volume)
{
    if (filePath.isEmpty() || !m_outputAvailable())
        return;
    auto *player = new Player(*this);
    m_players.insert(player);
    player->start(filePath, clampedVolume(volume));
}

void QtAudioOutput::release(Player *player)
{
    if (m_players.erase(player) == 0)
        return;
    // Players report from inside their own signals; delete once those have returned.
    player->deleteLater();
}

} // namespace platform
