/*
 * Records a single key character for one control at a time, with observers coordinating through a
 * notification. setIsRecording(true) posts the started-recording notification with this observer's
 * id and installs a key-down monitor whose events go to handle(). Every other observer that
 * receives the notification turns its own recording off. handle() stops recording on any press,
 * then stores the lowercased characters unless the key maps to one of the ignored control
 * characters. The monitor is held through a QPointer, so every use checks it first.
 */
#include "Kestrin/windows/KeyObserver.h"

#include "platform/KeyCodeTable.h"

#include <QUuid>

namespace kestrin {

KeyObserver::KeyObserver(platform::LocalKeyMonitor &monitor,
    platform::NotificationCenter &notifications, const std::optional<QString> &recordedKeyCharacter,
    const QStringList &allowedCharacters, QObject *parent)
    : QObject(parent), m_monitor(&monitor), m_notifications(notifications),
      m_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
      m_recordedKeyCharacter(recordedKeyCharacter), m_allowedCharacters(allowedCharacters)
{
    // Each observer also hears its own post; recordingEventReceived skips that one by comparing
    // the id.
    m_observer = m_notifications.addObserver(QString::fromLatin1(kStartedRecordingNotification),
        this, [this](const QVariant &object) { recordingEventReceived(object); });
}

KeyObserver::~KeyObserver()
{
    m_notifications.removeObserver(m_observer);
    if (m_monitor && m_monitorId)
        m_monitor->removeMonitor(m_monitorId);
}

const platform::Logger &KeyObserver::logger()
{
    static const platform::Logger log(QStringLiteral("KeyObserver"));
    return log;
}

const QStringList &KeyObserver::standardCharacters()
{
    // No "w": the list is kept as it always was; recording does not consult it.
    static const QStringList list = [] {
        QStringList l;
        for (char c = 'a'; c <= 'z'; ++c) {
            if (c != 'w')
                l << QString(QLatin1Char(c));
        }
        for (const char *s :
            {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ";", "\\", "/", ",", "."})
            l << QString::fromLatin1(s);
        return l;
    }();
    return list;
}

const QStringList &KeyObserver::ignoredKeyCharacters()
{
    static const QStringList list {QString(QChar(0x08)), QString(QChar(0x1B)), QString(QChar(0x1E)),
        QString(QChar(0x1C)), QString(QChar(0x1D)), QString(QChar(0x1F))};
    return list;
}

// Maps delete, escape and the four arrow keys to the same six characters listed in
// ignoredKeyCharacters, so by default handle() drops these keys. Any other key code gives no
// value, and that press is recorded.
std::optional<QString> KeyObserver::controlCharacterForKeyCode(std::uint16_t keyCode)
{
    namespace k = platform::keycodes;
    switch (keyCode) {
    case k::kVirtualDelete:
        return QString(QChar(0x08));
    case k::kVirtualEscape:
        return QString(QChar(0x1B));
    case k::kVirtualUpArrow:
        return QString(QChar(0x1E));
    case k::kVirtualLeftArrow:
        return QString(QChar(0x1C));
    case k::kVirtualRightArrow:
        return QString(QChar(0x1D));
    case k::kVirtualDownArrow:
        return QString(QChar(0x1F));
    default:
        return std::nullopt;
    }
}

void KeyObserver::setIsRecording(bool recording)
{
    const bool changed = m_isRecording != recording;
    m_isRecording = recording;
    if (changed)
        emit isRecordingChanged(recording);
    // Runs on every call, not only on a change, so a repeated start posts again and reinstalls the
    // monitor.
    recordingSwitch();
}

void KeyObserver::recordingSwitch()
{
    if (m_isRecording) {
        m_notifications.post(QString::fromLatin1(kStartedRecordingNotification), m_id);
        // Starting twice must not leave a second monitor behind.
        if (m_monitor && m_monitorId)
            m_monitor->removeMonitor(m_monitorId);
        // With the monitor gone, the id stays 0 and hasMonitor() is false even though isRecording
        // is true.
        m_monitorId = m_monitor ? m_monitor->addKeyDownMonitor(this,
                          [this](const platform::KeyDownEvent &event) { return handle(event); })
                                : 0;
        return;
    }
    if (m_monitor && m_monitorId)
        m_monitor->removeMonitor(m_monitorId);
    m_monitorId = 0;
}

bool KeyObserver::handle(const platform::KeyDownEvent &event)
{
    // Every press ends the recording, recorded or not.
    setIsRecording(false);
    // Recording has already stopped here, so a press with no characters ends recording without
    // storing anything and is not consumed.
    if (event.characters.isEmpty())
        return false;
    // Stored in lower case: a press giving "A" records "a".
    const QString characters = event.characters.toLower();
    if (m_characterForKeyCode) {
        const std::optional<QString> typed = m_characterForKeyCode(event.keyCode);
        if (typed && ignoredKeyCharacters().contains(*typed))
            return false;
    }
    m_recordedKeyCharacter = characters;
    emit recordedKeyCharacterChanged(m_recordedKeyCharacter);
    return true;
}

void KeyObserver::recordingEventReceived(const QVariant &object)
{
    // Payloads that are not strings are logged and otherwise ignored, and recording continues.
    if (object.typeId() != QMetaType::QString) {
        logger().debug("Error: recordingEventReceived with unknown object");
        return;
    }
    if (object.toString() == m_id)
        return;
    setIsRecording(false);
}

} // namespace kestrin
