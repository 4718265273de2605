#pragma once

#include <QString>
#include <QWidget>

namespace platform {
class NotificationCenter;
}

namespace kestrin {

// An empty content view that announces each time it is put into a view hierarchy.
class EmptyAboutNSView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "emptyAboutNSView";
    static constexpr const char *kDidMoveToSuperviewNotification
        = "emptyAboutNSViewDidMoveToSuperviewNotification";

    explicit EmptyAboutNSView(
        platform::NotificationCenter &notifications, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    platform::NotificationCenter &m_notifications;
};

// A closable window with an empty title and no minimise or maximise buttons, kept when closed,
// carrying an EmptyAboutNSView. Not shown.
QWidget *makeAboutWindow(
    const QString &accessibilityTitle, platform::NotificationCenter &notifications);

} // namespace kestrin
