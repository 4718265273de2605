#pragma once

#include "Kestrin/monitors/ScriptDescriptor.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace kestrin {

// A script that could not run, with the runner's reason.
struct ScriptError
{
    QString message;
};

// What runs a script's source text and answers with a reply or an error.
class ScriptRunner
{
public:
    using Result = std::variant<ScriptDescriptor, ScriptError>;
    using Completion = std::function<void(Result)>;

    virtual ~ScriptRunner() = default;
    virtual Result run(const QString &source) = 0;
    // Answers through `completion` on the calling thread, never once `context` is gone. A runner
    // that asks other processes answers later, so the caller's thread never waits on them; this
    // default answers at once.
    virtual void runAsync(const QString &source, QObject *context, Completion completion)
    {
        (void)context;
        completion(run(source));
    }
    // How many times a player let a call time out so far; it answered as not running. A runner
    // that counts them skips such a player afterwards, so a caller that sees the count grow while
    // it asks can ask again at once and hear from the others.
    virtual quint64 timeoutCount() const { return 0; }
};

// Runs script source through a runner and hands back its reply; the fixed scripts with which
// the music monitor questions the two players.
struct AppleScriptHelper
{
    struct Library
    {
        static const QString appleMusicArtworkScript;
        static const QString appleMusicPlayerStateScript;
        static const QString appleMusicPlayerPositionScript;
        static const QString appleMusicMuteScript;
        static const QString appleMusicShuffleScript;
        static const QString appleMusicAirPlayScript;
        static const QString appleMusicIsRunningScript;
        static const QString spotifyIsRunningScript;

        static const QString appleMusicPlayerPropertiesScript;
        static const QString spotifyPlayerPropertiesScript;
        static const QString appleMusicCurrentTrackScript;
        static const QString spotifyCurrentTrackScript;
    };

    // The reply, or none (one error line with the runner's reason) when the script failed.
    static std::optional<ScriptDescriptor> execute(ScriptRunner &runner, const QString &source);
    // The same through the runner's asynchronous entry.
    static void executeAsync(ScriptRunner &runner, const QString &source, QObject *context,
        std::function<void(std::optional<ScriptDescriptor>)> completion);
};

} // namespace kestrin
