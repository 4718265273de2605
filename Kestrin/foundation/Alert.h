#pragma once

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrin {

enum class AlertStyle { warning, informational, critical };

// Modal alerts built in one call; running them is the caller's business.
struct Alert
{
    // What the buttons answer when the alert is run: the first button, then the second.
    static constexpr int kFirstButtonReturn = 1000;
    static constexpr int kSecondButtonReturn = 1001;

    // The first button is the default one. Without a second title there is one button; an
    // absent informative text is the empty text. The suppression check box exists only when
    // asked for. T may be any QMessageBox subclass.
    template<typename T = QMessageBox>
    static std::unique_ptr<T> make(const QString &messageText,
        const std::optional<QString> &informativeText, AlertStyle style,
        const QString &firstButtonTitle, const std::optional<QString> &secondButtonTitle,
        bool showsSuppressionButton)
    {
        auto alert = std::make_unique<T>();
        configure(*alert, messageText, informativeText, style, firstButtonTitle, secondButtonTitle,
            showsSuppressionButton);
        return alert;
    }

    // kFirstButtonReturn, kSecondButtonReturn, or 0 when no button of ours was clicked.
    static int response(const QMessageBox &alert);

    // The declarative alert that asks for a store review: texts from the common table.
    struct Description
    {
        struct Button
        {
            enum class Role { defaultAction, cancel };
            QString label;
            Role role;
            std::function<void()> action;
        };
        QString title;
        QString message;
        Button primary;
        Button secondary;
    };
    static Description reviewRequest(std::function<void()> action);
    // A message box showing a description; each button runs its action when clicked.
    static std::unique_ptr<QMessageBox> makeMessageBox(const Description &description);

private:
    static void configure(QMessageBox &alert, const QString &messageText,
        const std::optional<QString> &informativeText, AlertStyle style,
        const QString &firstButtonTitle, const std::optional<QString> &secondButtonTitle,
        bool showsSuppressionButton);
};

} // namespace kestrin
