#pragma once

#include "platform/Logger.h"
#include "platform/NotificationCenter.h"
#include "platform/desktop/LocalKeyMonitor.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrin {

// Records one key character typed by the user, for controls that let the user choose a key.
// At most one KeyObserver records at a time: starting one posts
// "keyObserverStartedRecordingNotificationName" and every other one stops.
class KeyObserver final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording WRITE setIsRecording NOTIFY isRecordingChanged)
public:
    static constexpr const char *kStartedRecordingNotification
        = "keyObserverStartedRecordingNotificationName";

    // The character a key code types on the current layout; empty when it types none.
    using CharacterForKeyCode = std::function<std::optional<QString>(std::uint16_t keyCode)>;

    KeyObserver(platform::LocalKeyMonitor &monitor, platform::NotificationCenter &notifications,
        const std::optional<QString> &recordedKeyCharacter, const QStringList &allowedCharacters,
        QObject *parent = nullptr);
    ~KeyObserver() override;

    const QString &id() const { return m_id; }
    bool isRecording() const { return m_isRecording; }
    void setIsRecording(bool recording);
    const std::optional<QString> &recordedKeyCharacter() const { return m_recordedKeyCharacter; }
    const QStringList &allowedCharacters() const { return m_allowedCharacters; }
    bool hasMonitor() const { return m_monitorId != 0; }

    void recordingEventReceived(const QVariant &object);
    // True when the press was consumed.
    bool handle(const platform::KeyDownEvent &event);

    // Stand-in until the layout lookup is handed in: the characters the original layouts give
    // the keys that are never recorded.
    void setCharacterForKeyCode(CharacterForKeyCode lookup) { m_characterForKeyCode = lookup; }
    static std::optional<QString> controlCharacterForKeyCode(std::uint16_t keyCode);

    static const QStringList &standardCharacters();
    static const QStringList &ignoredKeyCharacters();
    static const platform::Logger &logger();

signals:
    void isRecordingChanged(bool isRecording);
    void recordedKeyCharacterChanged(const std::optional<QString> &character);

private:
    void recordingSwitch();

    QPointer<platform::LocalKeyMonitor> m_monitor;
    platform::NotificationCenter &m_notifications;
    platform::NotificationCenter::ObserverId m_observer = 0;
    QString m_id;
    platform::LocalKeyMonitor::MonitorId m_monitorId = 0;
    bool m_isRecording = false;
    std::optional<QString> m_recordedKeyCharacter;
    QStringList m_allowedCharacters;
    CharacterForKeyCode m_characterForKeyCode = &KeyObserver::controlCharacterForKeyCode;
};

} // namespace kestrin
