#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;

namespace platform {

// The application's item in the desktop's tray (StatusNotifierItem or XEmbed). Clicks are
// reported, never acted on here: the owner decides whether a click opens the menu, so the menu
// is never attached to the item.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    // Which button the user pressed on the item.
    enum class Click { primary, secondary, middle, doubleClick, unknown };

    using QObject::QObject;
    ~StatusItem() override = default;

    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &toolTip) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Opens `menu` at the item (at the pointer when the host does not say where the item is).
    virtual void popUpMenu(QMenu *menu) = 0;
    // Whether a tray host runs on the desktop now.
    virtual bool isHostAvailable() const = 0;

signals:
    // `modifiers` are the keyboard modifiers held at the click.
    void clicked(platform::StatusItem::Click click, Qt::KeyboardModifiers modifiers);
    void hostAvailabilityChanged(bool available);
};

} // namespace platform
