/*
 * Checks what the cursor highlight actually draws on a live X display, and checks the X11 screen
 * capture on its own. The parameterised fixture starts a compositing manager or not, builds the
 * whole drawing stack and places override-redirect windows of known colours under the test area.
 * Each test starts the model at a pointer position, then reads root pixels back and judges them by
 * colour bounding boxes or stripe run lengths. Virtual time is advanced by hand, while the window
 * system gets real event-loop waits. The plain tests drive captureBelow directly: stacking,
 * shapes, the root background pixmap and a compositor quitting.
 */
#include "engine/testing/CursorTestRig.h"
#include "tests/engine/X11DrawingStack.h"

#include "platform/desktop/ScreenCapture.h"
#include "platform/x11/X11ScreenCapture.h"
#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace lumaro;
using lumaro::testing::CursorTestRig;
using lumaro::testing::X11DrawingStack;
using testsupport::waitUntil;

namespace {

// Held in the lens test; that test waits for the model's magnifierKeyDown after pressing it.
constexpr std::uint8_t kSuperLeft = 133; // evdev + 8
// The ring colour handed to start() and searched for with boxOf. It differs from the backdrop and
// both stripe colours in every channel by far more than the tolerance.
const QColor kRing(255, 0, 0);
// The solid background of the full test-area window laid down in SetUp, so every pixel the drawing
// does not cover has one known value.
const QColor kBackdrop(40, 40, 40);
const QColor kStripeA(0, 200, 0);
const QColor kStripeB(0, 0, 200);
// Width in pixels of one stripe. One 2 * kStripe wide pixmap tiles the window, so the pattern
// repeats every 16 pixels, and a double-scale lens must show runs of 16.
constexpr int kStripe = 8;

// The real overlay, screens, event monitor and capture on $DISPLAY, with the real drawing; time
// is virtual. Each test runs without and with a compositing manager.
class X11CursorDrawing : public ::testing::TestWithParam<bool>
{
protected:
    // Order matters: the input connection comes first because every window and grab goes through
    // it. The compositor starts before the stack, so it is already running when the overlay and
    // capture are created; the first test compares isTranslucent() with the parameter.
    void SetUp() override
    {
        m_input = std::make_unique<testsupport::XTestInput>();
        ASSERT_TRUE(m_input->isConnected());
        m_x = m_input->connection();
        // The first screen's root, the parent of every window the fixture makes.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        if (GetParam()) {
            m_compositor = testsupport::startCompositor();
            ASSERT_TRUE(m_compositor) << "xcompmgr did not start";
        }
        // The stack keeps references to rig and *m_input, so TearDown resets it before either
        // could go away.
        m_stack = std::make_unique<X11DrawingStack>(rig, *m_input);
        ASSERT_TRUE(m_stack->monitor);
        // Every test reads pixels back, so the capture must be usable before any of them runs.
        ASSERT_TRUE(m_stack->capture->preflightAccess());

        // A backdrop of one known colour under the whole test area.
        m_windows.push_back(makeWindow(QRect(0, 0, 1000, 800), {}));
        // With the glow off, the measured ring box can be compared with the fixed widths in the
        // first test.
        rig.defaults.set(QStringLiteral("circleGlow"), 0.0);
    }

    // The stack goes first, because it holds the model, overlay and event monitor built on this
    // connection. Then the test windows are destroyed and flushed before the compositor is
    // stopped.
    void TearDown() override
    {
        m_stack.reset();
        for (std::uint32_t w : m_windows)
            xcb_destroy_window(m_x, w);
        // m_x is still null when SetUp stopped at the connection assertion.
        if (m_x)
            xcb_flush(m_x);
        m_compositor.reset();
    }

    CursorModel &start(QPoint pointer) { return m_stack->start(pointer, kRing); }
    void moveTo(QPoint pixel) { m_stack->moveTo(pixel); }
    void settle() { m_stack->settle(); }
    // Returns a null image when the get-image request fails, and boxOf of a null image is an empty
    // rect.
    QImage grab(const QRect &rect) const { return m_stack->grab(rect); }

    // A mapped override-redirect window with a solid background, or vertical stripes of two
    // colours kStripe pixels wide (counted from the root's x = 0).
    std::uint32_t makeWindow(const QRect &rect, bool stripes)
    {
        // The window is created in makeWindow's own calls, with no window manager involved.
        const xcb_window_t w = xcb_generate_id(m_x);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data;
        // X requires the value list in ascending mask-bit order: the background (pixmap or pixel)
        // comes before override-redirect, so values[0] is the background and values[1] is the
        // override flag.
        std::uint32_t values[2];
        std::uint32_t mask = XCB_CW_OVERRIDE_REDIRECT;
        xcb_pixmap_t pixmap = XCB_NONE;
        if (stripes) {
            pixmap = xcb_generate_id(m_x);
            // One pixel high and one stripe pair wide; as a background pixmap the server tiles it
            // over the whole window, giving vertical stripes.
            xcb_create_pixmap(m_x, screen->root_depth, pixmap, m_root, 2 * kStripe, 1);
            const xcb_gcontext_t gc = xcb_generate_id(m_x);
            xcb_create_gc(m_x, gc, pixmap, 0, nullptr);
            for (int i = 0; i < 2; ++i) {
                // rgb() returns 0xAARRGGBB. Masking off alpha gives the pixel value on a 24-bit
                // 0xRRGGBB visual, which this code assumes for the root depth.
                const std::uint32_t fg = (i ? kStripeB : kStripeA).rgb() & 0xffffff;
                xcb_change_gc(m_x, gc, XCB_GC_FOREGROUND, &fg);
                // i = 0 fills x 0..7 with stripe A, i = 1 fills x 8..15 with stripe B.
                const xcb_rectangle_t r {std::int16_t(i * kStripe), 0, kStripe, 1};
                xcb_poly_fill_rectangle(m_x, pixmap, gc, 1, &r);
            }
            xcb_free_gc(m_x, gc);
            mask = XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT;
            values[0] = pixmap;
        } else {
            mask = XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT;
            values[0] = kBackdrop.rgb() & 0xffffff;
        }
        // Override-redirect on: no window manager reparents or moves the window, so it sits
        // exactly at rect.
        values[1] = 1;
        xcb_create_window(m_x, XCB_COPY_FROM_PARENT, w, m_root, std::int16_t(rect.x()),
            std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values);
        xcb_map_window(m_x, w);
        // The server keeps the window's background after the pixmap ID is freed, so only the ID is
        // released here.
        if (pixmap != XCB_NONE)
            xcb_free_pixmap(m_x, pixmap);
        // Waits for the server so the window is mapped before the test starts drawing or grabbing.
        m_input->sync();
        return w;
    }

    // The bounding box of pixels of one colour (within a tolerance) in an image.
    static QRect boxOf(const QImage &image, const QColor &color, int tolerance = 8)
    {
        // Starts as a null QRect; uniting with each matching 1×1 rect grows it. Matches at (3,4)
        // and (10,6) give QRect(3,4,8,3); no match leaves it empty, width 0. It scans every pixel,
        // 125316 of them for a 354×354 grab.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The tolerance applies to each channel separately and is inclusive, so the
                // default allows ±8 on red, green and blue.
                if (std::abs(c.red() - color.red()) <= tolerance
                    && std::abs(c.green() - color.green()) <= tolerance
                    && std::abs(c.blue() - color.blue()) <= tolerance)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }

    void save(const QImage &image, const QString &name)
    {
        // Screenshots are written only when LUMARO_SCREENSHOT_DIR is set. The file name gets the
        // mode suffix, e.g. "squircle-composited.png".
        const QByteArray dir = qgetenv("LUMARO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name
                + (GetParam() ? QStringLiteral("-composited.png") : QStringLiteral("-masked.png")));
    }

    // Declared first and so destroyed last, after m_stack, which holds a reference to it. m_x is
    // borrowed from m_input and is not owned.
    CursorTestRig rig;
    std::unique_ptr<testsupport::XTestInput> m_input;
    xcb_connection_t *m_x = nullptr;
    std::uint32_t m_root = 0;
    std::unique_ptr<testsupport::ScopedProcess> m_compositor;
    std::unique_ptr<X11DrawingStack> m_stack;
    std::vector<std::uint32_t> m_windows;
};

TEST_P(X11CursorDrawing, RingIsCentredOnThePointerForEachShape)
{
    const QPoint pointer(400, 300);
    CursorModel &model = start(pointer);
    ASSERT_TRUE(m_stack->overlay->isShown());
    // Translucent exactly when a compositor runs; otherwise the overlay has to be shape-masked.
    EXPECT_EQ(m_stack->overlay->isTranslucent(), GetParam());
    // A 354×354 box whose top-left is pointer - 177, so the pointer lands at (177,177) in every
    // grab.
    const QRect area(pointer.x() - 177, pointer.y() - 177, 354, 354);
    struct Case
    {
        CircleShape shape;
        int width; // of the drawing's bounding box
    };
    // A width of -1 marks the shape with no fixed expected width; the rhombus is instead checked
    // to be wider than the others' 120 + 2.
    for (const Case &c : {Case {CircleShape::circle, 120}, Case {CircleShape::square, 120},
             Case {CircleShape::squircle, 120}, Case {CircleShape::rhombus, -1}}) {
        model.setCircleShape(c.shape);
        settle();
        QRect box;
        // Polls until the box is wider than 100, i.e. a whole outline rather than a drawing caught
        // mid-change. The result is not checked; the assertion below catches a grab that found
        // nothing.
        waitUntil([&] {
            box = boxOf(grab(area), kRing);
            return box.width() > 100;
        });
        ASSERT_FALSE(box.isEmpty()) << int(c.shape);
        // Centred on the pointer, to the pixel.
        EXPECT_NEAR(box.center().x() + 0.5, 177, 1.0) << int(c.shape);
        EXPECT_NEAR(box.center().y() + 0.5, 177, 1.0) << int(c.shape);
        if (c.width > 0)
            EXPECT_NEAR(box.width(), c.width, 2) << int(c.shape);
        else
            EXPECT_GT(box.width(), 122) << "the rhombus's corners lie on the axes";
        // Every shape is symmetric about both axes, so its box is square within 2 pixels.
        EXPECT_NEAR(box.width(), box.height(), 2);
        if (c.shape == CircleShape::squircle) {
            save(grab(area), QStringLiteral("squircle"));
        }
    }
    // Moving the pointer moves the ring with it.
    moveTo(QPoint(600, 500));
    settle();
    // The grab box moves with the pointer, so the same local centre (177,177) applies.
    const QRect moved(600 - 177, 500 - 177, 354, 354);
    QRect box;
    EXPECT_TRUE(waitUntil([&] {
        box = boxOf(grab(moved), kRing);
        return std::abs(box.center().x() + 0.5 - 177) <= 1
            && std::abs(box.center().y() + 0.5 - 177) <= 1;
    })) << box.center().x()
        << "," << box.center().y();
}

TEST_P(X11CursorDrawing, HeldButtonDrawsTheClickColour)
{
    const QPoint pointer(420, 320);
    CursorModel &model = start(pointer);
    const QRect area(pointer.x() - 177, pointer.y() - 177, 354, 354);
    settle();
    // The colour expected while the left button is held, matched below with the tighter tolerance
    // of 3 per channel.
    const QColor left = QColor::fromRgbF(0.23f, 0.33f, 0.97f);
    m_input->button(1, true);
    m_input->sync();
    // The model has to see the press through the event monitor before the drawing can change.
    EXPECT_TRUE(waitUntil([&] { return model.leftMouseDown(); }));
    settle();
    QRect box;
    EXPECT_TRUE(waitUntil([&] {
        box = boxOf(grab(area), left, 3);
        return box.width() > 60;
    }));
    // While the button is held, no ring-coloured pixels remain: the click colour replaces the ring
    // rather than being drawn over it.
    EXPECT_TRUE(boxOf(grab(area), kRing, 3).isEmpty());
    save(grab(area), QStringLiteral("left-click"));
    m_input->button(1, false);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] {
        // Virtual time advances 0.05 on each poll, so any timing the model applies to the release
        // can pass while waiting.
        rig.time.advance(0.05);
        return !model.leftMouseDown();
    }));
    settle();
    // Afterwards the full-width ring must be back.
    EXPECT_TRUE(waitUntil([&] { return boxOf(grab(area), kRing, 3).width() > 100; }));
}

TEST_P(X11CursorDrawing, MagnifierShowsThePatternEnlargedWithoutItself)
{
    const QPoint pointer(500, 400);
    // Stripes cover (200..799, 100..699); the grab area around (500,400) spans (323..676,
    // 223..576), so it lies wholly over them.
    m_windows.push_back(makeWindow(QRect(200, 100, 600, 600), true));
    CursorModel &model = start(pointer);
    // Double scale, so each 8-pixel stripe should appear 16 pixels wide in the lens.
    model.setMagnifyingScale(MagnifyingScale::double_);
    settle();
    m_input->key(kSuperLeft, true);
    m_input->sync();
    ASSERT_TRUE(waitUntil([&] { return model.magnifierKeyDown(); }));
    const QRect area(pointer.x() - 177, pointer.y() - 177, 354, 354);
    // Returns false as soon as a sampled pixel is neither stripe colour, for example the ring, a
    // shadow or the overlay itself showing through. It optionally hands back the grabbed image for
    // saving.
    auto stripesDoubled = [&](QImage *shown) {
        settle();
        const QImage image = grab(area);
        if (shown)
            *shown = image;
        // Inside the lens, well away from its edge line and shadow: only the two stripe colours,
        // in runs of twice the stripe width.
        for (int y = 177 - 60; y <= 177 + 60; y += 4)
            for (int x = 177 - 60; x <= 177 + 60; ++x) {
                const QRgb p = image.pixel(x, y) & 0xffffff;
                if (p != (kStripeA.rgb() & 0xffffff) && p != (kStripeB.rgb() & 0xffffff))
                    return false;
            }
        // Run lengths along row 177. A run is closed when pixel x + 1 differs, and the check
        // reaches x = 238. The first run is cut by the sample's left edge; the last is either cut
        // or dropped when no colour change follows x = 237.
        int run = 0;
        std::vector<int> runs;
        for (int x = 177 - 60; x <= 177 + 60; ++x) {
            ++run;
            if (image.pixel(x + 1, 177) != image.pixel(x, 177)) {
                runs.push_back(run);
                run = 0;
            }
        }
        // The first and last runs are cut by the window; the whole ones must be 16 wide.
        if (runs.size() < 4)
            return false;
        // Only inner runs are checked. Needing at least 4 runs guarantees at least two of them,
        // each exactly 16.
        for (std::size_t i = 1; i + 1 < runs.size(); ++i)
            if (runs[i] != 2 * kStripe)
                return false;
        return true;
    };
    QImage shown;
    EXPECT_TRUE(waitUntil([&] { return stripesDoubled(&shown); }, 4000));
    save(shown, QStringLiteral("lens"));
    // Moving keeps capturing; a capture that saw the overlay would show its ring magnified.
    for (int i = 1; i <= 5; ++i) {
        moveTo(pointer + QPoint(i * 3, 0));
    }
    moveTo(pointer);
    EXPECT_TRUE(waitUntil([&] { return stripesDoubled(nullptr); }, 4000));
    m_input->key(kSuperLeft, false);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] { return !model.magnifierKeyDown(); }));
    // Releasing the key leaves the model with no captured image.
    EXPECT_TRUE(model.capturedMagnifierImage().isNull());
}

INSTANTIATE_TEST_SUITE_P(X11, X11CursorDrawing, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) {
        // false builds no compositor and runs "ShapeMasked"; true builds one and runs
        // "Composited". These names end up in the test names.
        return info.param ? std::string("Composited") : std::string("ShapeMasked");
    });

// The capture service alone: windows below the reference are composed, the reference and what
// is above it never are.
TEST(X11ScreenCaptureTest, ComposesOnlyWhatLiesBelow)
{
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    xcb_connection_t *x = input.connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    auto window = [&](QRect rect, QColor color) {
        const xcb_window_t w = xcb_generate_id(x);
        // Background pixel first, then override-redirect = 1, following the mask-bit order.
        const std::uint32_t values[] = {color.rgb() & 0xffffff, 1};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, w, screen->root, std::int16_t(rect.x()),
            std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(x, w);
        return w;
    };
    platform::X11ScreenCapture capture;
    ASSERT_TRUE(capture.isAvailable());
    ASSERT_TRUE(capture.preflightAccess());
    // The windows are mapped in order, each above the last. In the capture's local coordinates
    // bottom covers x 0..199 and y 0..199, middle x 100..299 and y 50..249, top x 50..149 and y
    // 20..119.
    const xcb_window_t bottom = window(QRect(1000, 100, 200, 200), QColor(10, 20, 30));
    const xcb_window_t middle = window(QRect(1100, 150, 200, 200), QColor(200, 100, 0));
    const xcb_window_t top = window(QRect(1050, 120, 100, 100), QColor(0, 250, 250));
    input.sync();

    QImage image;
    ASSERT_TRUE(waitUntil([&] {
        image = capture.captureBelow(top, QRect(1000, 100, 300, 250));
        // Local (150,150) is root (1150,250), which lies in bottom and middle but not top, so
        // seeing middle's colour means both are drawn.
        return !image.isNull() && QColor(image.pixel(150, 150)) == QColor(200, 100, 0);
    }));
    EXPECT_EQ(image.size(), QSize(300, 250));
    // (10,10) is root (1010,110), inside bottom only.
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(10, 20, 30)); // bottom only
    EXPECT_EQ(QColor(image.pixel(60, 30)), QColor(10, 20, 30)); // under `top`, which is left out
    // (250,200) is root (1250,300), past bottom's right edge at 1199, so only middle shows.
    EXPECT_EQ(QColor(image.pixel(250, 200)), QColor(200, 100, 0));

    // Below the middle window only the bottom one shows.
    image = capture.captureBelow(middle, QRect(1000, 100, 300, 250));
    // Below middle, root (1150,250) can only show bottom; top lies above middle and is left out as
    // well.
    EXPECT_EQ(QColor(image.pixel(150, 150)), QColor(10, 20, 30));

    // Restacking and moving are followed.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Bottom is raised above both, and top moves to (1100,150). Below bottom, local (120,80) =
    // root (1120,180) is covered by middle and by top above it, so cyan must show. That proves
    // both the restack and the move were seen.
    xcb_configure_window(x, bottom, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    const std::uint32_t to[] = {1100, 150};
    xcb_configure_window(x, top, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, to);
    input.sync();
    EXPECT_TRUE(waitUntil([&] {
        image = capture.captureBelow(bottom, QRect(1000, 100, 300, 250));
        return !image.isNull() && QColor(image.pixel(120, 80)) == QColor(0, 250, 250);
    }));
    // A window that was unmapped is gone from the capture.
    xcb_unmap_window(x, top);
    input.sync();
    EXPECT_TRUE(waitUntil([&] {
        image = capture.captureBelow(bottom, QRect(1000, 100, 300, 250));
        // With top unmapped, the same pixel falls through to middle.
        return !image.isNull() && QColor(image.pixel(120, 80)) == QColor(200, 100, 0);
    }));
    for (xcb_window_t w : {bottom, middle, top})
        xcb_destroy_window(x, w);
    xcb_flush(x);
}

// Shaped windows show only their shape; where no window is, the root's background pixmap.
TEST(X11ScreenCaptureTest, ClipsShapedWindowsAndShowsTheRootBackground)
{
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    xcb_connection_t *x = input.connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t root = screen->root;

    // A root background of one colour, announced the way desktop setters do.
    const xcb_pixmap_t background = xcb_generate_id(x);
    // A 16×16 pixmap of one colour; the root shows it tiled.
    xcb_create_pixmap(x, screen->root_depth, background, root, 16, 16);
    const xcb_gcontext_t gc = xcb_generate_id(x);
    // A raw pixel value, again assuming a 24-bit 0xRRGGBB visual.
    const std::uint32_t fg = 0x6040a0;
    xcb_create_gc(x, gc, background, XCB_GC_FOREGROUND, &fg);
    const xcb_rectangle_t all {0, 0, 16, 16};
    xcb_poly_fill_rectangle(x, background, gc, 1, &all);
    xcb_free_gc(x, gc);
    // only_if_exists is 0, so the atom is created when missing. A failed reply gives
    // XCB_ATOM_NONE, and free(nullptr) is harmless.
    auto atom = [&](const char *name) {
        auto *r = xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const xcb_atom_t rootPixmap = atom("_XROOTPMAP_ID");
    xcb_change_property(
        x, XCB_PROP_MODE_REPLACE, root, rootPixmap, XCB_ATOM_PIXMAP, 32, 1, &background);

    // Unlike the other helpers it does not map, so the shape can be set before the window appears.
    auto window = [&](QRect rect, std::uint32_t pixel) {
        const xcb_window_t w = xcb_generate_id(x);
        const std::uint32_t values[] = {pixel, 1};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, w, root, std::int16_t(rect.x()),
            std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        return w;
    };
    // A 100×100 window shaped to its left half, and a reference window far away.
    const xcb_window_t shaped = window(QRect(1500, 700, 100, 100), 0x00ff00);
    const xcb_rectangle_t half {0, 0, 50, 100};
    // The bounding shape keeps the left 50×100, so the right half must show whatever lies beneath
    // it.
    xcb_shape_rectangles(x, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
        shaped, 0, 0, 1, &half);
    xcb_map_window(x, shaped);
    // Mapped last, so it is on top and every other window counts as lying below it.
    const xcb_window_t reference = window(QRect(0, 1000, 10, 10), 0xffffff);
    xcb_map_window(x, reference);
    input.sync();

    platform::X11ScreenCapture capture;
    QImage image;
    EXPECT_TRUE(waitUntil([&] {
        // Local (75,100) is root (1525,750), inside the kept half. (125,100) is root (1575,750),
        // in the cut half. (10,10) is root (1460,660), where there is no window.
        image = capture.captureBelow(reference, QRect(1450, 650, 200, 200));
        return !image.isNull() && QColor(image.pixel(75, 100)) == QColor(0, 255, 0);
    }));
    EXPECT_EQ(QColor(image.pixel(75, 100)), QColor(0, 255, 0)); // inside the shape
    EXPECT_EQ(QColor(image.pixel(125, 100)), QColor(0x60, 0x40, 0xa0)); // cut away by it
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(0x60, 0x40, 0xa0)); // no window at all
    // Past the screen's edge there is nothing, not the background tiled on.
    image = capture.captureBelow(reference, QRect(-50, 400, 100, 100));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(10, 50)), QColor(0, 0, 0));
    // Local (60,50) is root (10,450), on screen and showing the background.
    EXPECT_EQ(QColor(image.pixel(60, 50)), QColor(0x60, 0x40, 0xa0));

    // A new wallpaper: setters draw a new pixmap and announce it in the same property.
    const xcb_pixmap_t next = xcb_generate_id(x);
    xcb_create_pixmap(x, screen->root_depth, next, root, 16, 16);
    const xcb_gcontext_t nextGc = xcb_generate_id(x);
    const std::uint32_t nextFg = 0x20c0b0;
    xcb_create_gc(x, nextGc, next, XCB_GC_FOREGROUND, &nextFg);
    xcb_poly_fill_rectangle(x, next, nextGc, 1, &all);
    xcb_free_gc(x, nextGc);
    // The property now names a different pixmap; the capture has to follow it and not keep the
    // first one.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, rootPixmap, XCB_ATOM_PIXMAP, 32, 1, &next);
    input.sync();
    EXPECT_TRUE(waitUntil([&] {
        image = capture.captureBelow(reference, QRect(1450, 650, 200, 200));
        return !image.isNull() && QColor(image.pixel(10, 10)) == QColor(0x20, 0xc0, 0xb0);
    }));
    // The shaped window is unaffected by the background change.
    EXPECT_EQ(QColor(image.pixel(75, 100)), QColor(0, 255, 0));

    // Without a background pixmap the desktop is black.
    xcb_delete_property(x, root, rootPixmap);
    input.sync();
    EXPECT_TRUE(waitUntil([&] {
        image = capture.captureBelow(reference, QRect(1450, 650, 200, 200));
        return !image.isNull() && QColor(image.pixel(10, 10)) == QColor(0, 0, 0);
    }));
    for (xcb_window_t w : {shaped, reference})
        xcb_destroy_window(x, w);
    // Both pixmaps are freed only after the windows are gone; by then the property no longer names
    // either.
    xcb_free_pixmap(x, background);
    xcb_free_pixmap(x, next);
    xcb_flush(x);
}

// A compositing manager that quits stops redirecting the windows: from then on their pictures
// would read the screen, the reference window included, unless the capture redirects them itself.
TEST(X11ScreenCaptureTest, StillLeavesTheReferenceOutAfterTheCompositorQuits)
{
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    xcb_connection_t *x = input.connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    // Started before the windows and the capture, so the capture first sees a running compositor.
    auto compositor = testsupport::startCompositor();
    ASSERT_TRUE(compositor) << "xcompmgr did not start";
    auto window = [&](QRect rect, QColor color) {
        const xcb_window_t w = xcb_generate_id(x);
        const std::uint32_t values[] = {color.rgb() & 0xffffff, 1};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, w, screen->root, std::int16_t(rect.x()),
            std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(x, w);
        return w;
    };
    const QColor below(30, 160, 90);
    const QColor reference(250, 20, 200);
    const xcb_window_t bottom = window(QRect(1200, 400, 300, 300), below);
    // The reference sits inside bottom; the area is exactly bottom's rect, and local (150,150) =
    // root (1350,550) lies under the reference.
    const xcb_window_t top = window(QRect(1250, 450, 200, 200), reference);
    input.sync();

    platform::X11ScreenCapture capture;
    ASSERT_TRUE(capture.preflightAccess());
    const QRect area(1200, 400, 300, 300);
    QImage image;
    EXPECT_TRUE(waitUntil([&] {
        image = capture.captureBelow(top, area);
        return !image.isNull() && QColor(image.pixel(150, 150)) == below;
    }));
    // While the compositor runs, the capture does not redirect windows itself.
    EXPECT_FALSE(capture.redirectsAutomatically());

    compositor.reset();
    // The compositor held the _NET_WM_CM_S0 selection for screen 0. Waiting until it is unowned
    // means it has really gone before capturing.
    ASSERT_TRUE(waitUntil([] { return !testsupport::selectionOwned("_NET_WM_CM_S0"); }));
    input.sync();
    // Ten captures, each after a short wait. If one read the screen, the centre would show the
    // reference's colour. (10,10) = root (1210,410) lies in bottom only.
    for (int i = 0; i < 10; ++i) {
        waitUntil([] { return false; }, 30);
        image = capture.captureBelow(top, area);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(QColor(image.pixel(150, 150)), below) << "capture " << i;
        EXPECT_EQ(QColor(image.pixel(10, 10)), below) << "capture " << i;
    }
    // After the compositor has gone, the capture redirects on its own.
    EXPECT_TRUE(capture.redirectsAutomatically());
    for (xcb_window_t w : {bottom, top})
        xcb_destroy_window(x, w);
    xcb_flush(x);
}

} // namespace
