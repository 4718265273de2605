/*
 * Builds modal message boxes in two ways. With plain arguments, each button carries an integer
 * return code as a dynamic property, and response reads that code back after the box has run. With
 * a Description, each button instead calls a stored action when it is clicked. Running the box is
 * left to the caller; these functions only assemble the box and hand over ownership.
 */
#include "Kestrin/foundation/Alert.h"

#include "Kestrin/foundation/Lindra.h"

namespace kestrin {

namespace {

// The property name that configure stamps on each button and that response reads back, so both
// must use this same key.
constexpr const char *kReturnProperty = "alertReturnCode";

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::warning:
        return QMessageBox::Warning;
    case AlertStyle::informational:
        return QMessageBox::Information;
    case AlertStyle::critical:
        return QMessageBox::Critical;
    }
    // Reached only when style holds a value outside the three enumerators; the box then shows no
    // icon.
    return QMessageBox::NoIcon;
}

} // namespace

void Alert::configure(QMessageBox &alert, const QString &messageText,
    const std::optional<QString> &informativeText, AlertStyle style,
    const QString &firstButtonTitle, const std::optional<QString> &secondButtonTitle,
    bool showsSuppressionButton)
{
    alert.setText(messageText);
    alert.setInformativeText(informativeText.value_or(QString()));
    alert.setIcon(iconFor(style));
    QPushButton *first = alert.addButton(firstButtonTitle, QMessageBox::AcceptRole);
    // The return code travels with the button itself, so response needs no separate map from
    // buttons to codes.
    first->setProperty(kReturnProperty, kFirstButtonReturn);
    alert.setDefaultButton(first);
    if (secondButtonTitle) {
        QPushButton *second = alert.addButton(*secondButtonTitle, QMessageBox::RejectRole);
        second->setProperty(kReturnProperty, kSecondButtonReturn);
    }
    // QMessageBox takes ownership of the check box; reading its state afterwards is up to the
    // caller.
    if (showsSuppressionButton)
        alert.setCheckBox(new QCheckBox(QMessageBox::tr("Do not show this message again")));
}

int Alert::response(const QMessageBox &alert)
{
    const QAbstractButton *clicked = alert.clickedButton();
    // A box closed without any button click has no clicked button and gives 0. A button without
    // the property also gives 0, because an invalid QVariant converts to 0.
    return clicked ? clicked->property(kReturnProperty).toInt() : 0;
}

Alert::Description Alert::reviewRequest(std::function<void()> action)
{
    using Table = Lindra::LocalizationTable;
    Description d;
    d.title = localized(QStringLiteral("review_question"), Table::common);
    d.message = localized(QStringLiteral("review_hint"), Table::common);
    d.primary = {localized(QStringLiteral("action_review"), Table::common),
        Description::Button::Role::defaultAction, std::move(action)};
    d.secondary = {localized(QStringLiteral("action_cancel"), Table::common),
        Description::Button::Role::cancel, [] {}};
    return d;
}

std::unique_ptr<QMessageBox> Alert::makeMessageBox(const Description &description)
{
    auto box = std::make_unique<QMessageBox>();
    box->setText(description.title);
    box->setInformativeText(description.message);
    QMessageBox *raw = box.get();
    // Primary is added before secondary. A cancel-role button becomes the escape button and any
    // other becomes the default, so if both buttons share a role the later one wins.
    for (const Description::Button *b : {&description.primary, &description.secondary}) {
        const bool isCancel = b->role == Description::Button::Role::cancel;
        QPushButton *button = box->addButton(
            b->label, isCancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (isCancel)
            box->setEscapeButton(button);
        else
            box->setDefaultButton(button);
        // The action is copied into the lambda, so the Description need not outlive the box. The
        // box is the connection context, so the connection ends when the box is destroyed.
        QObject::connect(button, &QPushButton::clicked, raw, [action = b->action] {
            if (action)
                action();
        });
    }
    return box;
}

} // namespace kestrin
