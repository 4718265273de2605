#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::x11 {

// The XSETTINGS protocol: the settings manager of a screen owns "_XSETTINGS_S<n>" and keeps the
// settings in the "_XSETTINGS_SETTINGS" property of its window.
class XSettings
{
public:
    // Integers as qint64, strings as QString, colours as QColor. Empty on a malformed blob
    // (a truncated or lying length never reads past the end).
    static std::optional<QHash<QString, QVariant>> parse(const QByteArray &blob);

    // Reads the current settings of the default screen through Qt's X connection. Empty when
    // there is no X server or no settings manager.
    static std::optional<QHash<QString, QVariant>> readCurrent();
};

// Reports when the settings manager rewrites its settings (a property change on its window).
class XSettingsWatcher final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit XSettingsWatcher(QObject *parent = nullptr);
    ~XSettingsWatcher() override;

    // Whether a settings manager was found to watch.
    bool isWatching() const { return m_owner != 0; }
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void changed();

private:
    void watchOwner();

    quint32 m_owner = 0;
    quint32 m_settingsAtom = 0;
};

} // namespace platform::x11
