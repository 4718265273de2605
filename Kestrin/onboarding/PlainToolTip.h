#pragma once

#include <QString>
#include <QTextDocument>

namespace kestrin {

// Tooltips guess at markup; a text that looks like it is escaped so it shows as written.
inline QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

} // namespace kestrin
