#pragma once

#include "platform/Logger.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {

class Scheduler;

// The user defaults store. Values are typed: bool, int64, uint64, double, string, data, date,
// array (QVariantList) and dictionary (QVariantMap) of those, so callers can tell "absent" from
// "of another kind". Reads look in the standard domain first, then in the read-only global
// domain that a desktop-settings provider fills.
//
// With a file, the standard domain persists as JSON with type tags. A change is visible at once;
// the file is written behind, once for a burst of changes, at most kWriteDelay after the last
// change, and at flush(); a store with a file also flushes when the application is about to quit
// (QuitSignals turns SIGTERM, SIGINT and SIGHUP into such a quit), when it is destroyed, and when
// the process leaves through exit() without quitting. The file's folder is made private when the
// store makes it; an existing one loses access for group and others but never gains a
// permission. An unreadable file is moved aside, reported once, and the store starts empty; a
// single unreadable value in a readable file is reported, reads as absent, and is written back
// unchanged until the key is set or removed.
class UserDefaults : public QObject
{
    Q_OBJECT
public:
    static constexpr double kWriteDelay = 0.5;
    // Larger values are refused on write and on read: settings are small, and a huge blob
    // would stall the main thread on every write. A file past kMaxFileBytes is not read, so a
    // change that would make the file larger is refused too.
    static constexpr qsizetype kMaxValueBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    // Arrays and dictionaries nest at most this deep.
    static constexpr int kMaxDepth = 32;

    // In memory only.
    explicit UserDefaults(QObject *parent = nullptr);
    // Persisted in `filePath`; writes are scheduled on `scheduler`.
    UserDefaults(const QString &filePath, Scheduler *scheduler, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The standard file: $XDG_CONFIG_HOME/lumaro/defaults.json.
    static QString standardFilePath();

    // The values of a store file, decoded as a store reads them, without a store: read only,
    // and an unreadable file stays where it is. None, with the reason in `error`, when the file
    // is missing, empty, too large or not a settings file; a single unreadable value is left out.
    static std::optional<QVariantMap> readFile(const QString &path, QString *error = nullptr);

    // Invalid QVariant = absent.
    QVariant object(const QString &key) const;
    bool contains(const QString &key) const { return object(key).isValid(); }

    // Typed reads: empty when absent or when the stored value is of another kind.
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const; // int64 or uint64 that fits
    std::optional<double> real(const QString &key) const; // double only
    std::optional<double> number(const QString &key) const; // any numeric kind
    std::optional<QString> string(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QVariantList> array(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;

    // Returns false (and stores nothing) for a value of no supported kind, a non-finite number,
    // an oversized value or one that would take the file past kMaxFileBytes. An invalid QVariant
    // removes the key.
    bool set(const QString &key, const QVariant &value);
    void remove(const QString &key);
    QStringList keys() const;

    // The read-only global domain, filled by the desktop-settings provider.
    QVariant globalObject(const QString &key) const { return m_global.value(key); }
    void setGlobalValue(const QString &key, const QVariant &value);

    // Writes pending changes now. Returns false if the file could not be written.
    bool flush();
    bool hasPendingWrite() const { return m_dirty; }
    // Files written so far by this instance.
    quint64 writeCount() const { return m_writeCount; }
    QString filePath() const { return m_filePath; }

    // Normalises to the stored kinds (int → int64, float → double, string list → array), or
    // an invalid QVariant when the value cannot be stored.
    static QVariant normalized(const QVariant &value);

signals:
    void valueChanged(const QString &key);

private:
    void load();
    bool writeFile();
    static void writePendingAtExit();
    void scheduleWrite();
    void writeWhenQuiet();
    // Keeps the size of the file to be written up to date: `bytes` for the key's entry, 0 when
    // the key has none.
    void setEntryBytes(const QString &key, qint64 bytes);

    QVariantMap m_values;
    QVariantMap m_global;
    QString m_filePath;
    Scheduler *m_scheduler = nullptr;
    quint64 m_pendingTask = 0;
    bool m_dirty = false;
    bool m_writing = false;
    double m_lastChange = 0;
    quint64 m_writeCount = 0;
    QJsonObject m_unreadable;
    QHash<QString, qint64> m_entryBytes;
    qint64 m_fileBytes = 0;
    Logger m_log {QStringLiteral("UserDefaults")};
};

} // namespace platform
