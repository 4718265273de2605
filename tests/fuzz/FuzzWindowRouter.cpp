// lumaro:// addresses that other programs send through the session bus's Open, parsed as the
// program parses them (QUrl of the text) and routed to a window. An identifier comes back only
// for a claimed window, and the address named it: scheme and host only, or a lone "/" path.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/windows/WindowRouter.h"
#include "platform/Workspace.h"

namespace {

using kestrin::WindowRouter;

const QStringList kClaimed {QStringLiteral("settingsWindow"), QStringLiteral("aboutWindow"),
    QStringLiteral("onboardingWindow")};

} // namespace

LUMARO_FUZZ_TARGET(window_router)
{
    platform::UrlRouter router;
    WindowRouter windows(router, QStringLiteral("lumaro"));
    int opened = 0;
    for (const QString &id : kClaimed)
        windows.claim(id, [&opened] { ++opened; });

    const QString text = QString::fromUtf8(input);
    for (const QUrl &url : {QUrl(text), QUrl(text, QUrl::StrictMode)}) {
        const auto id = windows.identifierFor(url);
        opened = 0;
        FUZZ_CHECK(router.route(url) == id.has_value());
        FUZZ_CHECK(opened == (id ? 1 : 0));
        if (!id)
            continue;
        FUZZ_CHECK_MSG(kClaimed.contains(*id), *id);
        FUZZ_CHECK(url.scheme().compare(QLatin1String("lumaro"), Qt::CaseInsensitive) == 0);
        FUZZ_CHECK_MSG(url.host().compare(*id, Qt::CaseInsensitive) == 0, url.toString());
        FUZZ_CHECK(url.path().isEmpty() || url.path() == QLatin1String("/"));
        FUZZ_CHECK(
            !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty() && url.port() == -1);
        // The address written out again names the same window.
        FUZZ_CHECK_MSG(windows.identifierFor(QUrl(url.toString())) == id, url.toString());
    }
}
