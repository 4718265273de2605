/*
 * Starts the main program for the login item and then quits. launchMainApp asks the opener for a
 * URL and starts it, and every outcome, found or not, launched or not, ends in terminate.
 * terminate defers the quit callback through the scheduler.
 */
#include "launcher/src/LauncherDelegate.h"

#include "platform/Scheduler.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace lumaro::launcher {

LauncherDelegate::LauncherDelegate(ApplicationOpener &opener, platform::Scheduler &scheduler,
                                   std::function<void()> quit, QString mainAppIdentifier,
                                   QObject *parent)
    : QObject(parent), m_opener(opener), m_scheduler(scheduler), m_quit(std::move(quit)),
      m_mainAppIdentifier(std::move(mainAppIdentifier))
{}

void LauncherDelegate::launchMainApp()
{
    const std::optional<QString> url = m_opener.urlForApplication(m_mainAppIdentifier);
    if (!url) {
        // With no URL there is nothing to open, so this logs and quits at once.
        m_log.fault("Unable to detect parent app '%s'.", m_mainAppIdentifier);
        terminate();
        return;
    }
    // Guards against the delegate being deleted before the opener's completion runs.
    QPointer<LauncherDelegate> self(this);
    // Copied by value, because the completion may run after this method returns.
    const QString target = *url;
    m_opener.openApplication(target, [self, target](bool launched, const std::optional<QString> &error) {
        auto finish = [self, target, launched, error] {
            if (!self)
                return;
            if (launched)
                self->m_log.debug("Successfully launched parent app.");
            else
                self->m_log.fault("Unable to launch parent app @ '%s'.", target);
            if (error)
                self->m_log.error("%s", *error);
            self->terminate();
        };
        // The scheduler belongs to the main thread: hop there first when called from elsewhere.
        if (self && QThread::currentThread() != self->thread())
            QMetaObject::invokeMethod(self.data(), finish, Qt::QueuedConnection);
        else
            finish();
    });
}

void LauncherDelegate::terminate()
{
    // Deferred, so the quit happens on a later turn of the event loop, not inside the caller; an
    // empty m_quit makes this only a log line.
    m_scheduler.async(this, [this] {
        m_log.debug("Terminate.");
        if (m_quit)
            m_quit();
    });
}

} // namespace lumaro::launcher
