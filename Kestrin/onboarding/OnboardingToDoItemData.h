#pragma once

#include <QString>
#include <QUuid>

#include <functional>

namespace kestrin {

// One card of the welcome window: a symbol, a headline and a description (both already
// localised by the caller), a tooltip, an optional attention badge and what a click does.
struct OnboardingToDoItemData
{
    OnboardingToDoItemData(QString systemImageName, QString claim, QString text, QString helpText,
        bool showsBadge, std::function<void()> action)
        : id(QUuid::createUuid()), systemImageName(std::move(systemImageName)),
          claim(std::move(claim)), text(std::move(text)), helpText(std::move(helpText)),
          showsBadge(showsBadge), action(std::move(action))
    {
    }

    QUuid id;
    QString systemImageName;
    QString claim;
    QString text;
    QString helpText;
    bool showsBadge;
    std::function<void()> action;
};

} // namespace kestrin
