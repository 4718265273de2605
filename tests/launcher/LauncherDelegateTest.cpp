/*
 * Drives LauncherDelegate with a scripted opener and checks, for each lookup and launch result,
 * which lines it logs and at what level. It also checks that the delegate quits exactly once, and
 * only after queued work runs. ScriptedOpener returns a fixed URL and reports a fixed result to
 * its completion at once. Each Outcome pairs those inputs with the expected lines.
 */
#include "launcher/src/LauncherDelegate.h"

#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <gtest/gtest.h>

using lumaro::launcher::ApplicationOpener;
using lumaro::launcher::LauncherDelegate;
using platform::LogLevel;

namespace {

struct ScriptedOpener : ApplicationOpener
{
    std::optional<QString> url;
    bool launched = true;
    std::optional<QString> error;
    QStringList opened;

    std::optional<QString> urlForApplication(const QString &) override { return url; }
    // Records each URL it is asked to open and calls the completion before returning, so any
    // deferral the test sees comes from the delegate.
    void openApplication(const QString &u, Completion completion) override
    {
        opened << u;
        completion(launched, error);
    }
};

struct Outcome
{
    const char *name;
    std::optional<QString> url;
    bool launched;
    std::optional<QString> error;
    // Expected records in order, each a level and a message.
    std::vector<std::pair<LogLevel, QString>> lines;
};

} // namespace

TEST(Launcher, EveryOutcomeLogsItsLinesAndQuitsOnceOnTheMainQueue)
{
    const QString path = QStringLiteral("/usr/share/applications/app.lumaro.Lumaro.desktop");
    // An error line follows the launch result whenever an error is given, even after a successful
    // launch. A missing URL logs a fault naming the id.
    const Outcome outcomes[] = {
        {"not installed", std::nullopt, false, std::nullopt,
         {{LogLevel::Fault, "Unable to detect parent app 'app.lumaro.Lumaro'."}, {LogLevel::Debug, "Terminate."}}},
        {"launched", path, true, std::nullopt,
         {{LogLevel::Debug, "Successfully launched parent app."}, {LogLevel::Debug, "Terminate."}}},
        {"failed with an error", path, false, QStringLiteral("No such program"),
         {{LogLevel::Fault, "Unable to launch parent app @ '" + path + "'."},
          {LogLevel::Error, "No such program"},
          {LogLevel::Debug, "Terminate."}}},
        {"launched but reported an error", path, true, QStringLiteral("Warning"),
         {{LogLevel::Debug, "Successfully launched parent app."},
          {LogLevel::Error, "Warning"},
          {LogLevel::Debug, "Terminate."}}},
    };
    for (const Outcome &o : outcomes) {
        SCOPED_TRACE(o.name);
        platform::testing::LogCapture capture;
        platform::testing::VirtualTime time;
        ScriptedOpener opener;
        opener.url = o.url;
        opener.launched = o.launched;
        opener.error = o.error;
        int quits = 0;
        LauncherDelegate delegate(opener, time, [&] { ++quits; }, QStringLiteral("app.lumaro.Lumaro"));
        delegate.applicationDidFinishLaunching();
        EXPECT_EQ(quits, 0) << "never quits synchronously";
        time.runPending();
        EXPECT_EQ(quits, 1);
        // Opening is attempted only when a URL was found.
        EXPECT_EQ(opener.opened.size(), o.url ? 1 : 0);
        ASSERT_EQ(capture.records().size(), o.lines.size());
        for (std::size_t i = 0; i < o.lines.size(); ++i) {
            EXPECT_EQ(capture.records()[i].level, o.lines[i].first);
            EXPECT_EQ(capture.records()[i].message, o.lines[i].second);
            EXPECT_EQ(capture.records()[i].category, QStringLiteral("LumaroLauncher"));
        }
    }
}
