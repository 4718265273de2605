/*
 * Runs xmodmap on a given display with one "-e" per expression, forwarding its output. It returns
 * true only when xmodmap exits normally with code 0 within 10 s.
 */
#include "tests/support/Xmodmap.h"

#include <QProcess>

namespace testsupport {

bool xmodmap(const QString &display, const QStringList &expressions)
{
    QStringList arguments {QStringLiteral("-display"), display};
    for (const QString &expression : expressions)
        arguments << QStringLiteral("-e") << expression;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("xmodmap"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace testsupport
