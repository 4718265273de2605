#include "tests/support/ScopedProcess.h"

#include "tests/support/XTestInput.h"

#include <QFile>

#include <xcb/xcb.h>

namespace testsupport {

ScopedProcess::ScopedProcess(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    m_process.waitForStarted(5000);
}

ScopedProcess::~ScopedProcess()
{
    stop();
}

void ScopedProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool selectionOwned(const char *selection)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    bool owned = false;
    auto atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(selection)), selection), nullptr);
    if (atom) {
        auto owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_NONE;
        free(owner);
        free(atom);
    }
    xcb_disconnect(c);
    return owned;
}

std::unique_ptr<ScopedProcess> startCompositor()
{
    auto p = std::make_unique<ScopedProcess>(QStringLiteral("xcompmgr"), QStringList{});
    if (!waitUntil([] { return selectionOwned("_NET_WM_CM_S0"); }, 5000))
        return nullptr;
    return p;
}

std::unique_ptr<ScopedProcess> startTrayHost(const QStringList &extraArguments)
{
    auto p = std::make_unique<ScopedProcess>(QStringLiteral("trayer"),
        QStringList {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
            QStringLiteral("--height"), QStringLiteral("24")}
            + extraArguments);
    if (!waitUntil([] { return selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5000))
        return nullptr;
    return p;
}

std::unique_ptr<ScopedProcess> startXvfb(const QStringList &arguments, QString *display)
{
    for (int n = 90; n < 140; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            continue;
        const QString name = QStringLiteral(":%1").arg(n);
        auto p = std::make_unique<ScopedProcess>(QStringLiteral("Xvfb"),
                                                 QStringList{name, QStringLiteral("-noreset")} + arguments);
        const bool up = waitUntil([&] {
            xcb_connection_t *c = xcb_connect(name.toLatin1().constData(), nullptr);
            const bool ok = !xcb_connection_has_error(c);
            xcb_disconnect(c);
            return ok;
        }, 5000);
        if (up) {
            *display = name;
            return p;
        }
    }
    return nullptr;
}

} // namespace testsupport
