#pragma once

#include "Kestrin/windows/Binding.h"

#include "platform/Logger.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <optional>
#include <vector>

class QMenu;
class QMimeData;

namespace platform {
class Scheduler;
class Workspace;
} // namespace platform

namespace kestrin {

// Lets a view offer a list of items to share while a binding is true: a menu of what the desktop
// offers for them (copy to the clipboard, send by e-mail, open), anchored at the view's
// bottom-left corner and opening towards an edge. The host calls update() whenever the view's
// inputs may have changed; a choice or a dismissal sets the binding back to false.
class MacSharePickerViewModifier final : public QObject
{
    Q_OBJECT
public:
    enum class ItemKind { text, url, image };
    struct Item
    {
        ItemKind kind;
        QVariant value;
    };

    MacSharePickerViewModifier(QWidget *view, BoolBinding isPresented, QVariantList sharingItems,
        Qt::Edge preferredEdge, platform::Scheduler &scheduler, platform::Workspace &workspace);

    void setSharingItems(const QVariantList &items) { m_sharingItems = items; }
    const QVariantList &sharingItems() const { return m_sharingItems; }
    Qt::Edge preferredEdge() const { return m_preferredEdge; }

    // The presentation step: while the binding is true and no menu is open, logs the count and
    // shows a new menu on the next turn of the main queue.
    void update();

    // The open menu, or null.
    QMenu *menu() const { return m_menu; }

    // An entry's kind, or nothing for an empty entry or one of a kind that cannot be shared.
    static std::optional<Item> sharable(const QVariant &entry);
    static std::vector<Item> collect(const QVariantList &entries);
    // Texts and addresses one per line, the addresses as URLs, and the first image.
    static QMimeData *clipboardData(const std::vector<Item> &items);
    // A message without recipient holding the items one per line; nothing unless every item is
    // a text or an address.
    static std::optional<QUrl> mailUrl(const std::vector<Item> &items);
    // Top-left corner of a menu of `menuSize` anchored at `anchor` (global, the view's
    // bottom-left corner) and opening towards `edge`.
    static QPoint menuPosition(const QPoint &anchor, const QSize &menuSize, Qt::Edge edge);

    static const platform::Logger &logger();

private:
    void present(std::vector<Item> items);
    void didChoose();

    QPointer<QWidget> m_view;
    BoolBinding m_isPresented;
    QVariantList m_sharingItems;
    Qt::Edge m_preferredEdge;
    platform::Scheduler &m_scheduler;
    platform::Workspace &m_workspace;
    QPointer<QMenu> m_menu;
    bool m_pending = false;
};

// Attaches the share picker to `view`; the modifier lives as long as the view.
MacSharePickerViewModifier *macSharePicker(QWidget *view, BoolBinding isPresented,
    QVariantList sharingItems, Qt::Edge preferredEdge, platform::Scheduler &scheduler,
    platform::Workspace &workspace);

} // namespace kestrin
