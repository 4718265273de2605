// Without a compositing manager only the pixels inside the overlay's bounding shape show, and
// they show opaque: a pixel inside the shape that the drawing left transparent is black on
// screen. At a fractional scale the shape must still be exactly the drawn pixels, also while the
// main loop runs late (as on a loaded machine) through the lens's tween. Each scale runs in a copy
// of this test program on a private X server whose Xft.dpi sets the scale, as a desktop's
// resources would.

#include "engine/testing/CursorTestRig.h"
#include "tests/engine/BusyMainQueue.h"
#include "tests/engine/X11DrawingStack.h"

#include "platform/desktop/OverlayWindow.h"
#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace lumaro;
using lumaro::testing::BusyMainQueue;
using lumaro::testing::CursorTestRig;
using lumaro::testing::X11DrawingStack;
using testsupport::waitUntil;

namespace {

// Holds the expected scale in the child.
constexpr const char *kChildVariable = "LUMARO_OVERLAY_MASK_SCALE_CHILD";
const QColor kRing(255, 0, 0);
const QColor kBackdrop(200, 200, 200);

// Sets the server's resource database, as `xrdb` does; toolkits read it when they connect.
bool setResources(const QString &display, const QByteArray &resources)
{
    xcb_connection_t *c = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING,
        8, std::uint32_t(resources.size()), resources.constData());
    auto *sync = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ok = sync != nullptr;
    std::free(sync);
    xcb_disconnect(c);
    return ok;
}

} // namespace

TEST(X11OverlayMaskAtScales, BoundingShapeIsTheDrawnPixelsAtWholeAndFractionalScales)
{
    QString display;
    auto server = testsupport::startXvfb(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24")}, &display);
    ASSERT_TRUE(server) << "no Xvfb";
    struct Case
    {
        int dpi;
        const char *scale;
    };
    for (const Case &c : {Case {96, "1"}, Case {120, "1.25"}, Case {144, "1.5"}}) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(setResources(display, "Xft.dpi:\t" + QByteArray::number(c.dpi) + "\n"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        for (const char *name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                 "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(c.scale));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=OverlayMaskAtScaleChild.*")});
        ASSERT_TRUE(child.waitForFinished(240000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
}

namespace {

// The real overlay, screens, event monitor and drawing on the child's server; time is virtual and
// the view's main queue runs when the test turns it.
class OverlayMaskAtScale
{
public:
    OverlayMaskAtScale()
    {
        m_input = std::make_unique<testsupport::XTestInput>();
        m_x = m_input->connection();
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        m_stack = std::make_unique<X11DrawingStack>(rig, *m_input, &queue);

        // A light backdrop, so that black on screen can only come from the overlay. Smaller
        // than the screen: the overlay stays below full-screen override-redirect windows.
        m_backdrop = xcb_generate_id(m_x);
        const std::uint32_t values[] = {kBackdrop.rgb() & 0xffffff, 1};
        xcb_create_window(m_x, XCB_COPY_FROM_PARENT, m_backdrop, m_root, 0, 0, 1100, 720, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_x, m_backdrop);
        m_input->sync();
    }

    ~OverlayMaskAtScale()
    {
        m_stack.reset();
        xcb_destroy_window(m_x, m_backdrop);
        xcb_flush(m_x);
    }

    bool ready() const { return m_stack->ready(); }

    CursorModel &start(QPoint pointer) { return m_stack->start(pointer, kRing); }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            rig.time.advance(0.1);
            queue.turn();
            waitUntil([] { return false; }, 30);
        }
    }
    // The view's main queue comes back after `seconds`; the window system meanwhile paints what
    // is due.
    void turnAfter(double seconds)
    {
        rig.time.advance(seconds);
        queue.turn();
        waitUntil([] { return false; }, 50);
    }
    void setMagnifierKey(bool down)
    {
        platform::InputEvent e;
        e.type = platform::EventType::FlagsChanged;
        e.modifierFlags = down ? 0x800100 : 0x100;
        rig.model->modifierFlagsChanged(e);
    }

    xcb_window_t overlayWindow() const { return xcb_window_t(m_stack->overlay->nativeWindow()); }

    // The overlay's frame in root pixels.
    QRect overlayPixels() const
    {
        auto *g = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, overlayWindow()), nullptr);
        const QRect rect = g ? QRect(g->x, g->y, g->width, g->height) : QRect();
        std::free(g);
        return rect;
    }

    // What the overlay window holds, alpha included (it has a 32-bit visual).
    QImage windowContents() const
    {
        const QRect frame = overlayPixels();
        auto *reply = xcb_get_image_reply(m_x,
            xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, overlayWindow(), 0, 0,
                std::uint16_t(frame.width()), std::uint16_t(frame.height()), ~0u),
            nullptr);
        if (!reply || reply->depth != 32) {
            std::free(reply);
            return {};
        }
        QImage image = QImage(xcb_get_image_data(reply), frame.width(), frame.height(),
            frame.width() * 4, QImage::Format_ARGB32_Premultiplied)
                           .copy();
        std::free(reply);
        return image;
    }

    // The window's bounding shape as the server holds it, painted opaque into an image of the
    // window's size.
    QImage boundingShape() const
    {
        const QRect frame = overlayPixels();
        QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        auto *reply = xcb_shape_get_rectangles_reply(
            m_x, xcb_shape_get_rectangles(m_x, overlayWindow(), XCB_SHAPE_SK_BOUNDING), nullptr);
        if (!reply)
            return {};
        QPainter p(&image);
        const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
            p.fillRect(QRect(r[i].x, r[i].y, r[i].width, r[i].height), Qt::black);
        p.end();
        std::free(reply);
        return image;
    }

    QImage grab(const QRect &rect) const { return m_stack->grab(rect); }

    CursorTestRig rig;
    BusyMainQueue queue {rig.time};

private:
    std::unique_ptr<testsupport::XTestInput> m_input;
    xcb_connection_t *m_x = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_backdrop = 0;
    std::unique_ptr<X11DrawingStack> m_stack;
};

struct Mismatch
{
    int uncovered = 0; // in the shape, not drawn: black on screen
    int cut = 0; // drawn, outside the shape: lost
    int drawn = 0;
};

Mismatch compare(const QImage &contents, const QImage &shape)
{
    Mismatch m;
    for (int y = 0; y < contents.height(); ++y) {
        const auto *c = reinterpret_cast<const QRgb *>(contents.constScanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < contents.width(); ++x) {
            const bool drawn = qAlpha(c[x]) >= platform::OverlayWindow::kMaskAlphaThreshold;
            const bool shown = qAlpha(s[x]) != 0;
            m.drawn += drawn;
            m.uncovered += shown && !drawn;
            m.cut += drawn && !shown;
        }
    }
    return m;
}

int blackPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) < 16 && qGreen(p) < 16 && qBlue(p) < 16;
        }
    return count;
}

} // namespace

// Runs only as the child above, once per scale.
TEST(OverlayMaskAtScaleChild, BoundingShapeCoversExactlyTheDrawnPixels)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs inside X11OverlayMaskAtScales";
    const double scale = qEnvironmentVariable(kChildVariable).toDouble();
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale);

    OverlayMaskAtScale fixture;
    ASSERT_TRUE(fixture.ready());
    CursorModel &model = fixture.start(QPoint(640, 400));
    fixture.settle();
    ASSERT_TRUE(model.cursorWindow().isShown());
    ASSERT_FALSE(model.cursorWindow().isTranslucent()) << "a compositor runs";

    for (CircleShape shape :
        {CircleShape::circle, CircleShape::square, CircleShape::squircle, CircleShape::rhombus}) {
        for (CircleGlow glow : {CircleGlow::none, CircleGlow::cyberpunk}) {
            SCOPED_TRACE(::testing::Message() << "shape " << int(shape) << " glow " << int(glow));
            model.setCircleShape(shape);
            model.setCircleGlow(glow);
            fixture.settle();
            Mismatch m;
            // The window repaints after its shape is cut: wait for both.
            const bool exact = waitUntil(
                [&] {
                    const QImage contents = fixture.windowContents();
                    const QImage bounding = fixture.boundingShape();
                    if (contents.isNull() || bounding.size() != contents.size())
                        return false;
                    m = compare(contents, bounding);
                    return m.drawn > 0 && m.uncovered == 0 && m.cut == 0;
                },
                3000);
            EXPECT_TRUE(exact) << m.uncovered << " pixels shown but not drawn, " << m.cut
                               << " drawn but cut off, of " << m.drawn << " drawn";
            EXPECT_EQ(blackPixels(fixture.grab(fixture.overlayPixels())), 0);
        }
    }

    // The lens grows past its final size and back within 0.1 s; the window paints a frame near
    // the overshoot, and the main loop comes back only after the tween has ended. Then it shrinks
    // over 0.2 s with the same late loop.
    model.setCircleShape(CircleShape::circle);
    model.setCircleGlow(CircleGlow::none);
    fixture.settle();
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "pressing the magnifier key" : "letting it go");
        fixture.setMagnifierKey(down);
        fixture.turnAfter(0);
        fixture.turnAfter(down ? 5.0 / 60 : 6.0 / 60);
        EXPECT_EQ(blackPixels(fixture.grab(fixture.overlayPixels())), 0) << "part way";
        fixture.turnAfter(down ? 0.04 : 0.14);
        fixture.turnAfter(1.0 / 60);
        EXPECT_EQ(blackPixels(fixture.grab(fixture.overlayPixels())), 0) << "after the end";
        fixture.settle();
        Mismatch m;
        const QImage contents = fixture.windowContents();
        const QImage bounding = fixture.boundingShape();
        ASSERT_EQ(bounding.size(), contents.size());
        m = compare(contents, bounding);
        EXPECT_TRUE(m.drawn > 0 && m.uncovered == 0 && m.cut == 0)
            << m.uncovered << " pixels shown but not drawn, " << m.cut << " drawn but cut off, of "
            << m.drawn << " drawn";
        EXPECT_EQ(blackPixels(fixture.grab(fixture.overlayPixels())), 0) << "at rest";
    }
}
