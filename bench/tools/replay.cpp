// Replays a synthetic input stream (pointer moves at 1000 Hz, clicks, modifier changes, then
// idle time) into the highlight engine on the fake platform, and prints the work each kind of
// event caused: pointer queries, window moves, repaints and heap allocations.
#include "engine/testing/CursorTestRig.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Counts every call that reaches the replaced global operator new below, the toolkit's and the
// rig's included. A Meter charges an event only the difference between two readings of it.
std::uint64_t g_allocations = 0;

} // namespace

// Counts the allocation, then takes the memory from malloc. A zero-byte request asks for one byte,
// so each call still returns a distinct non-null pointer. A failed malloc throws bad_alloc, as the
// standard operator new does.
void *operator new(std::size_t size)
{
    ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both deletes hand the pointer back to free, the partner of the malloc above; the sized form
// ignores the size.
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// An overlay that only counts: the recording fake would allocate for its own records.
class CountingOverlay final : public platform::OverlayWindow
{
public:
    // Showing counts as one repaint and records the frame that moveTo and setFrame later change.
    bool show(const QRectF &frame) override
    {
        m_frame = frame;
        m_shown = true;
        ++repaints;
        return true;
    }
    void hide() override { m_shown = false; }
    bool isShown() const override { return m_shown; }
    QRectF frame() const override { return m_frame; }
    void moveTo(const QPointF &origin) override
    {
        m_frame.moveTopLeft(origin);
        ++moves;
    }
    // A repaint is counted only when the size changes. A 100 × 100 frame set again at another
    // origin changes the frame and counts nothing, not even a move.
    void setFrame(const QRectF &frame) override
    {
        if (frame.size() != m_frame.size())
            ++repaints;
        m_frame = frame;
    }
    void setContentWidget(QWidget *) override { }
    void setPaintCallback(PaintCallback) override { }
    QWidget *contentWidget() const override { return nullptr; }
    void update() override { ++repaints; }
    void updateShapeMask() override { }
    void updateShapeMask(const QImage &, const QRect &) override { }
    QRegion shapeMask() const override { return {}; }
    bool isTranslucent() const override { return true; }
    void raise() override { }
    void setStacking(Stacking) override { }
    Stacking stacking() const override { return Stacking::AboveAll; }
    WId nativeWindow() const override { return 0; }

    // Public so that Meter can read them before and after each event; they only grow.
    std::uint64_t moves = 0;
    std::uint64_t repaints = 0;

private:
    QRectF m_frame;
    bool m_shown = false;
};

struct Work
{
    std::uint64_t events = 0, queries = 0, moves = 0, repaints = 0, allocations = 0;
};

// Snapshots the rig's and overlay's counters when it is made. addTo then adds what changed since,
// plus one event. So it must be built right before the action it measures, and addTo must be
// called right after it.
struct Meter
{
    lumaro::testing::CursorTestRig &rig;
    CountingOverlay &overlay;
    std::uint64_t q0, m0, r0, a0;
    explicit Meter(lumaro::testing::CursorTestRig &r, CountingOverlay &o)
        : rig(r), overlay(o), q0(r.events.pointerQueries()), m0(o.moves), r0(o.repaints),
          a0(g_allocations)
    {
    }
    void addTo(Work &w) const
    {
        ++w.events;
        w.queries += rig.events.pointerQueries() - q0;
        w.moves += overlay.moves - m0;
        w.repaints += overlay.repaints - r0;
        w.allocations += g_allocations - a0;
    }
};

void print(const char *what, const Work &w)
{
    // With no events every total is zero, so dividing by 1 prints 0.000 rather than dividing by
    // zero.
    const double n = w.events ? double(w.events) : 1.0;
    std::printf("%-22s %8llu events  per event: %.3f pointer queries, %.3f window moves, "
                "%.3f repaints, %.3f allocations\n",
        what, (unsigned long long)w.events, w.queries / n, w.moves / n, w.repaints / n,
        w.allocations / n);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument is read with atof, so a non-number gives 0 s and the loop runs no steps.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;

    lumaro::testing::CursorTestRig rig;
    rig.defaults.set(QStringLiteral("showOnboardingWindowOnLaunch"), false);
    CountingOverlay overlay;
    lumaro::CursorModelEnvironment env = rig.environment();
    // The counting overlay replaces the rig's own before the model is built, because the model
    // takes the environment as it stands at construction.
    env.overlay = &overlay;
    env.magnifierCapture = nullptr;
    rig.model = std::make_unique<lumaro::CursorModel>(env);
    rig.time.advance(2.0); // status item, overlay shown

    Work moves, buttons, modifiers, ticks;
    // Window moves made directly by pointer events are tallied apart, so that the moves the
    // scheduler makes at frame ends can be found by subtraction below.
    const std::uint64_t frameMovesBefore = overlay.moves;
    std::uint64_t eventMoves = 0;
    // There is one step per simulated millisecond: 5 s gives 5000 steps.
    const int steps = int(seconds * 1000);
    for (int i = 0; i < steps; ++i) {
        // Between events: the scheduler's own work (frame ends, releases, the 1 s tick).
        {
            Meter m(rig, overlay);
            rig.time.advance(0.001);
            m.addTo(ticks);
            // Scheduler ticks are not input events, so the event that addTo counted is taken back.
            --ticks.events;
        }
        // The pointer circles (900, 500) at radius 300, turning 0.004 rad per step, so a lap takes
        // about 1571 steps, about 1.57 s.
        const double a = i * 0.004;
        {
            Meter m(rig, overlay);
            rig.events.move(QPointF(900 + 300 * std::cos(a), 500 + 300 * std::sin(a)));
            m.addTo(moves);
            eventMoves += overlay.moves - m.m0;
        }
        // Within each 500 steps, the press comes at step 100 and the release at step 180, so the
        // button is held for 80 ms.
        if (i % 500 == 100 || i % 500 == 180) {
            Meter m(rig, overlay);
            if (i % 500 == 100)
                rig.events.press(0);
            else
                rig.events.release(0);
            m.addTo(buttons);
        }
        // Within each 2000 steps, the first flags value is sent at step 700 and the second at step
        // 1000, so the first holds for 300 ms.
        if (i % 2000 == 700 || i % 2000 == 1000) {
            Meter m(rig, overlay);
            rig.events.flags(i % 2000 == 700 ? 0x800100 : 0x100);
            m.addTo(modifiers);
        }
    }
    // This is every move since the loop began minus those charged to pointer events. That leaves
    // the moves made during ticks, button events and modifier changes.
    const std::uint64_t frameMoves = overlay.moves - frameMovesBefore - eventMoves;

    Work idle;
    {
        Meter m(rig, overlay);
        // Idle runs for as long as the replay did, with no input at all.
        rig.time.advance(seconds);
        m.addTo(idle);
    }

    std::printf(
        "replay: %.1f s of moves at 1000 Hz, clicks every 0.5 s, modifier every 2 s\n", seconds);
    print("pointer moves", moves);
    print("button events", buttons);
    print("modifier changes", modifiers);
    std::printf("%-22s %8llu window moves at frame ends (%.1f per second)\n", "frame catch-up",
        (unsigned long long)frameMoves, frameMoves / seconds);
    std::printf("%-22s %.1f s: %llu pointer queries, %llu window moves, %llu repaints\n", "idle",
        seconds, (unsigned long long)idle.queries, (unsigned long long)idle.moves,
        (unsigned long long)idle.repaints);
    return 0;
}
