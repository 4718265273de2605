#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>

class QMenu;

namespace platform {

// What the item can learn about the panel it sits on, so that its glyph shows there.
struct TrayPanel
{
    // A StatusNotifierItem host: it draws the icon itself, by its theme name where it has one.
    bool hostDrawsIcon = false;
    // The XEmbed tray manager's foreground colour (_NET_SYSTEM_TRAY_COLORS), when it sets one.
    std::optional<QColor> foreground;
    // The colour of the panel's pixels around the icon, when they can be read.
    std::optional<QColor> background;

    bool operator==(const TrayPanel &) const = default;
};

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
    // The panel as last read; nothing known by default.
    virtual TrayPanel panel() const { return {}; }

signals:
    // `modifiers` are the keyboard modifiers held at the click.
    void clicked(platform::StatusItem::Click click, Qt::KeyboardModifiers modifiers);
    void hostAvailabilityChanged(bool available);
    void panelChanged();
};

} // namespace platform
