#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP (a closed terminal, some session managers) into an orderly
// end of the main loop, so that what listens to aboutToQuit (the defaults store writing pending
// changes) runs before the process ends. A hang-up ignored from the start (nohup) stays ignored.
// The handler only writes the signal number to a pipe; the rest happens on the main loop. A
// second signal while the first is still being handled ends the process the default way, so a
// hung quit can still be interrupted. One instance at a time; the previous handlers come back
// when it is destroyed.
class QuitSignals final : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    bool isInstalled() const { return m_installed; }

signals:
    // Emitted on the main loop just before the loop is told to end.
    void quitRequested(int signalNumber);

private:
    void readSignal();

    bool m_installed = false;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
