/*
 * Tests ArtworkFetcher, whose fetch() gets the bytes behind a URL asynchronously and hands a
 * callback either the bytes or nothing. The local fetch() helper waits until the callback has run
 * or 15 s have passed. Local files and HTTPS are accepted; anything else, plus FIFOs, folders,
 * missing files and anything over the size cap, is refused with exactly one Error line. HTTPS is
 * served by TlsTestServer, and a test certificate's client configuration lets the fetcher trust
 * it.
 */
#include "Kestrin/monitors/ArtworkFetcher.h"
#include "platform/testing/LogCapture.h"
#include "tests/support/TlsTestServer.h"
#include "tests/support/XTestInput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using kestrin::ArtworkFetcher;
using kestrintest::TestCertificate;
using kestrintest::TlsTestServer;

namespace {

struct Result
{
    bool done = false;
    std::optional<QByteArray> bytes;
};

// If the callback never runs within the wait, done stays false, which the tests check for.
Result fetch(ArtworkFetcher &fetcher, const QUrl &url)
{
    Result r;
    // Passed to fetch() as the callback's context object; it lives on the stack for the whole
    // wait.
    QObject context;
    fetcher.fetch(url, &context, [&](std::optional<QByteArray> bytes) {
        r.done = true;
        r.bytes = std::move(bytes);
    });
    testsupport::waitUntil([&] { return r.done; }, 15000);
    return r;
}

// Encodes a 5 × 5 cyan PNG in memory; the same bytes come out each call, so the fetched file can
// be compared with a fresh encoding.
QByteArray pngBytes()
{
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(Qt::cyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ArtworkFetcher, RefusesWhatIsNoArtworkWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // With no writer, reading this FIFO would block, yet the callback must still arrive within the
    // wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir.filePath(QStringLiteral("large.png"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 11 MiB is past the fetcher's cap, as the HTTPS test also shows.
        ASSERT_TRUE(f.resize(11 * 1024 * 1024)); // sparse: costs no disk
    }
    const QString small = dir.filePath(QStringLiteral("small.png"));
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
    }

    ArtworkFetcher fetcher;
    const QUrl refused[] = {QUrl(QStringLiteral("ftp://example.invalid/a.png")),
        QUrl(QStringLiteral("data:image/png;base64,iVBORw0KGgo=")), QUrl::fromLocalFile(fifo),
        QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(large),
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))),
        QUrl(QStringLiteral("https:///nohost"))};
    for (const QUrl &url : refused) {
        platform::testing::LogCapture log;
        const Result r = fetch(fetcher, url);
        EXPECT_TRUE(r.done) << url.toString().toStdString();
        EXPECT_FALSE(r.bytes) << url.toString().toStdString();
        // Exactly one Error line is expected per refused URL.
        EXPECT_EQ(
            log.messages(QStringLiteral("ArtworkFetcher"), platform::LogLevel::Error).size(), 1)
            << url.toString().toStdString();
    }
    const Result ok = fetch(fetcher, QUrl::fromLocalFile(small));
    EXPECT_EQ(ok.bytes, pngBytes());
}

TEST(ArtworkFetcher, DownloadsOverHttpsWithinItsCap)
{
    const auto &certificate = TestCertificate::shared();
    ASSERT_TRUE(certificate) << "openssl could not make a certificate";
    TlsTestServer server(*certificate);
    ASSERT_TRUE(server.isListening());
    ArtworkFetcher fetcher(certificate->clientConfiguration());

    server.enqueue({"200 OK", pngBytes(), {{"Content-Type", "image/png"}}});
    const Result png = fetch(fetcher, QUrl(server.url(QStringLiteral("/cover.png"))));
    ASSERT_TRUE(png.bytes);
    EXPECT_FALSE(QImage::fromData(*png.bytes).isNull());

    // Past the cap, whether announced or not, nothing is kept.
    const QByteArray huge(11 * 1024 * 1024, 'x');
    // The oversized body is refused both when the server announces its size and when it does not.
    for (const bool announced : {true, false}) {
        server.enqueue({"200 OK", huge, {}, announced});
        platform::testing::LogCapture log;
        const Result r = fetch(fetcher, QUrl(server.url(QStringLiteral("/huge.png"))));
        EXPECT_TRUE(r.done);
        EXPECT_FALSE(r.bytes);
        EXPECT_EQ(
            log.messages(QStringLiteral("ArtworkFetcher"), platform::LogLevel::Error).size(), 1);
    }

    // A redirect to another scheme is not followed.
    server.enqueue({"302 Found", {}, {{"Location", "http://127.0.0.1:1/cover.png"}}});
    const Result redirected = fetch(fetcher, QUrl(server.url(QStringLiteral("/moved.png"))));
    EXPECT_TRUE(redirected.done);
    EXPECT_FALSE(redirected.bytes);
    // Four requests reached the server: the PNG, the two oversized bodies and the redirect.
    EXPECT_EQ(server.requests().size(), 4);
}
