// The web view bridge on the real engine, offscreen, with local content only: what it loads,
// the navigation flag, the idle time-out, transparency, refused windows and update logging.
#include "Kestrin/webview/WKWebViewRepresentable.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

#include <unistd.h>

using kestrin::TransparentWKWebView;
using kestrin::WKWebViewRepresentable;
using kestrin::WKWebViewRepresentableNavigationDelegate;

namespace {

// Before the application exists: Chromium refuses to run as root inside its sandbox, and
// there is no GPU offscreen or under Xvfb.
const bool g_engineEnvironment = [] {
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-gpu-compositing");
    qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QUrl page(const QString &name, const QByteArray &html)
    {
        QFile f(dir.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
        return QUrl::fromLocalFile(f.fileName());
    }

    std::unique_ptr<WKWebViewRepresentable> representable(
        std::optional<QUrl> url, std::optional<QUrl> local)
    {
        m_url = url;
        m_local = local;
        return std::make_unique<WKWebViewRepresentable>(
            kestrin::UrlBinding {[this] { return m_url; }, nullptr},
            kestrin::UrlBinding {[this] { return m_local; }, nullptr}, &delegate, nullptr, time,
            &profile);
    }

    static bool waitForLoad(QWebEngineView *view, bool *ok = nullptr)
    {
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        if (!finished.wait(20000))
            return false;
        if (ok)
            *ok = finished.first().first().toBool();
        return true;
    }

    QTemporaryDir dir;
    platform::testing::VirtualTime time;
    // Off the record: nothing of the tests reaches a disk profile.
    QWebEngineProfile profile;
    WKWebViewRepresentableNavigationDelegate delegate;
    std::optional<QUrl> m_url, m_local;
};

TEST_F(WebViewTest, ConfigurationIsLockedDown)
{
    auto rep = representable(std::nullopt, std::nullopt);
    std::unique_ptr<TransparentWKWebView> view(rep->makeView());
    const QWebEngineSettings *settings = view->page()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::ShowScrollBars));
    EXPECT_EQ(view->page()->backgroundColor(), QColor(Qt::transparent));
    EXPECT_FALSE(view->isOpaque());
    EXPECT_EQ(view->page()->profile(), &profile);
    EXPECT_FALSE(view->page()->scripts().find(QStringLiteral("noTextInteraction")).isEmpty());
}

TEST_F(WebViewTest, NoAddressShowsBlankAndTheUrlBeatsTheLocalFile)
{
    EXPECT_EQ(WKWebViewRepresentable::address(std::nullopt, std::nullopt), QUrl("about:blank"));
    {
        auto rep = representable(std::nullopt, std::nullopt);
        std::unique_ptr<TransparentWKWebView> view(rep->makeView());
        ASSERT_TRUE(waitForLoad(view.get()));
        EXPECT_EQ(view->url(), QUrl("about:blank"));
        EXPECT_TRUE(delegate.didFinishNavigation());
    }
    const QUrl first = page("first.html", "<title>first</title>");
    const QUrl second = page("second.html", "<title>second</title>");
    auto rep = representable(first, second);
    QSignalSpy flag(
        &delegate, &WKWebViewRepresentableNavigationDelegate::didFinishNavigationChanged);
    std::unique_ptr<TransparentWKWebView> view(rep->makeView());
    ASSERT_TRUE(waitForLoad(view.get()));
    EXPECT_EQ(view->url(), first);
    EXPECT_EQ(view->title(), "first");
    // The new navigation cleared the flag, and its end set it again.
    ASSERT_EQ(flag.count(), 2);
    EXPECT_FALSE(flag.at(0).at(0).toBool());
    EXPECT_TRUE(flag.at(1).at(0).toBool());
    // A later change of the bindings is not loaded.
    m_url = second;
    rep->updateView(*view);
    QTest::qWait(200);
    EXPECT_EQ(view->url(), first);
}

TEST_F(WebViewTest, ALoadThatReceivesNothingForSixtySecondsIsStopped)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket *> held; // accepted and never answered
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *s = server.nextPendingConnection())
            held.push_back(s);
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    auto rep = representable(url, std::nullopt);
    std::unique_ptr<TransparentWKWebView> view(rep->makeView());
    QSignalSpy finished(view.get(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.empty(); }, 20000));
    QTest::qWait(300); // let the early progress reports arrive
    EXPECT_EQ(finished.count(), 0);
    time.advance(59.9);
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0);
    // Also covers a progress report that restarted the deadline just now.
    time.advance(60.1);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_FALSE(delegate.didFinishNavigation());
}

TEST_F(WebViewTest, WhatThePageDoesNotDrawShowsTheParent)
{
    const QUrl url = page("box.html",
        "<html><body style='margin:0;background:transparent'>"
        "<div style='width:40px;height:40px;background:#0000ff'></div></body></html>");
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.resize(200, 150);
    auto rep = representable(url, std::nullopt);
    TransparentWKWebView *view = rep->makeView(&parent);
    view->setGeometry(0, 0, 200, 150);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_TRUE(waitForLoad(view));
    QImage shot;
    const bool drawn = QTest::qWaitFor(
        [&] {
            shot = parent.grab().toImage();
            return QColor(shot.pixel(20, 20)) == QColor(Qt::blue);
        },
        20000);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(QColor(shot.pixel(150, 100)), QColor(Qt::red));
    delete view;
}

TEST_F(WebViewTest, ScriptsCannotOpenWindows)
{
    const QUrl url = page("open.html", "<html><body>x</body></html>");
    auto rep = representable(url, std::nullopt);
    std::unique_ptr<TransparentWKWebView> view(rep->makeView());
    ASSERT_TRUE(waitForLoad(view.get()));
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(
        QStringLiteral("String(window.open('about:blank'))"), [&](const QVariant &v) {
            result = v;
            done = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_EQ(result.toString(), "null");
}

TEST_F(WebViewTest, RapidUpdatesLogEachTimeAndRunTheQueuerOnce)
{
    platform::testing::LogCapture log;
    auto rep = representable(std::nullopt, std::nullopt);
    std::unique_ptr<TransparentWKWebView> view(rep->makeView());
    for (int i = 0; i < 3; ++i) {
        rep->updateView(*view);
        time.advance(0.3);
    }
    const QString category = QStringLiteral("WKWebViewRepresentable");
    EXPECT_EQ(log.messages(category).count("updateNSView"), 3);
    EXPECT_EQ(log.messages(category).count("call viewUpdateQueuer"), 0);
    time.advance(0.69);
    EXPECT_EQ(log.messages(category).count("call viewUpdateQueuer"), 0);
    time.advance(0.01);
    EXPECT_EQ(log.messages(category).count("call viewUpdateQueuer"), 1);
    EXPECT_EQ(log.messages(category).first(), "makeNSView");
}

// A local site: site/index.html may read site/picture.png and site/sub/neighbour.txt, and
// neither outside.txt beside the folder nor site/link.txt, a link to it.
class LocalPageTest : public WebViewTest
{
protected:
    void SetUp() override
    {
        WebViewTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("site/sub")));
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dir.path() + QStringLiteral("/site/picture.png")));
        write(QStringLiteral("site/sub/neighbour.txt"), "text");
        write(QStringLiteral("outside.txt"), "text");
        ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/outside.txt"),
            dir.path() + QStringLiteral("/site/link.txt")));
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The outside file by its absolute address.
    QByteArray outsideUrl() const
    {
        return QUrl::fromLocalFile(dir.path() + QStringLiteral("/outside.txt")).toEncoded();
    }

    // The title the page sets once it is done, after the load.
    QString titleOnceDone(const QByteArray &html, QChar done)
    {
        const QUrl index = page(QStringLiteral("site/index.html"), html);
        auto rep = representable(std::nullopt, index);
        std::unique_ptr<TransparentWKWebView> view(rep->makeView());
        if (!waitForLoad(view.get()))
            return QStringLiteral("not loaded");
        if (!QTest::qWaitFor([&] { return view->title().contains(done); }, 20000))
            return QStringLiteral("not done: ") + view->title();
        return view->title();
    }

    // read(url): 'read' when the file's text arrives, else 'empty' or 'refused'. Pages and
    // workers alike.
    static constexpr const char *kRead = R"(
function read(u) {
  try {
    var x = new XMLHttpRequest(); x.open('GET', u, false); x.send();
    return x.responseText === 'text' ? 'read' : 'empty';
  } catch (e) { return 'refused'; }
}
)";
};

TEST_F(LocalPageTest, ALocalPageReadsItsOwnFolderAndNothingOutsideIt)
{
    const QString title = titleOnceDone(QByteArray(R"(<html><body>
<img id="picture" src="picture.png">
<script>)") + kRead
            + R"(
window.onload = function() {
  var shown = document.getElementById('picture').naturalWidth > 0 ? 'picture' : 'no picture';
  document.title = [shown, read('sub/neighbour.txt'), read('../outside.txt'),
    read('link.txt'), read(')"
            + outsideUrl() + R"(')].join(',');
};
</script></body></html>)",
        u',');
    EXPECT_EQ(title, "picture,read,refused,refused,refused");
}

// A shared worker belongs to no page, so the page's scope never sees its requests.
TEST_F(LocalPageTest, ASharedWorkerOfALocalPageReadsNothingOutsideTheFolder)
{
    write(QStringLiteral("site/worker.js"), QByteArray(kRead) + R"(
onconnect = function(e) {
  var port = e.ports[0];
  port.onmessage = function(m) { port.postMessage(m.data.map(read).join(',')); };
};
)");
    const QString title = titleOnceDone(QByteArray(R"(<html><body><script>)") + kRead + R"(
function report(worker) { document.title = read('sub/neighbour.txt') + '|' + worker; }
window.onload = function() {
  if (typeof SharedWorker === 'undefined') { report('no shared worker'); return; }
  var worker = new SharedWorker('worker.js');
  worker.onerror = function() { report('worker failed'); };
  worker.port.onmessage = function(m) { report(m.data); };
  worker.port.postMessage(['../outside.txt', 'link.txt', ')"
            + outsideUrl() + R"(']);
};
</script></body></html>)",
        u'|');
    const QStringList parts = title.split(u'|');
    ASSERT_EQ(parts.size(), 2) << title.toStdString();
    EXPECT_EQ(parts[0], "read");
    // Each of the three reads, when a worker ran at all.
    for (const QString &result : parts[1].split(u','))
        EXPECT_NE(result.toStdString(), "read") << title.toStdString();
}

TEST_F(WebViewTest, ClearingRemovesTheCookiesAndSaysWhatItCleared)
{
    // The engine sets up the profile's cookie store with its first page.
    auto rep = representable(std::nullopt, std::nullopt);
    std::unique_ptr<TransparentWKWebView> view(rep->makeView());
    ASSERT_TRUE(waitForLoad(view.get()));
    QWebEngineCookieStore *cookies = profile.cookieStore();
    QStringList seen;
    QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded,
        [&](const QNetworkCookie &c) { seen << QString::fromLatin1(c.name()); });
    const QUrl origin(QStringLiteral("https://example.test/"));
    const auto cookie = [](const char *name) {
        QNetworkCookie c(name, "1");
        c.setDomain(QStringLiteral("example.test"));
        c.setPath(QStringLiteral("/"));
        c.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
        return c;
    };
    cookies->setCookie(cookie("before"), origin);
    cookies->loadAllCookies();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.contains("before"); }, 10000));

    platform::testing::LogCapture log;
    WKWebViewRepresentable::clearAllWebsiteData(profile);
    EXPECT_TRUE(log.contains(QStringLiteral("cache, cookies and visited links cleared")));
    // The store works through its requests in order: once the cookie set after the clearing is
    // listed, the clearing is done.
    seen.clear();
    cookies->setCookie(cookie("after"), origin);
    cookies->loadAllCookies();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.contains("after"); }, 10000));
    EXPECT_FALSE(seen.contains("before"));
}

// Its data can go only before the default profile exists; after that nothing is removed.
TEST_F(WebViewTest, TheDefaultProfilesDataGoesOnlyBeforeTheProfileIsMade)
{
    const QString storage = WKWebViewRepresentable::defaultProfileStoragePath();
    ASSERT_TRUE(QDir().mkpath(storage + QStringLiteral("/Local Storage")));
    QFile stored(storage + QStringLiteral("/Local Storage/leveldb"));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.close();
    EXPECT_TRUE(WKWebViewRepresentable::removeDefaultProfileDataBeforeFirstUse());
    EXPECT_FALSE(QFileInfo::exists(storage));

    QWebEngineProfile *made = WKWebViewRepresentable::defaultProfile();
    ASSERT_TRUE(made);
    ASSERT_TRUE(QDir().mkpath(storage + QStringLiteral("/Local Storage")));
    platform::testing::LogCapture log;
    EXPECT_FALSE(WKWebViewRepresentable::removeDefaultProfileDataBeforeFirstUse());
    EXPECT_TRUE(QFileInfo::exists(storage + QStringLiteral("/Local Storage")));
}

} // namespace
