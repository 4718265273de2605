/*
 * Makes QActions for an About-style menu: titles are prefixed with the localised "about" word and
 * have '&' escaped. Some actions run a caller's callback, one sends a named parameterless method
 * up the focus chain, and the feedback ones open a mail composer addressed to the build's support
 * address, with the app name, an arrow and the title as subject.
 */
#include "Kestrin/about/CommandGroupItem.h"

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/sharing/MailComposer.h"

#include "platform/BuildInfo.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace kestrin {

namespace {

QString common(const char *key)
{
    return localized(QString::fromLatin1(key), Lindra::LocalizationTable::common);
}

bool hasInvokableMethod(const QObject *object, const QByteArray &method)
{
    // "showAbout" becomes "showAbout()", so only parameterless methods match.
    const QByteArray signature = method + "()";
    return object->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

void sendToFirstResponder(const QByteArray &method)
{
    // Starts from the focused widget, else the active window, then walks up the parent chain.
    QObject *candidate = QApplication::focusWidget();
    if (!candidate)
        candidate = QApplication::activeWindow();
    for (QObject *object = candidate; object; object = object->parent()) {
        // The first object offering the method handles it and the search stops.
        if (hasInvokableMethod(object, method)) {
            QMetaObject::invokeMethod(object, method.constData());
            return;
        }
    }
    // The application object is the last resort; if nothing offers the method, nothing happens.
    if (qApp && hasInvokableMethod(qApp, method))
        QMetaObject::invokeMethod(qApp, method.constData());
}

QAction *mailButton(const CatalogImage &symbol, const char *titleKey, const QString &appName,
    bool appendSystemInformation, platform::Workspace &workspace, QObject *parent)
{
    const QString title = common(titleKey);
    auto *action = new QAction(symbol.icon(), CommandGroupItem::menuText(title), parent);
    const QString subject = CommandGroupItem::feedbackSubject(appName, title);
    QObject::connect(
        action, &QAction::triggered, action, [&workspace, subject, appendSystemInformation] {
            MailComposer::compose(workspace, QString::fromUtf8(platform::buildinfo::kSupportEmail),
                subject, std::nullopt, appendSystemInformation);
        });
    return action;
}

} // namespace

QString CommandGroupItem::aboutText(const QString &title)
{
    // The localised "about" word, a space, then the title, unescaped; callers escape the whole
    // result.
    return common("about") + QLatin1Char(' ') + title;
}

QString CommandGroupItem::feedbackSubject(const QString &appName, const QString &title)
{
    // The app name, a spaced right arrow, then the title, as in "App → Report Problem".
    return appName + QStringLiteral(" \u2192 ") + title;
}

QString CommandGroupItem::menuText(const QString &text)
{
    QString escaped = text;
    // Works on a copy, so the caller's string is left unchanged.
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction *CommandGroupItem::button(
    const QString &title, std::function<void()> action, QObject *parent)
{
    auto *item = new QAction(menuText(aboutText(title)), parent);
    // The callback is moved into the slot, and an empty callback is skipped.
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] {
        if (action)
            action();
    });
    return item;
}

QAction *CommandGroupItem::aboutButton(
    const QString &title, const QByteArray &method, QObject *parent)
{
    auto *item = new QAction(menuText(aboutText(title)), parent);
    // The method name is captured by value, so the search runs afresh on each trigger against
    // whatever has focus then.
    QObject::connect(item, &QAction::triggered, item, [method] { sendToFirstResponder(method); });
    return item;
}

QAction *CommandGroupItem::requestFeatureButton(const QString &appName,
    bool appendSystemInformation, platform::Workspace &workspace, QObject *parent)
{
    // The "request_feature" key gives the localised title that also ends the mail subject.
    return mailButton(Image::Semantic::paperplaneFill(), "request_feature", appName,
        appendSystemInformation, workspace, parent);
}

QAction *CommandGroupItem::reportProblemButton(const QString &appName, bool appendSystemInformation,
    platform::Workspace &workspace, QObject *parent)
{
    // The same path as above with the "report_problem" key and the ladybug symbol.
    return mailButton(Image::Semantic::ladybugFill(), "report_problem", appName,
        appendSystemInformation, workspace, parent);
}

QAction *CommandGroupItem::writeReviewButton(std::function<void()> action, QObject *parent)
{
    auto *item
        = new QAction(Image::Semantic::starFill().icon(), menuText(common("write_review")), parent);
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] {
        if (action)
            action();
    });
    return item;
}

} // namespace kestrin
