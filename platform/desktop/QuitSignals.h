#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP (a closed terminal, some session managers) into an orderly
// end of the main loop, so that what listens to aboutToQuit (the defaults store writing pending
// changes) runs before the process ends. A hang-up ignored from the start (nohup) stays ignored.
// The handler only writes the signal number to a pipe; the rest happens on the main loop. Once a
// quit is asked for, a hang-up is part of it and changes nothing. A SIGTERM or SIGINT after
// another, or after a hang-up whose quit the main loop has begun, ends the process the default
// way, so a hung quit can still be interrupted; one sent together with a first hang-up is part
// of its quit. One instance at a time; the previous handlers come back when it is destroyed,
// but for a hang-up once a quit has begun (by a signal or any other way): the process is on its
// way out, and a hang-up during the rest of its teardown stays ignored.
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
    bool m_quitBegun = false;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
