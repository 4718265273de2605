#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace kestrin {

// Puts a count badge on a view only when there is something to count: 0 leaves the view bare,
// any other count shows as text.
class SmartBadge
{
public:
    explicit SmartBadge(std::int64_t count);

    // Empty for 0; the number's plain text otherwise ("2000", "-5").
    const QString &formattedCount() const { return m_formattedCount; }

    // Shows the badge as a pill at the trailing edge of `content`, replacing one a badge put
    // there before, or removes it when the text is empty.
    void apply(QWidget *content) const;
    // The badge `apply` put on `content`, if any.
    static QLabel *badge(const QWidget *content);

private:
    QString m_formattedCount;
};

} // namespace kestrin
