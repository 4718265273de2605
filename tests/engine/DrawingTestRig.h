#pragma once

// The highlight model on fakes with the real drawing installed: the overlay view, the lens and
// the capture controller over a fake capture, warning sounds into a fake audio output.

#include "engine/src/CursorView.h"
#include "engine/src/CursorWindowView.h"
#include "engine/src/MagnifierCaptureController.h"
#include "engine/testing/CursorTestRig.h"

#include "Sonvel/src/SoundEffect.h"
#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/testing/FakeAudioOutput.h"
#include "platform/testing/FakeScreenCapture.h"
#include "platform/testing/MovingClock.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace lumaro::testing {

struct DrawingTestRig
{
    CursorTestRig rig;
    // The animator's clock: the rig's own time, unless a test lets it move between reads.
    platform::testing::MovingClock animatorClock {rig.time, 0};
    platform::Animator animator {&animatorClock};
    platform::testing::FakeScreenCapture capture;
    platform::testing::FakeAudioOutput audio;
    QTemporaryDir soundDir;
    platform::Bundle soundBundle = platform::Bundle::atPath(soundDir.path());
    sonvel::SoundEffectPlayer sounds {
        rig.defaults, audio, [this]() -> const platform::Bundle & { return soundBundle; }};
    std::unique_ptr<CursorWindowView> content;
    std::unique_ptr<MagnifierCaptureController> captureController;

    DrawingTestRig()
    {
        QFile file(soundDir.filePath(sonvel::rawValueString(sonvel::SoundEffect::fastSpring)));
        if (file.open(QIODevice::WriteOnly))
            file.write("RIFF");
        CursorViewEnvironment env;
        env.scheduler = &rig.time;
        env.animator = &animator;
        env.notifications = &rig.notifications;
        env.sounds = &sounds;
        env.capture = &capture;
        content = std::make_unique<CursorWindowView>(env);
        captureController = std::make_unique<MagnifierCaptureController>(capture, rig.screens);
        // A fixed colour, so pixels can be compared with it.
        rig.defaults.set(QStringLiteral("primaryCursorColorUsesAccent"), false);
    }

    ~DrawingTestRig()
    {
        rig.model.reset();
        rig.overlay.setContentWidget(nullptr);
    }

    // Started with the overlay shown and its content installed.
    CursorModel &start()
    {
        CursorModelEnvironment env = rig.environment();
        env.windowContent = content.get();
        env.magnifierCapture = captureController.get();
        rig.model = std::make_unique<CursorModel>(env);
        rig.time.advance(CursorModel::kShowWindowDelay);
        rig.time.runPending();
        return *rig.model;
    }

    CursorModel &model() { return *rig.model; }
    CursorView &view() { return *content->view(); }
    // Lets every pending turn and running tween finish.
    void settle() { rig.time.advance(1.0); }
    QImage render(qreal ratio = 1.0) { return view().frameImage(ratio); }

    void pressMagnifierKey()
    {
        platform::InputEvent e;
        e.type = platform::EventType::FlagsChanged;
        e.modifierFlags = 0x800100;
        model().modifierFlagsChanged(e);
    }
    void releaseMagnifierKey()
    {
        platform::InputEvent e;
        e.type = platform::EventType::FlagsChanged;
        e.modifierFlags = 0x100;
        model().modifierFlagsChanged(e);
    }
    void button(platform::EventType type)
    {
        platform::InputEvent e;
        e.type = type;
        e.location = rig.events.mouseLocation();
        model().buttonEvent(e);
    }
    void moveTo(QPointF point)
    {
        rig.time.advance(0.05);
        moveNow(point);
    }
    // A move at the current time, as the second of two that arrive within one display frame.
    void moveNow(QPointF point)
    {
        rig.events.setMouseLocation(point);
        platform::InputEvent e;
        e.type = platform::EventType::MouseMoved;
        e.location = point;
        model().pointerMoved(e);
    }
};

// Helpers for reading drawings.
inline int alphaAt(const QImage &image, QPointF p)
{
    return qAlpha(image.pixel(int(std::floor(p.x())), int(std::floor(p.y()))));
}

// The farthest distance from `centre` along `direction` (unit) at which a pixel is at least half
// opaque; -1 when there is none.
inline double extent(const QImage &image, QPointF centre, QPointF direction)
{
    double last = -1;
    for (double r = 0; r < image.width(); r += 0.25) {
        const QPointF p = centre + direction * r;
        if (p.x() < 0 || p.y() < 0 || p.x() >= image.width() || p.y() >= image.height())
            break;
        if (alphaAt(image, p) >= 128)
            last = r;
    }
    return last;
}

} // namespace lumaro::testing
