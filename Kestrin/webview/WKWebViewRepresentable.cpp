#include "Kestrin/webview/WKWebViewRepresentable.h"

#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace kestrin {

namespace {

const char *const kNoTextSelectionScript = R"(
(function() {
  var style = document.createElement('style');
  style.textContent = '* { -webkit-user-select: none !important; user-select: none !important; }';
  (document.head || document.documentElement).appendChild(style);
})();
)";

// Restarts a 60-second deadline on each sign of progress and stops the load when it passes;
// gone once the load ends.
class LoadWatchdog final : public QObject
{
public:
    LoadWatchdog(QWebEngineView *view, platform::Scheduler &scheduler)
        : QObject(view), m_view(view), m_scheduler(scheduler)
    {
        connect(view, &QWebEngineView::loadStarted, this, &LoadWatchdog::arm);
        connect(view, &QWebEngineView::loadProgress, this, &LoadWatchdog::arm);
        connect(view, &QWebEngineView::loadFinished, this, &LoadWatchdog::disarm);
    }
    ~LoadWatchdog() override { disarm(); }

    void arm()
    {
        disarm();
        m_task = m_scheduler.after(WKWebViewRepresentable::kLoadTimeout, this, [this] {
            m_task = 0;
            if (m_view)
                m_view->page()->triggerAction(QWebEnginePage::Stop);
        });
    }
    void disarm()
    {
        m_scheduler.cancel(m_task);
        m_task = 0;
    }

private:
    QPointer<QWebEngineView> m_view;
    platform::Scheduler &m_scheduler;
    platform::TaskId m_task = 0;
};

QWebEngineProfile *g_defaultProfile = nullptr;

constexpr char kEngineFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// Shared workers belong to no page, so no page's LocalFileScope sees what they fetch, and a
// profile's interceptor does not either: a local page could read any file through one. The
// engine reads its flags once, when its first profile is made; they are set as the application
// is made, before anything can make a profile, and after the flags the user or the program gave.
void turnOffSharedWorkers()
{
    QByteArray flags = qgetenv(kEngineFlagsVariable);
    if (!flags.isEmpty())
        flags += ' ';
    qputenv(kEngineFlagsVariable, flags + WKWebViewRepresentable::kSharedWorkersOffFlag);
}
Q_COREAPP_STARTUP_FUNCTION(turnOffSharedWorkers)

// A local page may read files in its own folder and below it, and no others: the engine would
// otherwise let any file: page read every file the user can. Paths are compared canonically, so
// neither "..", nor a link out of the folder, nor a second spelling gets past. A page that is not
// a local file reads no files at all.
class LocalFileScope final : public QWebEngineUrlRequestInterceptor
{
public:
    LocalFileScope(const QUrl &page, QObject *parent) : QWebEngineUrlRequestInterceptor(parent)
    {
        if (page.isLocalFile())
            m_folder = QFileInfo(page.toLocalFile()).canonicalPath();
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (!url.isLocalFile())
            return;
        if (!allows(url.toLocalFile()))
            info.block(true);
    }

private:
    bool allows(const QString &path) const
    {
        if (m_folder.isEmpty())
            return false;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty())
            return false;
        const QString root
            = m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
        return canonical == m_folder || canonical.startsWith(root);
    }

    QString m_folder; // canonical; empty: no local files
};

} // namespace

void WKWebViewRepresentableNavigationDelegate::set(bool value)
{
    if (m_didFinishNavigation == value)
        return;
    m_didFinishNavigation = value;
    emit didFinishNavigationChanged(value);
}

LockedDownWebPage::LockedDownWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    setBackgroundColor(Qt::transparent);
}

QWebEnginePage *LockedDownWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

TransparentWKWebView::TransparentWKWebView(QWebEngineProfile *profile, QWidget *parent)
    : QWebEngineView(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent"));
    setPage(new LockedDownWebPage(profile, this));
}

const platform::Logger &WKWebViewRepresentable::logger()
{
    static const platform::Logger log(QStringLiteral("WKWebViewRepresentable"));
    return log;
}

QString WKWebViewRepresentable::defaultProfileStoragePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/lumaro/webview");
}

QString WKWebViewRepresentable::defaultProfileCachePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/lumaro/webview");
}

QWebEngineProfile *WKWebViewRepresentable::defaultProfile()
{
    // Qt's own default profile keeps nothing on disk; the views' store persists like the
    // platform's default store does.
    if (!g_defaultProfile) {
        g_defaultProfile = new QWebEngineProfile(QStringLiteral("default"));
        g_defaultProfile->setPersistentStoragePath(defaultProfileStoragePath());
        g_defaultProfile->setCachePath(defaultProfileCachePath());
    }
    return g_defaultProfile;
}

bool WKWebViewRepresentable::removeDefaultProfileDataBeforeFirstUse()
{
    if (g_defaultProfile) {
        logger().error("Website data cannot be removed while the profile is in use");
        return false;
    }
    bool removed = true;
    for (const QString &path : {defaultProfileStoragePath(), defaultProfileCachePath()}) {
        QDir dir(path);
        if (dir.exists() && !dir.removeRecursively())
            removed = false;
    }
    if (removed)
        logger().debug("website data removed");
    else
        logger().error("website data could not be removed");
    return removed;
}

WKWebViewRepresentable::WKWebViewRepresentable(UrlBinding url, UrlBinding localFileURL,
    WKWebViewRepresentableNavigationDelegate *navigationDelegate,
    WKWebViewRepresentableUIDelegate *uiDelegate, platform::Scheduler &scheduler,
    QWebEngineProfile *websiteDataStore)
    : m_url(std::move(url)), m_localFileURL(std::move(localFileURL)),
      m_navigationDelegate(navigationDelegate), m_uiDelegate(uiDelegate), m_scheduler(scheduler),
      m_context(std::make_unique<QObject>())
{
    m_viewUpdateQueuer = std::make_unique<Queuer>(&scheduler, kUpdateDelay, m_context.get());
    m_configuration.profile = websiteDataStore ? websiteDataStore : defaultProfile();
}

WKWebViewRepresentable::~WKWebViewRepresentable() = default;

std::optional<QUrl> WKWebViewRepresentable::address(
    const std::optional<QUrl> &url, const std::optional<QUrl> &localFileURL)
{
    QUrl chosen;
    if (url)
        chosen = *url;
    else if (localFileURL)
        chosen = *localFileURL;
    else
        chosen = QUrl(QStringLiteral("about:blank"));
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

TransparentWKWebView *WKWebViewRepresentable::makeView(QWidget *parent)
{
    logger().debug("makeNSView");
    auto *view = new TransparentWKWebView(m_configuration.profile, parent);
    view->setUIDelegate(m_uiDelegate);

    QWebEngineSettings *settings = view->page()->settings();
    settings->setAttribute(
        QWebEngineSettings::JavascriptCanOpenWindows, m_configuration.javascriptCanOpenWindows);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, m_configuration.showScrollBars);
    if (!m_configuration.textInteractionEnabled) {
        QWebEngineScript script;
        script.setName(QStringLiteral("noTextInteraction"));
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(true);
        script.setSourceCode(QString::fromLatin1(kNoTextSelectionScript));
        view->page()->scripts().insert(script);
    }

    if (m_navigationDelegate) {
        QPointer<WKWebViewRepresentableNavigationDelegate> delegate = m_navigationDelegate;
        QObject::connect(view, &QWebEngineView::loadStarted, delegate, [delegate] {
            if (delegate)
                delegate->didCommit();
        });
        QObject::connect(view, &QWebEngineView::loadFinished, delegate, [delegate](bool ok) {
            if (delegate && ok)
                delegate->didFinish();
        });
    }
    new LoadWatchdog(view, m_scheduler);

    const std::optional<QUrl> url = m_url.get ? m_url.get() : std::nullopt;
    const std::optional<QUrl> local = m_localFileURL.get ? m_localFileURL.get() : std::nullopt;
    const std::optional<QUrl> chosen = address(url, local);
    view->page()->setUrlRequestInterceptor(
        new LocalFileScope(chosen.value_or(QUrl()), view->page()));
    if (chosen)
        view->load(*chosen);
    else
        view->setHtml(QStringLiteral("about:blank"));
    return view;
}

void WKWebViewRepresentable::updateView(TransparentWKWebView &)
{
    logger().debug("updateNSView");
    m_viewUpdateQueuer->enqueue([] { logger().debug("call viewUpdateQueuer"); });
}

void WKWebViewRepresentable::clearAllWebsiteData(QWebEngineProfile &profile)
{
    profile.clearHttpCache();
    profile.clearAllVisitedLinks();
    if (QWebEngineCookieStore *cookies = profile.cookieStore())
        cookies->deleteAllCookies();
    // Qt reports no end of the clearing; it has been issued. Only what was cleared is named:
    // local storage and the like stay while the profile exists.
    logger().debug("cache, cookies and visited links cleared");
}

} // namespace kestrin
