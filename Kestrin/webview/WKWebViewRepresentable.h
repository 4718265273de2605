#pragma once

#include "Kestrin/foundation/Queuer.h"
#include "platform/Logger.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineProfile;

namespace platform {
class Scheduler;
}

namespace kestrin {

// Publishes whether the last navigation finished: false when one starts, true when it finishes
// successfully; a failed one leaves it as it was.
class WKWebViewRepresentableNavigationDelegate final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool didFinishNavigation READ didFinishNavigation NOTIFY didFinishNavigationChanged)
public:
    using QObject::QObject;

    bool didFinishNavigation() const { return m_didFinishNavigation; }
    void didCommit() { set(false); }
    void didFinish() { set(true); }

signals:
    void didFinishNavigationChanged(bool didFinishNavigation);

private:
    void set(bool value);
    bool m_didFinishNavigation = false;
};

// Given to the web view as its user-interface delegate; it handles nothing itself.
class WKWebViewRepresentableUIDelegate final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// A page that never opens another window, whatever a script or a link asks.
class LockedDownWebPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit LockedDownWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
};

// A web view whose page background is transparent, so whatever lies behind the view shows where
// the page draws nothing.
class TransparentWKWebView final : public QWebEngineView
{
    Q_OBJECT
public:
    explicit TransparentWKWebView(QWebEngineProfile *profile, QWidget *parent = nullptr);

    bool isOpaque() const { return false; }
    WKWebViewRepresentableUIDelegate *uiDelegate() const { return m_uiDelegate; }
    void setUIDelegate(WKWebViewRepresentableUIDelegate *delegate) { m_uiDelegate = delegate; }

private:
    QPointer<WKWebViewRepresentableUIDelegate> m_uiDelegate;
};

// An optional URL a view does not own.
struct UrlBinding
{
    std::function<std::optional<QUrl>()> get;
    std::function<void(const std::optional<QUrl> &)> set;
};

// Shows a web page or a local file on a transparent, locked-down web view: no windows from
// scripts, no scroll bars, no text selection. The address is loaded once, when the view is made;
// a load that receives nothing for 60 seconds is stopped. A local page reads files only in its
// own folder and below it; to that end shared workers are off in the whole process, for every
// page of the engine (see kSharedWorkersOffFlag). Hosts that have sent Strict-Transport-Security
// are upgraded to HTTPS, and with the default profile remembered across runs; the engine carries no
// preload list, so a host never visited over HTTPS is not upgraded.
class WKWebViewRepresentable
{
public:
    static constexpr double kLoadTimeout = 60;
    static constexpr double kUpdateDelay = 1;
    // Added to the engine's flags (QTWEBENGINE_CHROMIUM_FLAGS) when the application is made,
    // after those already given.
    static constexpr const char *kSharedWorkersOffFlag = "--disable-blink-features=SharedWorker";

    // The locked-down settings, made once by the initialiser.
    struct Configuration
    {
        QWebEngineProfile *profile = nullptr;
        bool javascriptCanOpenWindows = false;
        bool showScrollBars = false;
        bool textInteractionEnabled = false;
    };

    // Without a profile the views use one persistent profile of our own (data under the XDG data
    // folder), made on first use.
    WKWebViewRepresentable(UrlBinding url, UrlBinding localFileURL,
        WKWebViewRepresentableNavigationDelegate *navigationDelegate,
        WKWebViewRepresentableUIDelegate *uiDelegate, platform::Scheduler &scheduler,
        QWebEngineProfile *websiteDataStore = nullptr);
    ~WKWebViewRepresentable();
    WKWebViewRepresentable(const WKWebViewRepresentable &) = delete;
    WKWebViewRepresentable &operator=(const WKWebViewRepresentable &) = delete;

    const Configuration &configuration() const { return m_configuration; }

    TransparentWKWebView *makeView(QWidget *parent = nullptr);
    // Later changes of the bindings are not loaded; updates only feed the queuer.
    void updateView(TransparentWKWebView &view);

    // `url`, else `localFileURL`, else about:blank; empty when none of them is a valid URL.
    static std::optional<QUrl> address(
        const std::optional<QUrl> &url, const std::optional<QUrl> &localFileURL);
    static QWebEngineProfile *defaultProfile();
    // Removes the HTTP cache, cookies and visited links of `profile`. Local storage, IndexedDB
    // and the remembered HTTPS hosts stay: the engine keeps their databases open for as long as
    // the profile exists, so they can only go before it is made (below).
    static void clearAllWebsiteData(QWebEngineProfile &profile);
    // Deletes everything the default profile keeps on disk (all website data, the cache and the
    // remembered HTTPS hosts). Only before that profile is first made: false, and nothing
    // removed, once it exists or when the removal fails.
    static bool removeDefaultProfileDataBeforeFirstUse();
    // The folders the default profile keeps its data and its cache in.
    static QString defaultProfileStoragePath();
    static QString defaultProfileCachePath();

    static const platform::Logger &logger();

private:
    UrlBinding m_url;
    UrlBinding m_localFileURL;
    QPointer<WKWebViewRepresentableNavigationDelegate> m_navigationDelegate;
    QPointer<WKWebViewRepresentableUIDelegate> m_uiDelegate;
    platform::Scheduler &m_scheduler;
    Configuration m_configuration;
    std::unique_ptr<QObject> m_context; // what pending queuer work runs against
    std::unique_ptr<Queuer> m_viewUpdateQueuer;
};

} // namespace kestrin
