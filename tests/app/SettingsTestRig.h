/*
 * Assembles the fakes a settings test needs around a CursorTestRig: resource bundles from the
 * source tree with English text, an animator on the rig's virtual clock, a sound player that
 * records its plays in a fake audio output, and a fake screen capture. The controller is built
 * last, after the defaults are seeded and the cursor rig is shown. environment() hands out
 * non-owning pointers into the rig, so views built from it must not outlive the rig.
 */
#pragma once

// The settings window on the highlight model's fakes: virtual time, recorded sounds, a capture
// whose availability the test sets, and the source tree's resource bundles.

#include "app/src/SettingsController.h"
#include "app/src/SettingsEnvironment.h"
#include "engine/testing/CursorTestRig.h"

#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/foundation/Lindra.h"
#include "Sonvel/src/SoundEffect.h"
#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/Animation.h"
#include "platform/BuildInfo.h"
#include "platform/testing/FakeAudioOutput.h"
#include "platform/testing/FakeScreenCapture.h"

#include <memory>

namespace lumaro::testing {

// The source tree's library bundle and English, for the test's lifetime.
struct SourceLibraryBundle
{
    // Points library resources at the source tree's bundle and limits preferred languages to
    // English, so the texts the tests compare against are the English ones.
    SourceLibraryBundle()
    {
        kestrin::setLibraryResourcesForTesting(
            platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
                + QStringLiteral("/Kestrin/Kestrin_Kestrin.bundle")));
        kestrin::Lindra::setPreferredLanguagesForTesting({QStringLiteral("en")});
    }
    // Clears both settings again, so later tests in the same process start without them.
    ~SourceLibraryBundle()
    {
        kestrin::Lindra::setPreferredLanguagesForTesting({});
        kestrin::setLibraryResourcesForTesting(std::nullopt);
    }
};

struct SettingsTestRig
{
    // Declared first, so it is constructed before every other member and destroyed after them, and
    // the resources stay set for their whole lifetime.
    SourceLibraryBundle library;
    CursorTestRig cursor;
    // Animations run on the cursor rig's virtual time, so advancing that clock also steps the
    // tweens.
    platform::Animator animator {&cursor.time};
    platform::testing::FakeAudioOutput audio;
    platform::Bundle soundBundle
        = platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
            + QStringLiteral("/Sonvel/Sonvel_Sonvel.bundle"));
    // Reads its settings from the cursor rig's defaults and resolves sound files from soundBundle,
    // while audio records each play for plays() to count.
    sonvel::SoundEffectPlayer sounds {
        cursor.defaults, audio, [this]() -> const platform::Bundle & { return soundBundle; }};
    platform::testing::FakeScreenCapture capture;
    std::unique_ptr<SettingsController> controller;

    SettingsTestRig()
    {
        kestrin::setLibraryResourcesForTesting(
            platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
                + QStringLiteral("/Kestrin/Kestrin_Kestrin.bundle")));
        kestrin::Lindra::setPreferredLanguagesForTesting({QStringLiteral("en")});
        // A returning user without onboarding, so start-up opens no window.
        cursor.defaults.set(QStringLiteral("appLaunches"), qint64(3));
        cursor.defaults.set(QStringLiteral("showOnboardingWindowOnLaunch"), false);
        cursor.startShown();
        // Built after startShown, on the same notification centre that tests post to.
        controller = std::make_unique<SettingsController>(cursor.notifications, &sounds);
    }

    // The cursor rig owns the model, so this reference is valid only while the rig lives.
    CursorModel &model() { return *cursor.model; }

    SettingsEnvironment environment()
    {
        SettingsEnvironment env;
        env.model = cursor.model.get();
        env.controller = controller.get();
        env.scheduler = &cursor.time;
        env.animator = &animator;
        env.notifications = &cursor.notifications;
        env.sounds = &sounds;
        env.storeHelper = cursor.storeHelper.get();
        env.capture = &capture;
        return env;
    }

    // How many times the effect's file was played.
    int plays(sonvel::SoundEffect effect) const
    {
        const QString file = sonvel::rawValueString(effect);
        int count = 0;
        // Matches only paths ending in '/' followed by the effect's file name, so a file whose
        // name merely ends with the same text is not counted.
        for (const auto &play : audio.plays())
            if (play.filePath.endsWith(QLatin1Char('/') + file))
                ++count;
        return count;
    }
};

} // namespace lumaro::testing
