/*
 * Builds a bare About window holding an EmptyAboutNSView, which posts a notification whenever it
 * gets a parent: once if constructed with one, and again on each later reparenting.
 */
#include "Kestrin/about/AboutWindow.h"

#include "Kestrin/windows/WindowHelper.h"

#include "platform/NotificationCenter.h"

#include <QEvent>
#include <QVBoxLayout>

namespace kestrin {

EmptyAboutNSView::EmptyAboutNSView(platform::NotificationCenter &notifications, QWidget *parent)
    : QWidget(parent), m_notifications(notifications)
{
    setObjectName(QString::fromLatin1(kIdentifier));
    if (parent)
        m_notifications.post(QString::fromLatin1(kDidMoveToSuperviewNotification));
}

bool EmptyAboutNSView::event(QEvent *event)
{
    // Only a change to a non-null parent posts; being taken out of a parent stays silent.
    if (event->type() == QEvent::ParentChange && parentWidget())
        m_notifications.post(QString::fromLatin1(kDidMoveToSuperviewNotification));
    return QWidget::event(event);
}

QWidget *makeAboutWindow(
    const QString &accessibilityTitle, platform::NotificationCenter &notifications)
{
    // CustomizeWindowHint with only the title and close hints leaves out minimise and maximise.
    auto *window = new QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QString::fromLatin1(WindowHelper::Identifier::aboutWindow));
    window->setWindowTitle(QString());
    window->setAccessibleName(accessibilityTitle);
    auto *layout = new QVBoxLayout(window);
    // No margins, so the empty view fills the window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EmptyAboutNSView(notifications, window));
    return window;
}

} // namespace kestrin
