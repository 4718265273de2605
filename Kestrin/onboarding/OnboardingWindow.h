#pragma once

#include <QString>
#include <QWidget>

namespace platform {
class NotificationCenter;
}

namespace kestrin {

// An empty content view that announces each time it is put into a view hierarchy.
class EmptyOnboardingNSView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "emptyOnboardingNSView";
    static constexpr const char *kDidMoveToSuperviewNotification
        = "emptyOnboardingNSViewDidMoveToSuperviewNotification";

    explicit EmptyOnboardingNSView(
        platform::NotificationCenter &notifications, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    platform::NotificationCenter &m_notifications;
};

// A closable, titled window without minimise or maximise buttons that deletes itself when
// closed, carrying an EmptyOnboardingNSView. Not shown.
QWidget *makeOnboardingWindow(const QString &title, platform::NotificationCenter &notifications);

} // namespace kestrin
