/*
 * CursorTestRig builds and owns every fake, and environment() hands out pointers to them, so a
 * test calls start() or startShown() and then drives virtual time, events and screens. The
 * recording parts append to one shared journal in call order, which lets a test check both which
 * calls were made and their sequence. The model is held last and built on demand.
 */
#pragma once

// The highlight model on fakes: virtual time, in-memory defaults, scripted screens and events,
// a recording overlay, status bar and window content. Shared by the engine's tests and the
// replay tool; not part of the engine library.

#include "engine/src/Model.h"

#include "Ambrel/src/Ambrel.h"
#include "Ambrel/src/AppStoreHelper.h"
#include "Ambrel/src/StoreReview.h"
#include "HotKey/src/HotKeysController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeApplicationPresence.h"
#include "platform/testing/FakeEventMonitor.h"
#include "platform/testing/FakeHotKeyBackend.h"
#include "platform/testing/FakeLoginItems.h"
#include "platform/testing/FakeOverlayWindow.h"
#include "platform/testing/FakeScreens.h"
#include "platform/testing/RecordingWorkspace.h"
#include "platform/testing/VirtualTime.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace lumaro::testing {

// Calls made on the parts the model drives, in one shared journal.
class RecordingStatusBar final : public CursorStatusBar
{
public:
    // Holds the journal by reference, so the journal must outlive the bar; the rig declares
    // journal before every part that takes it.
    explicit RecordingStatusBar(QStringList &journal) : m_journal(journal) { }
    void attach(CursorModel &model) override
    {
        // Kept so a test can reach the model the status bar was attached to.
        this->model = &model;
        m_journal << QStringLiteral("statusBar.attach");
    }
    void buildMenu() override
    {
        menu = true;
        m_journal << QStringLiteral("statusBar.buildMenu");
    }
    bool hasMenu() const override { return menu; }
    void makeStatusBarItem() override
    {
        item = true;
        // Counts every make, and removeStatusBarItem clears item but not this count, so a test can
        // see that an item was re-created.
        ++itemsMade;
        m_journal << QStringLiteral("statusBar.makeItem");
    }
    void removeStatusBarItem() override
    {
        item = false;
        m_journal << QStringLiteral("statusBar.removeItem");
    }
    bool hasStatusBarItem() const override { return item; }
    void updateStatusBarImage() override
    {
        ++imageUpdates;
        m_journal << QStringLiteral("statusBar.updateImage");
    }
    void updateEnableMenuItemState() override
    {
        m_journal << QStringLiteral("statusBar.updateEnableState");
    }
    void updateEnableMenuItemKeyEquivalent() override
    {
        m_journal << QStringLiteral("statusBar.updateKeyEquivalent");
    }
    void menuToggleAction() override { m_journal << QStringLiteral("statusBar.menuToggleAction"); }
    void menuSettingsAction() override
    {
        m_journal << QStringLiteral("statusBar.menuSettingsAction");
    }
    void menuAboutAction() override { m_journal << QStringLiteral("statusBar.menuAboutAction"); }

    CursorModel *model = nullptr;
    bool menu = false;
    bool item = false;
    int itemsMade = 0;
    int imageUpdates = 0;

private:
    QStringList &m_journal;
};

class RecordingWindowContent final : public CursorWindowContent
{
public:
    explicit RecordingWindowContent(QStringList &journal) : m_journal(journal) { }
    // Ignores its arguments and only counts, so a test can check that the content was installed
    // once.
    void install(CursorModel &, platform::OverlayWindow &) override
    {
        ++installs;
        m_journal << QStringLiteral("content.install");
    }
    int installs = 0;

private:
    QStringList &m_journal;
};

class RecordingCapture final : public MagnifierCapture
{
public:
    void capture(CursorModel &model) override
    {
        ++calls;
        // Follows the capture contract: while the magnifier key is down it stores the test image;
        // otherwise it sends a null image, which drops the capture.
        if (model.magnifierKeyDown())
            model.setCapturedMagnifierImage(image);
        else
            model.setCapturedMagnifierImage(QImage());
    }
    // A 4×4 image, so it is non-null and a test can tell a stored capture from a dropped one.
    QImage image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    int calls = 0;
};

class RecordingStoreReview final : public ambrel::StoreReview
{
public:
    explicit RecordingStoreReview(QStringList &journal) : m_journal(journal) { }
    void requestReview() override { m_journal << QStringLiteral("store.requestReview"); }
    // An empty link, so any code that opens it gets an empty URL.
    QString writeReviewLink(ambrel::AppIdentifier) const override { return {}; }

private:
    QStringList &m_journal;
};

class JournalWorkspace final : public platform::Workspace
{
public:
    explicit JournalWorkspace(QStringList &journal) : m_journal(journal) { }
    bool open(const QUrl &url) override
    {
        m_journal << QStringLiteral("workspace.open ") + url.toString();
        if (onOpen)
            onOpen();
        // Always reports success after journalling and running onOpen, so the model never takes
        // its failure path here.
        return true;
    }
    bool openApplication(const QString &id) override
    {
        m_journal << QStringLiteral("workspace.openApplication ") + id;
        return true;
    }

    // Runs inside open(), to look at what was already set up when a window was asked for.
    std::function<void()> onOpen;

private:
    QStringList &m_journal;
};

struct CursorTestRig
{
    static constexpr const char *kLauncherId = "app.lumaro.test.Launcher";

    platform::testing::VirtualTime time;
    platform::UserDefaults defaults;
    platform::NotificationCenter notifications;
    // Declared before the parts that hold a reference to it, because members are constructed in
    // declaration order.
    QStringList journal;
    JournalWorkspace workspace {journal};
    platform::testing::FakeEventMonitor events;
    platform::testing::FakeScreens screens;
    platform::testing::FakeOverlayWindow overlay;
    platform::testing::FakeLoginItems loginItems;
    platform::testing::FakeApplicationPresence presence;
    platform::testing::FakeHotKeyBackend hotKeyBackend;
    // Bound to hotKeyBackend, which is declared just above and therefore already built.
    hotkey::HotKeysController hotKeys {hotKeyBackend};
    // Built in the constructor, not inline, because it needs the bundle info; storeHelper needs
    // *ambrel, so it is built after it.
    std::unique_ptr<ambrel::Ambrel> ambrel;
    RecordingStoreReview store {journal};
    std::unique_ptr<ambrel::AppStoreHelper> storeHelper;
    RecordingStatusBar statusBar {journal};
    RecordingWindowContent content {journal};
    RecordingCapture capture;
    // Declared last so it is destroyed first, while every fake it points to is still alive.
    std::unique_ptr<CursorModel> model;

    CursorTestRig()
    {
        platform::BundleInfo bundle;
        bundle.name = QStringLiteral("Lumaro");
        bundle.marketingVersion = QStringLiteral("1.0.0");
        bundle.buildNumber = QStringLiteral("7");
        ambrel = std::make_unique<ambrel::Ambrel>(defaults, time, bundle);
        storeHelper = std::make_unique<ambrel::AppStoreHelper>(*ambrel, store, workspace);
        // One 1920×1080 screen at scale 1.0, with the pointer at (500, 400) inside it.
        screens.setScreens({platform::testing::FakeScreens::make(
            QStringLiteral("screen"), QRect(0, 0, 1920, 1080), 1.0, true)});
        events.setMouseLocation(QPointF(500, 400));
    }

    CursorModelEnvironment environment()
    {
        // Builds a fresh struct on each call; every pointer refers to a member of this rig.
        CursorModelEnvironment env;
        env.scheduler = &time;
        env.notifications = &notifications;
        env.defaults = &defaults;
        env.workspace = &workspace;
        env.events = &events;
        env.screens = &screens;
        env.overlay = &overlay;
        env.loginItems = &loginItems;
        env.presence = &presence;
        env.hotKeys = &hotKeys;
        env.ambrel = ambrel.get();
        env.storeHelper = storeHelper.get();
        env.statusBar = &statusBar;
        env.windowContent = &content;
        env.magnifierCapture = &capture;
        env.appLauncherIdentifier = QString::fromLatin1(kLauncherId);
        env.buildVersion = QStringLiteral("7");
        return env;
    }

    CursorModel &start()
    {
        // If a model already exists, the new one is built before the old one is destroyed by the
        // assignment, so two models exist briefly and share the same fakes.
        model = std::make_unique<CursorModel>(environment());
        return *model;
    }

    // Started, with the overlay shown (1 s after start-up) and the journal cleared.
    CursorModel &startShown()
    {
        start();
        // Runs the delayed show, then clears the journal so a test sees only the calls it causes.
        time.advance(CursorModel::kShowWindowDelay);
        journal.clear();
        return *model;
    }

    // Read from ambrel, the counter the model's secondary actions feed.
    std::int64_t secondaryActions() const { return ambrel->secondaryActions(); }
};

} // namespace lumaro::testing
