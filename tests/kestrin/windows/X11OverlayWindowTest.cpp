// The overlay against a real X server: clicks pass through, it stays on top, it blends with a
// compositor and is cut to its drawing without one, and it never takes the focus.
#include "platform/x11/X11OverlayWindow.h"
#include "platform/Scheduler.h"
#include "platform/desktop/Screens.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using platform::OverlayWindow;
using platform::X11OverlayWindow;
using testsupport::waitUntil;

// kBeneath is the target window's fill and kDrawn is the overlay's. Every pixel check compares a
// sampled root pixel against one of these two colours through near().
const QColor kBeneath(0, 160, 0);
const QColor kDrawn(220, 0, 0);

// A plain window under the overlay that counts the clicks it receives.
class TargetWindow : public QWidget
{
public:
    // The background is filled with kBeneath, so a root pixel read where the overlay is
    // transparent, cut away or absent comes back as the target's green.
    explicit TargetWindow(Qt::WindowFlags flags = {}) : QWidget(nullptr, flags)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, kBeneath);
        setPalette(p);
    }
    // The press arrives asynchronously from the X server, so tests poll this count through
    // waitUntil rather than reading it once.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counting starts only when the filter is installed. The test creates it after the paints it
    // wants to ignore.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets every event, paint included, reach the widget as usual; the filter
        // only observes.
        return false;
    }
};

// Root pixels (y down) to the global frame (y up from the primary's bottom).
QRectF globalFrom(const QRect &pixels)
{
    // Only the primary screen's height is used. Example: with a 1080-pixel-high primary, root rect
    // (200,200,160,160) gives y = 1080 − 200 − 160 = 720, so the frame is (200,720,160,160).
    const int height = QGuiApplication::primaryScreen()->geometry().height();
    return QRectF(
        pixels.x(), height - pixels.y() - pixels.height(), pixels.width(), pixels.height());
}

// Reads one pixel of the root window with GetImage over all planes. It returns a
// default-constructed QColor when no reply arrives.
QColor rootPixel(xcb_connection_t *c, QPoint at)
{
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto *image = xcb_get_image_reply(c,
        xcb_get_image(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
        nullptr);
    if (!image)
        return {};
    const uint8_t *data = xcb_get_image_data(image);
    const QColor colour(data[2], data[1], data[0]); // BGRX on a little-endian 24-bit server
    // xcb allocates the reply with malloc and the caller owns it, so the colour is copied out
    // before the reply is freed.
    std::free(image);
    return colour;
}

// Each channel may differ by less than 24, which absorbs blending and depth rounding. Example:
// (210,10,5) is near kDrawn (220,0,0), while kBeneath (0,160,0) is far from it.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

// The topmost viewable child of the root window.
xcb_window_t topmostViewable(xcb_connection_t *c)
{
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    xcb_window_t top = XCB_WINDOW_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    // QueryTree lists children from bottom to top in stacking order. Walking back from the last
    // index therefore finds the highest child that is viewable, skipping any unmapped windows
    // above it.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
        auto *a = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, children[i]), nullptr);
        // A failed attributes reply counts as not viewable.
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        if (viewable) {
            top = children[i];
            break;
        }
    }
    std::free(tree);
    // XCB_WINDOW_NONE when no child of the root is viewable.
    return top;
}

xcb_window_t focusWindow(xcb_connection_t *c)
{
    // XCB_WINDOW_NONE if the request gets no reply.
    auto *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t w = r ? r->focus : XCB_WINDOW_NONE;
    std::free(r);
    return w;
}

// The bool parameter decides whether a compositor runs, and every test is instantiated once for
// each value.
class X11OverlayWindowTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Without an XTest connection to the display, no test can inject input or read pixels.
        ASSERT_TRUE(m_input.isConnected());
        if (GetParam()) {
            // Started before the target and overlay exist, so the overlay sees a compositor from
            // its first show.
            m_compositor = testsupport::startCompositor();
            ASSERT_TRUE(m_compositor);
        }
        m_target.setGeometry(m_beneath);
        m_target.show();
        // The target must be mapped and exposed, so its green is on screen before the overlay
        // covers part of it.
        ASSERT_TRUE(waitUntil(
            [&] { return m_target.isVisible() && m_target.windowHandle()->isExposed(); }));

        // Created after the target, with the shared screens and a scheduler driven by the Qt event
        // loop.
        m_overlay = std::make_unique<X11OverlayWindow>(m_screens.get(), &m_scheduler);
        ASSERT_TRUE(m_overlay->isAvailable());
        // An opaque disc in the middle; the corners stay transparent.
        m_overlay->setPaintCallback([this](QPainter &p, const QSizeF &size) {
            ++m_paints;
            p.setPen(Qt::NoPen);
            p.setBrush(kDrawn);
            // The disc is inset 20 pixels on each side, so in the 160-pixel frame it spans
            // 20..140. centre() lies inside it, and corner(), 4 pixels in, lies outside and stays
            // transparent.
            p.drawEllipse(QRectF(QPointF(0, 0), size).adjusted(20, 20, -20, -20));
        });
    }

    void TearDown() override
    {
        // The overlay is destroyed before the compositor stops, so it never reacts to a compositor
        // leaving during teardown.
        m_overlay.reset();
        m_compositor.reset();
    }

    bool compositing() const { return GetParam(); }
    QPoint centre() const { return m_overlayPixels.center(); }
    QPoint corner() const { return m_overlayPixels.topLeft() + QPoint(4, 4); }

    testsupport::XTestInput m_input;
    platform::QtScheduler m_scheduler;
    std::unique_ptr<platform::Screens> m_screens = platform::Screens::create();
    std::unique_ptr<testsupport::ScopedProcess> m_compositor;
    // The target covers 100..500 on both axes, so the whole overlay at 200..360 sits over it, and
    // a click that passes through lands on the target.
    const QRect m_beneath {100, 100, 400, 400};
    const QRect m_overlayPixels {200, 200, 160, 160};
    TargetWindow m_target;
    std::unique_ptr<X11OverlayWindow> m_overlay;
    int m_paints = 0;
};

TEST_P(X11OverlayWindowTest, ShowsTranslucentOnlyWithACompositor)
{
    ASSERT_TRUE(m_overlay->show(globalFrom(m_overlayPixels)));
    // With a compositor the overlay blends and needs no shape mask; without one it is opaque and
    // must be cut by a non-empty mask.
    EXPECT_EQ(m_overlay->isTranslucent(), compositing());
    EXPECT_EQ(m_overlay->shapeMask().isEmpty(), compositing());
}

TEST_P(X11OverlayWindowTest, ClickAtTheCentreReachesTheWindowBeneath)
{
    ASSERT_TRUE(m_overlay->show(globalFrom(m_overlayPixels)));
    // Clicks are injected only once the overlay is really topmost; earlier, the click could reach
    // the target even if the overlay did not pass input through.
    ASSERT_TRUE(waitUntil(
        [&] { return topmostViewable(m_input.connection()) == m_overlay->nativeWindow(); }));
    m_input.moveTo(centre());
    // Button 1 at the disc's centre, an opaque pixel. Reaching the target proves input passes
    // through the drawing itself, not just through its transparent parts.
    m_input.click(1);
    EXPECT_TRUE(waitUntil([&] { return m_target.presses == 1; }));
}

TEST_P(X11OverlayWindowTest, StaysOnTopAfterAnotherWindowMaps)
{
    ASSERT_TRUE(m_overlay->show(globalFrom(m_overlayPixels)));
    ASSERT_TRUE(waitUntil(
        [&] { return topmostViewable(m_input.connection()) == m_overlay->nativeWindow(); }));

    // This window overlaps the overlay and maps later. The overlay must get back above it once
    // after the map and again after an explicit raise.
    TargetWindow later;
    later.setGeometry(150, 150, 300, 300);
    later.show();
    EXPECT_TRUE(waitUntil([&] {
        return later.windowHandle()->isExposed()
            && topmostViewable(m_input.connection()) == m_overlay->nativeWindow();
    }));
    later.raise();
    EXPECT_TRUE(waitUntil(
        [&] { return topmostViewable(m_input.connection()) == m_overlay->nativeWindow(); }));
}

TEST_P(X11OverlayWindowTest, NeverRisesAboveAFullScreenLocker)
{
    ASSERT_TRUE(m_overlay->show(globalFrom(m_overlayPixels)));
    // Bypassing the window manager makes this an override-redirect window that covers the whole
    // primary screen, like a screen locker.
    TargetWindow locker(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    locker.setGeometry(QGuiApplication::primaryScreen()->geometry());
    locker.show();
    ASSERT_TRUE(waitUntil([&] { return locker.windowHandle()->isExposed(); }));
    const xcb_window_t lockerWindow = xcb_window_t(locker.winId());
    // Give the overlay every chance to answer the map, then ask it to raise once more.
    waitUntil([] { return false; }, 200);
    m_overlay->raise();
    waitUntil([] { return false; }, 200);
    // The locker must stay topmost. The overlay restacks above normal windows but must not climb
    // above this one.
    EXPECT_EQ(topmostViewable(m_input.connection()), lockerWindow);
}

TEST_P(X11OverlayWindowTest, TransparentCornerShowsTheWindowBeneath)
{
    ASSERT_TRUE(m_overlay->show(globalFrom(m_overlayPixels)));
    xcb_connection_t *c = m_input.connection();
    // Polled for up to 5000 ms because compositing and painting finish asynchronously. On failure
    // the message prints both sampled colours.
    EXPECT_TRUE(waitUntil(
        [&] {
            // The centre must show the disc and the corner must show the target, whether by alpha
            // blending or by the shape mask.
            return near(rootPixel(c, centre()), kDrawn) && near(rootPixel(c, corner()), kBeneath);
        },
        5000))
        << "centre " << rootPixel(c, centre()).name().toStdString() << " corner "
        << rootPixel(c, corner()).name().toStdString();
}

TEST_P(X11OverlayWindowTest, NeverBecomesTheFocusWindow)
{
    // The target takes the focus first, so there is a real focus owner that the overlay could
    // wrongly take.
    m_target.activateWindow();
    ASSERT_TRUE(m_overlay->show(globalFrom(m_overlayPixels)));
    m_input.moveTo(centre());
    m_input.click(1);
    // The result is not checked; the click only has to give the overlay a chance to take the
    // focus.
    waitUntil([&] { return m_target.presses == 1; });
    // Moving and repainting are further chances to grab the focus. The frame shifts 10 pixels
    // right and 10 down in root pixels.
    m_overlay->moveTo(globalFrom(m_overlayPixels.translated(10, 10)).topLeft());
    m_overlay->update();
    waitUntil([] { return false; }, 100);
    EXPECT_NE(focusWindow(m_input.connection()), xcb_window_t(m_overlay->nativeWindow()));
}

TEST_P(X11OverlayWindowTest, MovingDoesNotRepaint)
{
    ASSERT_TRUE(m_overlay->show(globalFrom(m_overlayPixels)));
    // Waits for the first paint, then pauses 100 ms so any trailing paints from showing are
    // included in before.
    ASSERT_TRUE(waitUntil([&] { return m_paints > 0; }));
    waitUntil([] { return false; }, 100);
    const int before = m_paints;
    // Not even a repaint from the cached drawing: the host widget gets no paint event.
    PaintCounter hostPaints(m_overlay->hostWidget());
    // Twenty moves, the last at offset (60,40), which is why moved is the centre of the frame
    // translated by (60,40).
    for (int i = 1; i <= 20; ++i)
        m_overlay->moveTo(globalFrom(m_overlayPixels.translated(3 * i, 2 * i)).topLeft());
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(m_paints, before);
    // Neither the paint callback nor the host widget may repaint; moving only shifts the native
    // window.
    EXPECT_EQ(hostPaints.count, 0);
    xcb_connection_t *c = m_input.connection();
    const QPoint moved = m_overlayPixels.translated(60, 40).center();
    // The last position must still show the drawing, so the moved window kept its content.
    EXPECT_TRUE(waitUntil([&] { return near(rootPixel(c, moved), kDrawn); }, 5000));
}

// Names the two instances by compositor state instead of gtest's default 0 and 1.
INSTANTIATE_TEST_SUITE_P(X11, X11OverlayWindowTest, ::testing::Bool(), [](const auto &info) {
    return info.param ? std::string("WithCompositor") : std::string("WithoutCompositor");
});

// A compositor that starts or stops while the overlay runs switches it between blending and
// a shape mask.
TEST(X11OverlayWindowFollowTest, FollowsACompositorStartingAndStopping)
{
    platform::QtScheduler scheduler;
    // Built without a Screens object, unlike the fixture.
    X11OverlayWindow overlay(nullptr, &scheduler);
    overlay.setPaintCallback([](QPainter &p, const QSizeF &size) {
        // In the 100x100 frame the square covers (10,10) to (60,60), which is exactly the mask
        // expected at the end.
        p.fillRect(QRectF(QPointF(10, 10), size / 2), kDrawn);
    });
    ASSERT_TRUE(overlay.show(globalFrom(QRect(50, 50, 100, 100))));
    // No compositor runs yet, so the overlay starts opaque and cut by a mask.
    ASSERT_FALSE(overlay.isTranslucent());
    EXPECT_FALSE(overlay.shapeMask().isEmpty());
    auto compositor = testsupport::startCompositor();
    ASSERT_TRUE(compositor);
    // The overlay has to notice the new compositor by itself; the switch happens asynchronously,
    // so it is polled.
    EXPECT_TRUE(waitUntil([&] { return overlay.isTranslucent(); }));
    EXPECT_TRUE(overlay.shapeMask().isEmpty());
    compositor.reset();
    EXPECT_TRUE(waitUntil([&] { return !overlay.isTranslucent(); }));
    // Once the compositor stops, the mask is cut from the drawing again: the 50x50 square at
    // (10,10).
    EXPECT_EQ(overlay.shapeMask(), QRegion(10, 10, 50, 50));
}

// Draws one half of itself, left or right.
class HalfWidget : public QWidget
{
public:
    // Chooses which half paintEvent fills; the other half stays unpainted, so it is transparent in
    // the overlay.
    bool right = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // With the 100-pixel frame, left fills x 0..49 and right fills x 50..99.
        const int half = width() / 2;
        p.fillRect(QRect(right ? half : 0, 0, half, height()), kDrawn);
    }
};

// Without a compositor the first shape is cut before the native window exists. A later drawing
// of another shape must show in full: no mask from that first cut may clip it.
TEST(X11OverlayWindowMaskTest, ALaterDrawingIsNotClippedToTheFirstShape)
{
    platform::QtScheduler scheduler;
    X11OverlayWindow overlay(nullptr, &scheduler);
    auto *content = new HalfWidget;
    overlay.setContentWidget(content);
    // Pins the test to the path without a compositor, the only one that cuts a shape mask.
    ASSERT_FALSE(overlay.isTranslucent());
    const QRect pixels(600, 300, 100, 100);
    ASSERT_TRUE(overlay.show(globalFrom(pixels)));
    testsupport::XTestInput input;
    xcb_connection_t *c = input.connection();
    // Each sample sits in the middle of its half: 25 and 75 pixels in, 50 down.
    const QPoint left = pixels.topLeft() + QPoint(25, 50);
    const QPoint right = pixels.topLeft() + QPoint(75, 50);
    ASSERT_TRUE(waitUntil([&] { return near(rootPixel(c, left), kDrawn); }, 5000));

    content->right = true;
    content->update();
    // After switching halves the mask is recut by hand. The expected region is the right half: x
    // from 50, 50 wide, full height.
    overlay.updateShapeMask();
    EXPECT_EQ(overlay.shapeMask(), QRegion(50, 0, 50, 100));
    // Left must no longer be red, so the old shape no longer shows. Right must be red, so the old
    // mask does not clip the new drawing.
    EXPECT_TRUE(waitUntil(
        [&] { return near(rootPixel(c, right), kDrawn) && !near(rootPixel(c, left), kDrawn); },
        3000))
        << "left " << rootPixel(c, left).name().toStdString() << " right "
        << rootPixel(c, right).name().toStdString();

    // Shown again, and grown: still the new shape, whole.
    overlay.hide();
    // Hiding and showing again remaps the window, and the new shape must survive that.
    ASSERT_TRUE(overlay.show(globalFrom(pixels)));
    EXPECT_TRUE(waitUntil(
        [&] { return near(rootPixel(c, right), kDrawn) && !near(rootPixel(c, left), kDrawn); },
        3000))
        << "shown again: left " << rootPixel(c, left).name().toStdString() << " right "
        << rootPixel(c, right).name().toStdString();
    // The width doubles to 200, so with right set the drawn half is x 100..199. farRight at x 175
    // shows red only if no 100-pixel-wide mask from before still clips the window.
    const QRect grown(600, 300, 200, 100);
    overlay.setFrame(globalFrom(grown));
    content->update();
    overlay.updateShapeMask();
    const QPoint farRight = grown.topLeft() + QPoint(175, 50);
    EXPECT_TRUE(waitUntil([&] { return near(rootPixel(c, farRight), kDrawn); }, 3000))
        << "grown: far right " << rootPixel(c, farRight).name().toStdString();
    // The host widget carries no Qt mask, so nothing from the first cut stays on it.
    EXPECT_TRUE(overlay.hostWidget()->mask().isEmpty());
}

// Raising is paced to display frames: however often it is asked for within one frame, the
// window is restacked once, when the frame comes.
TEST(X11OverlayWindowPaceTest, RestacksAtMostOncePerFrame)
{
    platform::testing::VirtualTime time;
    // VirtualTime is the scheduler here, so scheduled work runs only when the test advances or
    // runs it.
    X11OverlayWindow overlay(nullptr, &time);
    overlay.setPaintCallback(
        [](QPainter &p, const QSizeF &size) { p.fillRect(QRectF(QPointF(), size), kDrawn); });
    ASSERT_TRUE(overlay.show(globalFrom(QRect(300, 600, 80, 80))));
    testsupport::XTestInput input;
    xcb_connection_t *c = input.connection();
    ASSERT_TRUE(
        waitUntil([&] { return topmostViewable(c) == xcb_window_t(overlay.nativeWindow()); }));
    // Counted after the raise that follows show, so only restacks caused by the later window
    // count.
    const int before = overlay.restackCount();

    TargetWindow later;
    later.setGeometry(250, 550, 200, 200);
    later.show();
    // The map was seen: a raise waits for the next frame, and asking again adds nothing.
    ASSERT_TRUE(waitUntil([&] { return time.pendingCount() == 1; }));
    // Ten more requests within the same frame must not add a second entry.
    for (int i = 0; i < 10; ++i)
        overlay.raise();
    EXPECT_EQ(time.pendingCount(), 1u);
    waitUntil([] { return false; }, 100);
    // Nothing restacks until time advances, so the later window stays topmost meanwhile.
    EXPECT_EQ(overlay.restackCount(), before);
    EXPECT_EQ(topmostViewable(c), xcb_window_t(later.winId()));

    // Advancing by exactly one raise interval fires the waiting raise: one restack, after which
    // the queue is empty.
    time.advance(X11OverlayWindow::kRaiseInterval);
    EXPECT_EQ(overlay.restackCount(), before + 1);
    EXPECT_TRUE(
        waitUntil([&] { return topmostViewable(c) == xcb_window_t(overlay.nativeWindow()); }));
    EXPECT_EQ(time.pendingCount(), 0u);
}

// Unmanaged, and saying so to whatever lists windows itself: no taskbar, pager or switcher
// entry, on every desktop, never given the input focus.
TEST(X11OverlayWindowHintsTest, UnmanagedOnEveryDesktopAndOutOfEveryList)
{
    platform::QtScheduler scheduler;
    X11OverlayWindow overlay(nullptr, &scheduler);
    overlay.setPaintCallback(
        [](QPainter &p, const QSizeF &size) { p.fillRect(QRectF(QPointF(), size), kDrawn); });
    ASSERT_TRUE(overlay.show(globalFrom(QRect(40, 40, 50, 50))));
    testsupport::XTestInput input;
    xcb_connection_t *c = input.connection();
    const xcb_window_t w = xcb_window_t(overlay.nativeWindow());
    // Interns an atom by name, creating it if absent because only_if_exists is 0. It returns
    // XCB_ATOM_NONE if the reply fails.
    auto atom = [c](const char *name) {
        auto *r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return a;
    };
    // Reads up to 64 32-bit items of a property of the overlay window. A failed reply or any
    // format other than 32 yields an empty vector.
    auto values = [c, w](xcb_atom_t property, xcb_atom_t type) {
        std::vector<uint32_t> out;
        auto *r
            = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 64), nullptr);
        if (r && r->format == 32) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(r));
            // The value length is in bytes, so dividing by 4 gives the count of 32-bit items.
            out.assign(data, data + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    };

    const std::vector<uint32_t> states = values(atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    for (const char *name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
             "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE"}) {
        // Each of the four state atoms must appear somewhere in _NET_WM_STATE; their order is not
        // checked.
        EXPECT_NE(std::find(states.begin(), states.end(), atom(name)), states.end()) << name;
    }
    EXPECT_EQ(
        values(atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL), std::vector<uint32_t> {0xFFFFFFFF});
    // WM_HINTS: flags, then input; the input hint is set and false.
    const std::vector<uint32_t> hints = values(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    ASSERT_GE(hints.size(), 2u);
    // In ICCCM, bit 0 of the WM_HINTS flags is InputHint, which makes the input field that follows
    // meaningful.
    EXPECT_TRUE(hints[0] & 1u);
    EXPECT_EQ(hints[1], 0u);
    auto *attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    ASSERT_TRUE(attributes);
    // Override-redirect keeps the window manager from managing the window at all.
    EXPECT_TRUE(attributes->override_redirect);
    std::free(attributes);
}

} // namespace
