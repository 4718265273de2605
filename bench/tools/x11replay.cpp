// The highlight engine on the real desktop services of $DISPLAY (X11 event monitor, overlay
// window, screens), driven by XTest pointer moves at a fixed rate from a second connection.
// Prints this process's CPU time for the moves and for a stretch of idle time, and what the
// event monitor did: wakeups, raw motion events read, moves handled and pointer queries.
//
//   x11replay [moves=5000] [rate Hz=750] [idle seconds=3] [baseline]
//
// "baseline" builds no model: what remains is the cost of injecting the moves.
#include "Ambrel/src/Ambrel.h"
#include "Ambrel/src/AppStoreHelper.h"
#include "Ambrel/src/StoreReview.h"
#include "HotKey/src/HotKeysController.h"
#include "engine/src/CursorWindowView.h"
#include "engine/src/Model.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/ApplicationPresence.h"
#include "platform/desktop/EventMonitor.h"
#include "platform/desktop/LoginItems.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/Screens.h"
#include "platform/testing/FakeHotKeyBackend.h"
#include "platform/testing/RecordingWorkspace.h"
#include "platform/x11/X11EventMonitor.h"

#include <QApplication>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Gives user plus system CPU time of the whole process, all threads, in seconds; the difference of
// two readings is the cost of the stretch between them.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// Reports ru_maxrss, the peak resident size rather than the current one; Linux reports it in
// kilobytes.
long residentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("DISPLAY").isEmpty()) {
        std::fprintf(stderr, "x11replay needs DISPLAY\n");
        return 2;
    }
    // Forces the X11 platform plugin, so that the toolkit talks to the server named by DISPLAY.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::atoi(argv[1]) : 5000;
    const double rate = argc > 2 ? std::atof(argv[2]) : 750.0;
    const double idleSeconds = argc > 3 ? std::atof(argv[3]) : 3.0;
    // Arguments are positional, so asking for a baseline means giving all three numbers first.
    const bool baseline = argc > 4 && qstrcmp(argv[4], "baseline") == 0;

    platform::QtScheduler scheduler;
    platform::Animator animator(&scheduler);
    platform::UserDefaults defaults;
    defaults.set(QStringLiteral("showOnboardingWindowOnLaunch"), false);
    platform::NotificationCenter notifications;
    platform::testing::RecordingWorkspace workspace;
    auto screens = platform::Screens::create();
    auto events = platform::makeEventMonitor(screens.get());
    // Only the X11 monitor keeps the counters printed below; any other monitor from the factory
    // ends the run with code 2.
    auto *x11 = dynamic_cast<platform::X11EventMonitor *>(events.get());
    if (!x11) {
        std::fprintf(stderr, "no XInput 2.2 on this display\n");
        return 2;
    }
    auto overlay = platform::createOverlayWindow(screens.get(), &scheduler);
    platform::NullApplicationPresence presence;
    platform::NullLoginItems loginItems;
    platform::testing::FakeHotKeyBackend hotKeyBackend;
    hotkey::HotKeysController hotKeys(hotKeyBackend);
    ambrel::Ambrel ambrel(defaults, scheduler);
    ambrel::LinuxStoreReview store;
    ambrel::AppStoreHelper storeHelper(ambrel, store, workspace);
    lumaro::CursorViewEnvironment viewEnvironment;
    viewEnvironment.scheduler = &scheduler;
    viewEnvironment.animator = &animator;
    viewEnvironment.notifications = &notifications;
    lumaro::CursorWindowView content(viewEnvironment);

    lumaro::CursorModelEnvironment env;
    env.scheduler = &scheduler;
    env.notifications = &notifications;
    env.defaults = &defaults;
    env.workspace = &workspace;
    env.events = events.get();
    env.screens = screens.get();
    env.overlay = overlay.get();
    env.loginItems = &loginItems;
    env.presence = &presence;
    env.hotKeys = &hotKeys;
    env.ambrel = &ambrel;
    env.storeHelper = &storeHelper;
    env.windowContent = &content;
    env.appLauncherIdentifier = QStringLiteral("app.lumaro.replay.Launcher");
    env.buildVersion = QStringLiteral("0");
    std::unique_ptr<lumaro::CursorModel> model;
    // In a baseline run the whole environment is still built, and only the model that consumes the
    // events is left out.
    if (!baseline)
        model = std::make_unique<lumaro::CursorModel>(env);

    // This is a separate connection, so the injected moves reach the monitor through the server
    // like real input. Moves are sent to the root window of the first screen.
    xcb_connection_t *injector = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(injector)).data->root;

    // Owns every scheduled task below, tying their lifetime to this scope.
    QObject context;
    int sent = 0;
    double cpuStart = 0;
    platform::X11EventMonitor::Counters start;
    double moveCpu = 0;
    platform::X11EventMonitor::Counters afterMoves;
    platform::TaskId injectTask = 0;

    auto finishIdle = [&] {
        const double idleCpu = cpuSeconds() - cpuStart;
        const auto &c = x11->counters();
        std::printf("moves: %d at %.0f Hz: CPU %.3f s (%.1f us per move), %llu wakeups, %llu raw "
                    "motion events, %llu moves handled, %llu pointer queries\n",
            sent, rate, moveCpu, moveCpu / sent * 1e6,
            (unsigned long long)(afterMoves.wakeups - start.wakeups),
            (unsigned long long)(afterMoves.rawMotionEvents - start.rawMotionEvents),
            (unsigned long long)(afterMoves.motionDispatches - start.motionDispatches),
            (unsigned long long)(afterMoves.pointerQueries - start.pointerQueries));
        std::printf("idle: %.1f s: CPU %.3f s, %llu wakeups, %llu pointer queries\n", idleSeconds,
            idleCpu, (unsigned long long)(c.wakeups - afterMoves.wakeups),
            (unsigned long long)(c.pointerQueries - afterMoves.pointerQueries));
        std::printf("resident: %ld kB\n", residentKb());
        app.quit();
    };
    // Closes the CPU account for the moves and snapshots the counters. It then restarts the CPU
    // clock for the idle stretch, which finishIdle closes idleSeconds later.
    auto finishMoves = [&] {
        moveCpu = cpuSeconds() - cpuStart;
        afterMoves = x11->counters();
        cpuStart = cpuSeconds();
        scheduler.after(idleSeconds, &context, finishIdle);
    };
    // Each move turns 0.01 rad around (600, 500) at radius 300, so a lap is about 628 moves: about
    // 0.84 s at 750 Hz.
    auto inject = [&] {
        const double a = sent * 0.01;
        // The coordinates stay between 300 and 900 in x and between 200 and 800 in y, so they fit
        // the 16-bit fields XTest takes.
        const auto x = std::int16_t(600 + 300 * std::cos(a));
        const auto y = std::int16_t(500 + 300 * std::sin(a));
        // Fakes an absolute pointer motion to (x, y) on the root window. The flush sends it at
        // once instead of letting requests queue in the client.
        xcb_test_fake_input(injector, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
        xcb_flush(injector);
        // At the last move the repeating task is cancelled; the counters and CPU time are read 0.2
        // s later, in finishMoves.
        if (++sent == moves) {
            scheduler.cancel(injectTask);
            // Let the last events arrive before the books close.
            scheduler.after(0.2, &context, finishMoves);
        }
    };
    // Start once the overlay is up (1 s after start-up).
    scheduler.after(1.5, &context, [&] {
        // Counters and CPU time are read when injection starts, so the start-up work before it is
        // left out of the move figures.
        start = x11->counters();
        cpuStart = cpuSeconds();
        // Injects one move every 1/rate seconds: about 1.33 ms at the default 750 Hz.
        injectTask = scheduler.every(1.0 / rate, &context, inject);
    });
    const int result = app.exec();
    xcb_disconnect(injector);
    return result;
}
