#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QAction;
class QObject;

namespace platform {
class Workspace;
}

namespace kestrin {

// Ready-made menu items for the application's command groups. Each builder returns an action
// owned by `parent`; none has a shortcut. Titles come from the common table when the action is
// built and are shown verbatim.
struct CommandGroupItem
{
    // "about" + " " + title; runs `action`.
    static QAction *button(const QString &title, std::function<void()> action, QObject *parent);
    // The same text; invokes `method` (a slot or invokable without arguments) on the first
    // object that has it, from the focused widget up through its parents and window, then the
    // application.
    static QAction *aboutButton(const QString &title, const QByteArray &method, QObject *parent);
    // Paper plane and "request_feature"; composes a feedback mail to the support address.
    static QAction *requestFeatureButton(const QString &appName, bool appendSystemInformation,
        platform::Workspace &workspace, QObject *parent);
    // Ladybug and "report_problem"; the same mail.
    static QAction *reportProblemButton(const QString &appName, bool appendSystemInformation,
        platform::Workspace &workspace, QObject *parent);
    // Star and "write_review"; runs `action`.
    static QAction *writeReviewButton(std::function<void()> action, QObject *parent);

    static QString aboutText(const QString &title);
    // appName + " → " + the item's localised title.
    static QString feedbackSubject(const QString &appName, const QString &title);
    // Menus read "&" as a mnemonic marker; texts here are verbatim.
    static QString menuText(const QString &text);
};

} // namespace kestrin
