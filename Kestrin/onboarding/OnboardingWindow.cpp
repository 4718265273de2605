/*
 * Creates the onboarding window shell and its placeholder content view. The view posts a named
 * notification through the shared notification center whenever it has a parent: once at
 * construction if a parent is given, and again after each later parent change.
 */
#include "Kestrin/onboarding/OnboardingWindow.h"

#include "Kestrin/windows/WindowHelper.h"

#include "platform/NotificationCenter.h"

#include <QEvent>
#include <QVBoxLayout>

namespace kestrin {

EmptyOnboardingNSView::EmptyOnboardingNSView(
    platform::NotificationCenter &notifications, QWidget *parent)
    : QWidget(parent), m_notifications(notifications)
{
    setObjectName(QString::fromLatin1(kIdentifier));
    // A parent given to the constructor counts as a move as well, so it is announced here.
    if (parent)
        m_notifications.post(QString::fromLatin1(kDidMoveToSuperviewNotification));
}

bool EmptyOnboardingNSView::event(QEvent *event)
{
    // A change to no parent posts nothing.
    if (event->type() == QEvent::ParentChange && parentWidget())
        m_notifications.post(QString::fromLatin1(kDidMoveToSuperviewNotification));
    return QWidget::event(event);
}

QWidget *makeOnboardingWindow(const QString &title, platform::NotificationCenter &notifications)
{
    auto *window = new QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QString::fromLatin1(WindowHelper::Identifier::onboardingWindow));
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    // Closing the window deletes it together with its child view.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EmptyOnboardingNSView(notifications, window));
    return window;
}

} // namespace kestrin
