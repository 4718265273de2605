#pragma once

#include "Kestrin/displays/ScreenDevice.h"
#include "Kestrin/displays/ScreenDeviceConfig.h"
#include "Kestrin/foundation/ImageCatalog.h"

#include <QJsonArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRectF>

#include <memory>
#include <optional>

namespace platform {
class Logger;
class NotificationCenter;
class Screens;
class UserDefaults;
} // namespace platform

namespace kestrin {

// The display placement kit's model: the displays attached when it was made, their placement
// settings (stored under "screenKeyConfigs") and the values the settings views derive from them.
// Every change of the settings goes through setScreenDeviceConfigs() or setScreenDeviceConfig(),
// each of which saves once, logs and posts the change notification.
class ScreenDevicesHelperModel final : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kStoreKey = "screenKeyConfigs";
    // Where a stored document that is not a list is kept before the first save replaces it.
    static constexpr const char *kUnreadableStoreKey = "screenKeyConfigs.unreadable";
    static constexpr const char *kDidChangeNotification
        = "didChangeScreenDeviceConfigsNotification";

    ScreenDevicesHelperModel(platform::Screens &screens, platform::UserDefaults &defaults,
        platform::NotificationCenter &notifications, QObject *parent = nullptr);
    ~ScreenDevicesHelperModel() override;

    const QList<ScreenDevice> &screenDevices() const { return m_screenDevices; }
    void setScreenDevices(const QList<ScreenDevice> &devices);
    const QList<ScreenDeviceConfig> &screenDeviceConfigs() const { return m_screenDeviceConfigs; }
    void setScreenDeviceConfigs(const QList<ScreenDeviceConfig> &configs);

    // One element, found by uuid at every call: a vanished element reads as none and takes no
    // write (false).
    std::optional<ScreenDeviceConfig> screenDeviceConfig(const QString &uuidString) const;
    bool setScreenDeviceConfig(const QString &uuidString, const ScreenDeviceConfig &config);

    QMessageBox &alertNoDisplaysSelectedButAppEnabled() { return *m_alert; }

    std::optional<qsizetype> index(const QString &uuidString) const;
    bool anyDisplaysContents() const;

    struct Label
    {
        QString title;
        CatalogImage icon;
    };
    Label displaysLabel() const;

    // The union of the main screen and every display not at the origin: origin (−minX, minY).
    QRectF arrangementBounds() const;
    static QRectF arrangementBounds(const QList<ScreenDevice> &devices);

    // The primary screen's top panel now (0 without one or without screens).
    double statusBarThickness() const;

    platform::Screens &screens() const { return m_screens; }

    static QString didChangeScreenDeviceConfigsNotification();
    static const platform::Logger &logger();

signals:
    // After every change of the settings list: what the views follow.
    void screenDeviceConfigsChanged();

private:
    static QList<ScreenDevice> currentScreenDevices(const platform::Screens &screens);
    QList<ScreenDeviceConfig> loadScreenDeviceConfigs();
    void save();

    platform::Screens &m_screens;
    platform::UserDefaults &m_defaults;
    platform::NotificationCenter &m_notifications;
    QList<ScreenDevice> m_screenDevices;
    QList<ScreenDeviceConfig> m_screenDeviceConfigs;
    // Stored elements that could not be read, written back unchanged after the others.
    QJsonArray m_unreadable;
    // A stored value that is not a list, kept aside before the first save replaces it.
    QVariant m_unreadableDocument;
    std::unique_ptr<QMessageBox> m_alert;
};

} // namespace kestrin
