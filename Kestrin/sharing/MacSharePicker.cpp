/*
 * Shows a small share menu at a view when a bool binding turns true. update checks the binding,
 * keeps only the sharable entries (text, valid URLs, non-null images) and schedules present
 * through the scheduler. The m_pending and m_menu flags keep a second menu from opening in the
 * meantime. present offers Copy; it adds Email when every item is text or a URL, and Open when at
 * least one item is a URL. Any choice, and closing the menu without one, goes through didChoose,
 * which deletes the menu later and sets the binding back to false.
 */
#include "Kestrin/sharing/MacSharePicker.h"

#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/sharing/MailComposer.h"

#include "platform/Scheduler.h"
#include "platform/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>

namespace kestrin {

namespace {

QString itemText(const MacSharePickerViewModifier::Item &item)
{
    if (item.kind == MacSharePickerViewModifier::ItemKind::url)
        return item.value.toUrl().toString();
    return item.value.toString();
}

} // namespace

const platform::Logger &MacSharePickerViewModifier::logger()
{
    static const platform::Logger log(QStringLiteral("MacSharePicker"));
    return log;
}

MacSharePickerViewModifier::MacSharePickerViewModifier(QWidget *view, BoolBinding isPresented,
    QVariantList sharingItems, Qt::Edge preferredEdge, platform::Scheduler &scheduler,
    platform::Workspace &workspace)
    : QObject(view), m_view(view), m_isPresented(std::move(isPresented)),
      m_sharingItems(std::move(sharingItems)), m_preferredEdge(preferredEdge),
      m_scheduler(scheduler), m_workspace(workspace)
{
}

std::optional<MacSharePickerViewModifier::Item> MacSharePickerViewModifier::sharable(
    const QVariant &entry)
{
    switch (entry.metaType().id()) {
    case QMetaType::QString:
        // Any string is kept, including an empty one.
        return Item {ItemKind::text, entry};
    case QMetaType::QUrl:
        if (entry.toUrl().isValid())
            return Item {ItemKind::url, entry};
        return std::nullopt;
    case QMetaType::QImage:
        if (!entry.value<QImage>().isNull())
            return Item {ItemKind::image, entry};
        return std::nullopt;
    case QMetaType::QPixmap: {
        // A pixmap is stored as a QImage, so later code only has to handle images.
        const QImage image = entry.value<QPixmap>().toImage();
        if (!image.isNull())
            return Item {ItemKind::image, image};
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::vector<MacSharePickerViewModifier::Item> MacSharePickerViewModifier::collect(
    const QVariantList &entries)
{
    // Entries keep their order; unsharable ones are dropped without a log.
    std::vector<Item> items;
    for (const QVariant &entry : entries) {
        if (auto item = sharable(entry))
            items.push_back(std::move(*item));
    }
    return items;
}

QMimeData *MacSharePickerViewModifier::clipboardData(const std::vector<Item> &items)
{
    auto *data = new QMimeData;
    QStringList lines;
    QList<QUrl> urls;
    bool hasImage = false;
    for (const Item &item : items) {
        if (item.kind == ItemKind::image) {
            // Only the first image reaches the clipboard; the ones after it are dropped.
            if (!hasImage)
                data->setImageData(item.value.value<QImage>());
            hasImage = true;
            continue;
        }
        // For example, the text "hi" followed by a URL gives the text "hi", a newline and the URL,
        // plus a URL list holding that URL.
        lines << itemText(item);
        if (item.kind == ItemKind::url)
            urls << item.value.toUrl();
    }
    if (!lines.isEmpty())
        data->setText(lines.join(QLatin1Char('\n')));
    if (!urls.isEmpty())
        data->setUrls(urls);
    return data;
}

std::optional<QUrl> MacSharePickerViewModifier::mailUrl(const std::vector<Item> &items)
{
    if (items.empty())
        return std::nullopt;
    QStringList lines;
    for (const Item &item : items) {
        // Any image rules out mail, because the mailto body carries only text.
        if (item.kind == ItemKind::image)
            return std::nullopt;
        lines << itemText(item);
    }
    const QUrl url = MailComposer::mailtoUrl(QString(), QString(), lines.join(QLatin1Char('\n')));
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QPoint MacSharePickerViewModifier::menuPosition(
    const QPoint &anchor, const QSize &menuSize, Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge:
        // The edge cases place the menu relative to the anchor, which is the view's bottom-left
        // corner. For a 120×80 menu at anchor (300, 500): the top edge gives (300, 420), the left
        // edge (180, 460), the right edge (300, 460), and the bottom edge the anchor itself.
        return anchor - QPoint(0, menuSize.height());
    case Qt::LeftEdge:
        return anchor - QPoint(menuSize.width(), menuSize.height() / 2);
    case Qt::RightEdge:
        return anchor - QPoint(0, menuSize.height() / 2);
    case Qt::BottomEdge:
        break;
    }
    return anchor;
}

void MacSharePickerViewModifier::update()
{
    if (!m_isPresented.get())
        return;
    // The open menu answers the request; a second one would stack on top of it.
    if (m_menu || m_pending)
        return;
    logger().debug("sharingItems count: '%ld'", qint64(m_sharingItems.size()));
    std::vector<Item> items = collect(m_sharingItems);
    // The binding stays true here, so a later update tries again.
    if (items.empty()) {
        logger().fault("No items to share.");
        return;
    }
    // m_pending covers the gap until the scheduled call runs, because m_menu is still null until
    // then.
    m_pending = true;
    m_scheduler.async(this, [this, items = std::move(items)]() mutable {
        m_pending = false;
        present(std::move(items));
    });
}

void MacSharePickerViewModifier::present(std::vector<Item> items)
{
    if (!m_view)
        return;
    auto *menu = new QMenu(m_view);
    menu->setObjectName(QStringLiteral("sharePicker"));
    using Table = Lindra::LocalizationTable;

    QAction *copy = menu->addAction(localized(QStringLiteral("share_copy"), Table::common));
    copy->setObjectName(QStringLiteral("copy"));
    // Each action's lambda keeps its own copy of the items or URLs it needs.
    connect(copy, &QAction::triggered, this, [this, items] {
        QGuiApplication::clipboard()->setMimeData(clipboardData(items));
        didChoose();
    });
    if (const auto mail = mailUrl(items)) {
        QAction *email = menu->addAction(localized(QStringLiteral("share_email"), Table::common));
        email->setObjectName(QStringLiteral("email"));
        connect(email, &QAction::triggered, this, [this, url = *mail] {
            m_workspace.open(url);
            didChoose();
        });
    }
    QList<QUrl> urls;
    for (const Item &item : items) {
        if (item.kind == ItemKind::url)
            urls << item.value.toUrl();
    }
    if (!urls.isEmpty()) {
        QAction *open = menu->addAction(localized(QStringLiteral("share_open"), Table::common));
        open->setObjectName(QStringLiteral("open"));
        connect(open, &QAction::triggered, this, [this, urls] {
            for (const QUrl &url : urls)
                m_workspace.open(url);
            didChoose();
        });
    }
    // Closing the menu without a choice ends the presentation too; otherwise the binding would
    // stay true and every update would open the menu again.
    connect(menu, &QMenu::aboutToHide, this, &MacSharePickerViewModifier::didChoose);

    m_menu = menu;
    // The view's bottom-left corner in global coordinates; menuPosition places the menu around it.
    const QPoint anchor = m_view->mapToGlobal(QPoint(0, m_view->height()));
    // sizeHint is read before the menu is shown, so the placement uses the menu's preferred size.
    menu->popup(menuPosition(anchor, menu->sizeHint(), m_preferredEdge));
}

void MacSharePickerViewModifier::didChoose()
{
    // A second call, such as the hide that follows a triggered action, finds m_menu null and does
    // nothing.
    if (!m_menu)
        return;
    QMenu *menu = m_menu;
    m_menu = nullptr;
    logger().debug("sharingServicePicker didChoose");
    // Disconnecting before hide() keeps the hide below from calling didChoose again.
    QObject::disconnect(menu, &QMenu::aboutToHide, this, nullptr);
    if (menu->isVisible())
        menu->hide();
    // The choice's own work may still be on the stack of the menu's click.
    menu->deleteLater();
    // The binding is reset last, when m_menu is already null, so an update prompted by this change
    // finds a consistent state.
    m_isPresented.set(false);
}

MacSharePickerViewModifier *macSharePicker(QWidget *view, BoolBinding isPresented,
    QVariantList sharingItems, Qt::Edge preferredEdge, platform::Scheduler &scheduler,
    platform::Workspace &workspace)
{
    // The modifier is the view's child, so it is deleted with the view.
    return new MacSharePickerViewModifier(
        view, std::move(isPresented), std::move(sharingItems), preferredEdge, scheduler, workspace);
}

} // namespace kestrin
