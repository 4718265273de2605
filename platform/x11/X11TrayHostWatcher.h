#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace platform::x11 {

// Follows the XEmbed tray host of the default screen: whoever owns "_NET_SYSTEM_TRAY_S<n>".
// Owner changes arrive as XFixes selection events on Qt's own connection, so watching costs
// no polling.
class X11TrayHostWatcher final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11TrayHostWatcher(QObject *parent = nullptr);
    ~X11TrayHostWatcher() override;

    // False without an X connection.
    bool isWatching() const { return m_selection != 0; }
    bool hasHost() const { return m_hasHost; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void hostChanged(bool hasHost);

private:
    bool queryOwner() const;

    quint32 m_selection = 0;
    quint8 m_firstXfixesEvent = 0;
    bool m_hasHost = false;
};

} // namespace platform::x11
