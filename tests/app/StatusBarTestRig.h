/*
 * Wires a real StatusBar to the scheduler, notifications, workspace and presence of CursorTestRig,
 * with a FakeStatusItem made on demand and a FakeAudioOutput recording sounds. The constructor
 * builds the StatusBar first. start() then makes the CursorModel around that StatusBar and
 * advances time by zero, so the queued creation of the item runs. item is a QPointer, so it turns
 * null once the StatusBar destroys the item.
 */
#pragma once

// The highlight model on fakes with the real status bar: a fake tray item, recorded sounds.

#include "app/src/StatusBar.h"

#include "engine/testing/CursorTestRig.h"

#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/BuildInfo.h"
#include "platform/Bundle.h"
#include "platform/testing/FakeAudioOutput.h"
#include "platform/testing/FakeStatusItem.h"
#include "platform/testing/LogCapture.h"

#include <QPointer>

namespace lumaro::testing {

struct StatusBarTestRig
{
    CursorTestRig rig;
    platform::testing::FakeAudioOutput audio;
    // Sounds load from the source tree, so their paths resolve without an installed bundle.
    platform::Bundle soundBundle
        = platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
            + QStringLiteral("/Sonvel/Sonvel_Sonvel.bundle"));
    // This callback and makeItem capture this, so the rig must stay where it was built.
    sonvel::SoundEffectPlayer sounds {
        rig.defaults, audio, [this]() -> const platform::Bundle & { return soundBundle; }};
    QPointer<platform::testing::FakeStatusItem> item;
    int itemsMade = 0;
    int quits = 0;
    // makeItem reads this each time it makes an item, so it has to be set before start().
    bool hostAvailable = true;
    std::unique_ptr<StatusBar> statusBar;

    StatusBarTestRig()
    {
        StatusBarEnvironment env;
        env.scheduler = &rig.time;
        env.notifications = &rig.notifications;
        env.workspace = &rig.workspace;
        env.presence = &rig.presence;
        env.ambrel = rig.ambrel.get();
        env.storeHelper = rig.storeHelper.get();
        env.sounds = &sounds;
        env.makeItem = [this] {
            auto made = std::make_unique<platform::testing::FakeStatusItem>();
            made->setHostAvailable(hostAvailable);
            item = made.get();
            ++itemsMade;
            return made;
        };
        env.quit = [this] { ++quits; };
        env.appName = QStringLiteral("Lumaro");
        statusBar = std::make_unique<StatusBar>(std::move(env));
    }

    // Started with the status item made (the model builds it on the main queue's next turn).
    CursorModel &start()
    {
        CursorModelEnvironment env = rig.environment();
        env.statusBar = statusBar.get();
        rig.model = std::make_unique<CursorModel>(env);
        rig.time.advance(0);
        return *rig.model;
    }
};

} // namespace lumaro::testing
