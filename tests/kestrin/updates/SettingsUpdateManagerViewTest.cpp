// The update pane, offscreen: what the card shows for each state of the manager, the download
// button, the alert after a manual check and the last-check date.
#include "tests/support/ContactSheetFolder.h"
#include "tests/support/TlsTestServer.h"

#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/StringUtilities.h"
#include "Kestrin/updates/ElidingLabel.h"
#include "Kestrin/updates/SettingsUpdateManagerView.h"
#include "Kestrin/windows/ContentBox.h"

#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/testing/RecordingWorkspace.h"
#include "platform/testing/VirtualTime.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <unicode/datefmt.h>
#include <unicode/locid.h>

#include <gtest/gtest.h>

using kestrin::AppUpdate;
using kestrin::SettingsUpdateManagerView;
using kestrin::UpdateManager;
using CardState = SettingsUpdateManagerView::CardState;
using Case = UpdateManager::UpdateRequestResult::Case;
using Table = kestrin::Lindra::LocalizationTable;

namespace {

// The identifier the manager is made for and that stored updates carry.
const QString kApp = QStringLiteral("app.lumaro.Lumaro");

// Looks up a localization key in the given table, which defaults to the updater table, so
// expectations use the same strings as the view.
QString text(const char *key, Table table = Table::updater)
{
    return kestrin::localized(QString::fromLatin1(key), table);
}

// Each test builds a fresh manager and view through makeView, so they read whatever the test has
// stored in defaults beforehand.
struct SettingsUpdateManagerViewTest : ::testing::Test
{
    void SetUp() override
    {
        // A fixed locale makes localized text and formatted dates predictable; TearDown restores
        // the C locale so other tests are not affected.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // Matches the build number 57 that makeView passes to the manager.
        bundle.buildNumber = QStringLiteral("57");
        // Every manual check here stops before sending, unless a test points it at a server.
        defaults.set(QString::fromLatin1(UpdateManager::kApiUrlKey), QStringLiteral("http://x"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Writes only the values given and removes nothing, so callers that need an absent value must
    // remove the key first, as the loops below do.
    void store(std::optional<AppUpdate> update, std::optional<QDateTime> lastCheck)
    {
        if (update) {
            defaults.set(
                QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey), update->encoded());
        }
        if (lastCheck)
            defaults.set(QString::fromLatin1(UpdateManager::kLastUpdateCheckKey), *lastCheck);
    }

    // The manager is made here, at view creation, so it loads the stored update and check date
    // that the test wrote before the call.
    std::unique_ptr<SettingsUpdateManagerView> makeView(
        std::optional<QSslConfiguration> ssl = std::nullopt)
    {
        manager = std::make_unique<UpdateManager>(kApp, 57, defaults, time, bundle, ssl);
        auto view = std::make_unique<SettingsUpdateManagerView>(
            *manager, workspace, QStringLiteral("1.4.2"), QStringLiteral("57"));
        // Alerts are collected instead of shown, so the tests can read them after a click.
        view->setAlertPresenter([this](const SettingsUpdateManagerView::ResultAlert &alert) {
            alerts.push_back(alert);
        });
        // Width 480 with the height the view asks for; processing events lets layout and
        // visibility settle before anything is checked.
        view->resize(480, view->sizeHint().height());
        view->show();
        QApplication::processEvents();
        return view;
    }

    // Build 60 is newer than the running 57, so a stored update made here counts as available.
    static AppUpdate update(
        const QString &version, const QString &url = QStringLiteral("https://lumaro.app/download"))
    {
        return AppUpdate {kApp, version, 60, url};
    }

    platform::testing::VirtualTime time;
    platform::UserDefaults defaults;
    platform::BundleInfo bundle;
    platform::testing::RecordingWorkspace workspace;
    // Replaced at each makeView, so the view made by an earlier call must already be gone; the
    // loops keep each view inside its own iteration for that reason.
    std::unique_ptr<UpdateManager> manager;
    // Filled in by the presenter set in makeView, in the order alerts arrive.
    std::vector<SettingsUpdateManagerView::ResultAlert> alerts;
};

} // namespace

// One row per state: with nothing stored the card reads never checked, with only a check date up
// to date, and with a stored update available, with or without a date.
TEST_F(SettingsUpdateManagerViewTest, CardFollowsTheManagersThreeStates)
{
    struct Row
    {
        const char *name;
        std::optional<AppUpdate> update;
        std::optional<QDateTime> lastCheck;
        CardState state;
        double saturation;
        QString title;
        QString version;
        bool lastCheckedShown;
    } rows[] = {
        {"never checked", {}, {}, CardState::neverChecked, 1.0, {}, {}, false},
        {"up to date", {}, QDateTime(QDate(2026, 1, 2), QTime(8, 30), Qt::UTC), CardState::upToDate,
            1.0, text("you_are_up_to_date"),
            text("version", Table::common) + QChar(0x00A0) + QStringLiteral("1.4.2 (57)"), true},
        {"update", update(QStringLiteral("2.0")),
            QDateTime(QDate(2026, 1, 2), QTime(8, 30), Qt::UTC), CardState::updateAvailable, 0.25,
            text("a_new_update_is_available"),
            text("version", Table::common) + QChar(0x00A0) + QStringLiteral("2.0 ")
                + text("is_now_available"),
            true},
        {"update without date", update(QStringLiteral("2.0")), {}, CardState::updateAvailable, 0.25,
            text("a_new_update_is_available"),
            text("version", Table::common) + QChar(0x00A0) + QStringLiteral("2.0 ")
                + text("is_now_available"),
            false},
    };
    // Both keys are removed first, so each row starts from its own stored values alone.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        defaults.remove(QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey));
        defaults.remove(QString::fromLatin1(UpdateManager::kLastUpdateCheckKey));
        store(row.update, row.lastCheck);
        auto view = makeView();
        EXPECT_EQ(view->currentCardState(), row.state);
        // The icon is drawn at a saturation of 0.25 when an update is available and at full colour
        // otherwise.
        EXPECT_DOUBLE_EQ(view->iconSaturation(), row.saturation);
        // The card keeps the same height in every state.
        EXPECT_EQ(view->card()->height(), SettingsUpdateManagerView::kCardHeight);
        const bool never = row.state == CardState::neverChecked;
        // The never-checked label is found by its object name, since the view gives no accessor
        // for it.
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("neverChecked"))->isVisible(), never);
        EXPECT_EQ(view->titleLabel()->isVisible(), !never);
        EXPECT_EQ(view->downloadButton()->isVisible(), row.state == CardState::updateAvailable);
        EXPECT_EQ(view->lastCheckedLabel()->isVisible(), row.lastCheckedShown);
        if (!never) {
            EXPECT_EQ(view->titleLabel()->text(), row.title);
            EXPECT_EQ(view->versionLabel()->text(), row.version);
        }
        if (row.lastCheckedShown) {
            // The label is "last checked", a colon and space, then the same date text that
            // lastCheckedDateText produces.
            EXPECT_EQ(view->lastCheckedLabel()->text(),
                text("last_checked") + QStringLiteral(": ")
                    + SettingsUpdateManagerView::lastCheckedDateText(*row.lastCheck));
        }
        // Everything the card shows lies inside it.
        for (QWidget *w : {view->iconView(), view->titleLabel()->parentWidget()}) {
            // Maps the widget's origin into card coordinates and checks that its whole rectangle
            // lies inside the card's own.
            const QRect inCard(w->mapTo(view->card(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(view->card()->rect().contains(inCard)) << w->objectName().toStdString();
        }
    }
}

TEST_F(SettingsUpdateManagerViewTest, ServerTextIsShownLiterallyAndElided)
{
    // A version with markup in it and 200 more characters, too wide for the card.
    store(update(QStringLiteral("<b>2</b>") + QString(200, QLatin1Char('x'))), std::nullopt);
    auto view = makeView();
    const kestrin::ElidingLabel *version = view->versionLabel();
    EXPECT_TRUE(version->text().contains(QStringLiteral("<b>2</b>")));
    // The markup is shown as literal characters, not rendered as rich text.
    EXPECT_TRUE(version->displayedText().contains(QStringLiteral("<b>2</b>")));
    // The shown text is cut with a single-character ellipsis (U+2026).
    EXPECT_TRUE(version->displayedText().endsWith(QChar(0x2026)));
    // The label's right edge, mapped into the card, must not pass the card's width.
    EXPECT_LE(version->mapTo(view->card(), QPoint(version->width(), 0)).x(), view->card()->width());
}

TEST_F(SettingsUpdateManagerViewTest, AHugeVersionIsCutBeforeItIsLaidOut)
{
    // A version a million digits long, which must be cut before the label has to measure it.
    store(update(QStringLiteral("9.") + QString(1'000'000, QLatin1Char('9'))), std::nullopt);
    auto view = makeView();
    const kestrin::ElidingLabel *version = view->versionLabel();
    ASSERT_TRUE(version->isVisible());
    EXPECT_TRUE(version->text().contains(QStringLiteral("9.99")));
    // The text set on the label is kept under kMaxServerTextLength plus a margin for the
    // surrounding words.
    EXPECT_LT(version->text().size(), SettingsUpdateManagerView::kMaxServerTextLength + 64);
    EXPECT_TRUE(version->displayedText().endsWith(QChar(0x2026)));
}

// Only http and https addresses are handed to the workspace; other schemes, unparsable text and
// the empty string open nothing.
TEST_F(SettingsUpdateManagerViewTest, DownloadOpensOnlyWebAddresses)
{
    struct Row
    {
        const char *url;
        bool opened;
    } rows[] = {
        {"https://lumaro.app/download", true},
        {"http://lumaro.app/download", true},
        {"file:///etc/passwd", false},
        {"lumaro://settingsWindow", false},
        {"javascript:alert(1)", false},
        {"not an address at all", false},
        {"", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.url);
        // The record is cleared so each row sees only what its own click opened.
        workspace.opened.clear();
        store(update(QStringLiteral("2.0"), QString::fromUtf8(row.url)), std::nullopt);
        auto view = makeView();
        // A real click on the button, which passes through the button's signal into the view.
        QTest::mouseClick(view->downloadButton(), Qt::LeftButton);
        if (row.opened)
            EXPECT_EQ(workspace.opened, QList<QUrl> {QUrl(QString::fromUtf8(row.url))});
        else
            EXPECT_TRUE(workspace.opened.isEmpty());
    }
}

// Up-to-date and update-available are informational; every failure case is a warning with the
// generic network message, and its second text is the error description when the result carries
// one and empty otherwise.
TEST_F(SettingsUpdateManagerViewTest, AlertTableForEveryResult)
{
    using Style = kestrin::AlertStyle;
    const QString failed = text("error_message_generic_network_error", Table::common);
    struct Row
    {
        UpdateManager::UpdateRequestResult result;
        SettingsUpdateManagerView::ResultAlert alert;
    } rows[] = {
        {{Case::UpdateAvailable, {}},
            {text("a_new_update_is_available"), {}, Style::informational}},
        {{Case::AppIsUpToDate, {}}, {text("you_are_up_to_date"), {}, Style::informational}},
        {{Case::InvalidAPIURL, {}}, {failed, {}, Style::warning}},
        {{Case::AuthorizationError, {}}, {failed, {}, Style::warning}},
        {{Case::APIError, {}}, {failed, QString(), Style::warning}},
        {{Case::APIError, UpdateManager::RequestError {QStringLiteral("Entry 1 …")}},
            {failed, QStringLiteral("Entry 1 …"), Style::warning}},
    };
    // resultAlert is static, so the table is checked without a manager or a view.
    for (const Row &row : rows)
        EXPECT_EQ(SettingsUpdateManagerView::resultAlert(row.result), row.alert);
}

TEST_F(SettingsUpdateManagerViewTest, ControlsDriveTheManager)
{
    auto view = makeView();
    EXPECT_EQ(view->checkNowButton()->text(),
        text("check_for_updates_now") + kestrin::Strings::localizedEllipsis());
    EXPECT_FALSE(view->checkNowButton()->icon().isNull());

    // The toggle writes both the manager's value and the stored flag.
    view->automaticToggle()->click();
    EXPECT_TRUE(manager->automaticallyCheckForUpdates());
    EXPECT_EQ(defaults.boolean(QString::fromLatin1(UpdateManager::kAutomaticallyCheckKey)), true);
    // A change made on the manager side must show in the toggle as well.
    manager->setAutomaticallyCheckForUpdates(false);
    EXPECT_FALSE(view->automaticToggle()->isChecked());

    // An endpoint that cannot be used answers at once with the warning.
    view->checkNowButton()->click();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].style, kestrin::AlertStyle::warning);
    EXPECT_EQ(alerts[0].messageText, text("error_message_generic_network_error", Table::common));
}

TEST_F(SettingsUpdateManagerViewTest, ACheckFindingTheRunningBuildReplacesTheUpdateLines)
{
    // A certificate made for the test; the server uses it and the manager trusts it only through
    // the configuration given below.
    const auto &certificate = kestrintest::TestCertificate::shared();
    if (!certificate)
        GTEST_SKIP() << "openssl could not make a test certificate";
    kestrintest::TlsTestServer server(*certificate);
    // The reply lists the running build 57, which is no newer than what is running.
    server.enqueue({"200 OK",
        QStringLiteral(R"([{"appIdentifier":"%1","marketingVersion":"1.4.2","buildVersion":57,)"
                       R"("url":"https://lumaro.app"}])")
            .arg(kApp)
            .toUtf8()});
    defaults.set(QString::fromLatin1(UpdateManager::kApiUrlKey), server.url());
    // A stored update with build 60, so the card starts in the update-available state.
    store(update(QStringLiteral("2.0")), std::nullopt);
    auto view = makeView(certificate->clientConfiguration());
    ASSERT_EQ(view->currentCardState(), CardState::updateAvailable);

    view->checkNowButton()->click();
    // The check is asynchronous, so the test waits up to 15 seconds for its alert.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }, 15000));
    EXPECT_EQ(alerts[0].messageText, text("you_are_up_to_date"));
    // The stored update is dropped, so the card switches to up to date with full-colour icon, no
    // download button and a check date.
    EXPECT_EQ(view->currentCardState(), CardState::upToDate);
    EXPECT_DOUBLE_EQ(view->iconSaturation(), 1.0);
    EXPECT_FALSE(view->downloadButton()->isVisible());
    EXPECT_TRUE(view->lastCheckedLabel()->isVisible());
}

// The date text must equal ICU's relative short date with a short time for en_US, which words
// today and yesterday.
TEST_F(SettingsUpdateManagerViewTest, LastCheckedDateIsIcuRelativeShortDateAndTime)
{
    const QDateTime now = platform::SystemClock().now();
    for (const auto &[date, word] : {std::pair {now, "today"}, {now.addDays(-1), "yesterday"}}) {
        SCOPED_TRACE(word);
        const QString ours = SettingsUpdateManagerView::lastCheckedDateText(
            date, QLocale(QStringLiteral("en_US")));
        std::unique_ptr<icu::DateFormat> icu(icu::DateFormat::createDateTimeInstance(
            icu::DateFormat::kShortRelative, icu::DateFormat::kShort, icu::Locale("en_US")));
        ASSERT_TRUE(icu);
        icu::UnicodeString expected;
        // ICU takes milliseconds since the epoch as a UDate.
        icu->format(UDate(date.toMSecsSinceEpoch()), expected);
        EXPECT_EQ(ours,
            QString(reinterpret_cast<const QChar *>(expected.getBuffer()), expected.length()));
        EXPECT_TRUE(ours.startsWith(QString::fromLatin1(word), Qt::CaseInsensitive))
            << ours.toStdString();
        // The separator between date and time may be a narrow no-break space (U+202F) or a plain
        // space, depending on the ICU data.
        EXPECT_TRUE(ours.contains(QChar(0x202F)) || ours.contains(QLatin1Char(' ')));
    }
}

// At 1.0 the pixel is unchanged; at 0.0 red, green and blue are equal; at 0.25 red still leads
// while green and blue stay equal; a transparent pixel keeps alpha 0.
TEST_F(SettingsUpdateManagerViewTest, IconSaturationScalesColourTowardsGrey)
{
    QImage red(2, 1, QImage::Format_ARGB32);
    red.setPixel(0, 0, qRgba(255, 0, 0, 255));
    red.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage full = SettingsUpdateManagerView::withSaturation(red, 1.0);
    EXPECT_EQ(full.pixel(0, 0), qRgba(255, 0, 0, 255));
    const QImage grey = SettingsUpdateManagerView::withSaturation(red, 0.0);
    EXPECT_EQ(qRed(grey.pixel(0, 0)), qGreen(grey.pixel(0, 0)));
    EXPECT_EQ(qGreen(grey.pixel(0, 0)), qBlue(grey.pixel(0, 0)));
    const QImage quarter = SettingsUpdateManagerView::withSaturation(red, 0.25);
    const QRgb q = quarter.pixel(0, 0);
    EXPECT_GT(qRed(q), qGreen(q));
    EXPECT_EQ(qGreen(q), qBlue(q));
    EXPECT_EQ(qAlpha(quarter.pixel(1, 0)), 0);
}

// A contact sheet of the pane for a person to look at: the three states, light and dark.
TEST_F(SettingsUpdateManagerViewTest, ContactSheet)
{
    // Three states for each appearance: state 0 stores an update and a date, state 1 only a date,
    // state 2 nothing, so it reads never checked.
    QList<QImage> shots;
    for (const bool dark : {false, true}) {
        for (int state = 0; state < 3; ++state) {
            defaults.remove(QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey));
            defaults.remove(QString::fromLatin1(UpdateManager::kLastUpdateCheckKey));
            if (state == 0)
                store(update(QStringLiteral("2.0")), QDateTime(QDate(2026, 1, 2), QTime(21, 14)));
            if (state == 1)
                store(std::nullopt, QDateTime(QDate(2026, 1, 2), QTime(21, 14)));
            auto view = makeView();
            kestrin::ViewEnvironment environment;
            environment.colorScheme
                = dark ? kestrin::ColorScheme::dark : kestrin::ColorScheme::light;
            view->setEnvironment(environment);
            // What the application's palette gives each appearance, roughly.
            QPalette palette = view->palette();
            palette.setColor(QPalette::Window, dark ? QColor(40, 40, 42) : QColor(236, 236, 236));
            if (dark) {
                palette.setColor(QPalette::Button, QColor(60, 60, 64));
                palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
                palette.setColor(QPalette::Base, QColor(30, 30, 32));
                palette.setColor(QPalette::Text, QColor(235, 235, 235));
                palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
            }
            view->setPalette(palette);
            view->setEnvironment(environment);
            view->setAutoFillBackground(true);
            view->resize(480, view->sizeHint().height());
            QApplication::processEvents();
            shots << view->grab().toImage();
        }
    }
    // Each cell is as large as the largest shot, since the three states may differ in height.
    int w = 0, h = 0;
    for (const QImage &shot : shots) {
        w = std::max(w, shot.width());
        h = std::max(h, shot.height());
    }
    // Three columns by two rows, light on the top row and dark below; the white fill shows around
    // shots smaller than a cell.
    QImage sheet(w * 3, h * 2, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < shots.size(); ++i)
        painter.drawImage(QPoint((i % 3) * w, (i / 3) * h), shots[i]);
    painter.end();
    // The returned value must not be empty for the sheet to count as written.
    EXPECT_FALSE(testsupport::saveContactSheet(sheet, QStringLiteral("update-pane.png")).isEmpty());
}
