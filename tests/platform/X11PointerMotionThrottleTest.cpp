#include "platform/x11/X11PointerMotionThrottle.h"

#include "platform/x11/X11EventMonitor.h"
#include "tests/support/XTestInput.h"

#include <QGuiApplication>
#include <QLabel>
#include <QToolTip>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using platform::X11EventMonitor;
using platform::x11::X11PointerMotionThrottle;
using testsupport::waitUntil;
using testsupport::XTestInput;

// A child that keeps what hover gave it.
class Probe final : public QWidget
{
public:
    explicit Probe(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }
    int enters = 0;
    int leaves = 0;
    int moves = 0;
    QPoint lastGlobal;

protected:
    void enterEvent(QEnterEvent *) override { ++enters; }
    void leaveEvent(QEvent *) override { ++leaves; }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        ++moves;
        lastGlobal = event->globalPosition().toPoint();
    }
};

// Two hover probes side by side, a slider and a button under them.
struct Window
{
    Window()
    {
        top.setWindowFlag(Qt::FramelessWindowHint);
        top.setGeometry(100, 100, 400, 300);
        left = new Probe(&top);
        left->setGeometry(0, 0, 200, 150);
        right = new Probe(&top);
        right->setGeometry(200, 0, 200, 150);
        slider = new QSlider(Qt::Horizontal, &top);
        slider->setRange(0, 100);
        slider->setGeometry(0, 180, 400, 30);
        button = new QPushButton(QStringLiteral("Press"), &top);
        button->setGeometry(150, 240, 100, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    bool show()
    {
        top.show();
        return waitUntil([this] { return top.windowHandle() && top.windowHandle()->isExposed(); });
    }
    QPoint global(QWidget *w, QPoint local) const { return w->mapToGlobal(local); }

    QWidget top;
    Probe *left = nullptr;
    Probe *right = nullptr;
    QSlider *slider = nullptr;
    QPushButton *button = nullptr;
    int clicks = 0;
};

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Every case runs twice: with the event monitor, whose frame ticks bring hover, and without
// one, when hover takes motion hints like drags do.
class ThrottleTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam()) {
            monitor = X11EventMonitor::create();
            ASSERT_TRUE(monitor);
        }
    }
    std::unique_ptr<X11EventMonitor> monitor;
};

INSTANTIATE_TEST_SUITE_P(X11PointerMotionThrottle, ThrottleTest, testing::Bool(),
    [](const testing::TestParamInfo<bool> &info) {
        return info.param ? "WithMonitor" : "HintsOnly";
    });

} // namespace

TEST_P(ThrottleTest, WindowsTakeMotionHintsInsteadOfEveryMotionEvent)
{
    ASSERT_TRUE(qtConnection());
    Window early; // mapped before the throttle exists
    ASSERT_TRUE(early.show());
    X11PointerMotionThrottle throttle(monitor.get());
    ASSERT_TRUE(throttle.isActive());
    Window late; // mapped after
    ASSERT_TRUE(late.show());

    xcb_connection_t *c = qtConnection();
    for (Window *w : {&early, &late}) {
        const auto id = xcb_window_t(w->top.winId());
        std::uint32_t mask = 0;
        ASSERT_TRUE(waitUntil([&] {
            auto *attributes
                = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
            mask = attributes ? attributes->your_event_mask : 0;
            std::free(attributes);
            return (mask & XCB_EVENT_MASK_POINTER_MOTION_HINT) != 0;
        }));
        EXPECT_TRUE(mask & XCB_EVENT_MASK_BUTTON_MOTION);
        // With the monitor, a window wants motion only while a button is held.
        EXPECT_EQ((mask & XCB_EVENT_MASK_POINTER_MOTION) != 0, !monitor);
        auto *selected = xcb_input_xi_get_selected_events_reply(
            c, xcb_input_xi_get_selected_events(c, id), nullptr);
        ASSERT_TRUE(selected);
        std::uint32_t bits = 0;
        for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected); it.rem;
             xcb_input_event_mask_next(&it)) {
            if (xcb_input_event_mask_mask_length(it.data))
                bits |= xcb_input_event_mask_mask(it.data)[0];
        }
        std::free(selected);
        EXPECT_EQ(bits & (1u << XCB_INPUT_MOTION), 0u) << "no XInput2 motion stream";
    }
}

TEST_P(ThrottleTest, HoverEndsWhereThePointerRests)
{
    XTestInput input;
    ASSERT_TRUE(input.isConnected());
    X11PointerMotionThrottle throttle(monitor.get());
    Window w;
    ASSERT_TRUE(w.show());

    input.moveTo(w.global(w.left, {20, 75}));
    ASSERT_TRUE(waitUntil([&] { return w.left->enters == 1; }));
    // A quick sweep into the right probe: whatever reaches Qt on the way, the last move Qt sees is
    // where the pointer stopped.
    const QPoint rest = w.global(w.right, {57, 81});
    for (int x = 20; x <= 257; x += 3)
        input.moveTo(w.global(w.left, {x, 75 + (x % 7)}));
    input.moveTo(rest);
    ASSERT_TRUE(waitUntil([&] { return w.right->lastGlobal == rest; }));
    // Whatever caught Qt up must not hold back the moves after it.
    for (const QPoint next : {QPoint(90, 40), QPoint(91, 40), QPoint(150, 100)}) {
        input.moveTo(w.global(w.right, next));
        ASSERT_TRUE(waitUntil([&] { return w.right->lastGlobal == w.global(w.right, next); }));
    }
    EXPECT_EQ(w.left->leaves, 1);
    EXPECT_EQ(w.right->enters, 1);
    if (monitor) {
        EXPECT_GT(throttle.counters().follows, 0u);
        EXPECT_EQ(throttle.counters().hints, 0u) << "hover asks the server nothing of its own";
    } else {
        EXPECT_GT(throttle.counters().hints, 0u);
    }

    // Back out of the window: hover leaves and nothing is sent after the leave.
    input.moveTo({20, 20});
    ASSERT_TRUE(waitUntil([&] { return w.right->leaves == 1; }));
    const int movesAfterLeave = w.right->moves;
    input.moveTo({30, 30});
    input.moveTo({40, 25});
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(w.right->moves, movesAfterLeave);
    if (monitor)
        EXPECT_FALSE(monitor->isFollowingWanted()) << "moving elsewhere is no business of ours";
}

TEST_P(ThrottleTest, DragsClicksAndWheelStillWork)
{
    XTestInput input;
    ASSERT_TRUE(input.isConnected());
    X11PointerMotionThrottle throttle(monitor.get());
    Window w;
    ASSERT_TRUE(w.show());

    // Drag the slider's handle from the start to past the far end, leaving the window on the way.
    input.moveTo(w.global(w.slider, {4, 15}));
    ASSERT_TRUE(waitUntil([&] { return w.slider->underMouse(); }));
    input.button(1, true);
    for (int x = 4; x <= 460; x += 8)
        input.moveTo(w.global(w.slider, {x, 15}));
    ASSERT_TRUE(waitUntil([&] { return w.slider->value() == 100; }));
    input.moveTo(w.global(w.slider, {200, 15}));
    ASSERT_TRUE(waitUntil([&] { return w.slider->value() > 40 && w.slider->value() < 60; }));
    input.button(1, false);
    const int dropped = w.slider->value();
    input.moveTo(w.global(w.slider, {380, 15}));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(w.slider->value(), dropped) << "the release ended the drag";

    // The release left no grab behind: another client can take the pointer.
    auto *grab = xcb_grab_pointer_reply(input.connection(),
        xcb_grab_pointer(input.connection(), 0,
            xcb_setup_roots_iterator(xcb_get_setup(input.connection())).data->root, 0,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
    std::free(grab);
    xcb_ungrab_pointer(input.connection(), XCB_CURRENT_TIME);
    input.sync();

    input.moveTo(w.global(w.button, {50, 20}));
    input.click(1);
    ASSERT_TRUE(waitUntil([&] { return w.clicks == 1; }));

    // Qt reads wheels only from XInput2; the throttle hands the clicks over itself.
    input.moveTo(w.global(w.slider, {200, 15}));
    const int before = w.slider->value();
    input.click(4);
    ASSERT_TRUE(waitUntil([&] { return w.slider->value() > before; }));
    const int raised = w.slider->value();
    input.click(5);
    input.click(5);
    ASSERT_TRUE(waitUntil([&] { return w.slider->value() < raised; }));

    // A wheel over a label travels up to the scroll area around it.
    QScrollArea area;
    area.setWindowFlag(Qt::FramelessWindowHint);
    area.setGeometry(600, 100, 200, 200);
    auto *label = new QLabel(QStringLiteral("Tall"));
    label->setMinimumSize(180, 2000);
    area.setWidget(label);
    area.show();
    ASSERT_TRUE(waitUntil([&] { return area.windowHandle() && area.windowHandle()->isExposed(); }));
    input.moveTo(area.viewport()->mapToGlobal(QPoint(50, 50)));
    input.click(5);
    EXPECT_TRUE(waitUntil([&] { return area.verticalScrollBar()->value() > 0; }));
}

// Hover that the monitor brings is the toolkit's own: cursors change at widget edges and tool
// tips open at rest. Our windows' moves are local events, and global monitors see only the rest,
// whether or not global motion is wanted.
TEST(X11PointerMotionThrottle, MonitorMovesAreOurWindowsOwnEvents)
{
    XTestInput input;
    ASSERT_TRUE(input.isConnected());
    auto monitor = X11EventMonitor::create();
    ASSERT_TRUE(monitor);
    std::vector<QPointF> global;
    int local = 0;
    monitor->addGlobalMonitor(platform::eventmask::kMouseMoved, nullptr,
        [&](const platform::InputEvent &e) { global.push_back(e.location); });
    monitor->addLocalMonitor(
        platform::eventmask::kMouseMoved, nullptr, [&](const platform::InputEvent &) { ++local; });
    X11PointerMotionThrottle throttle(monitor.get());
    Window w;
    w.right->setCursor(Qt::PointingHandCursor);
    w.right->setToolTip(QStringLiteral("Right half"));
    // No window manager activates the window here.
    w.top.setAttribute(Qt::WA_AlwaysShowToolTips);
    ASSERT_TRUE(w.show());

    for (const bool globalMotion : {true, false}) {
        SCOPED_TRACE(globalMotion ? "global motion wanted" : "global motion unwanted");
        monitor->setGlobalMotionWanted(globalMotion);
        input.moveTo(w.global(w.left, {30, 30}));
        ASSERT_TRUE(waitUntil([&] { return w.left->underMouse(); }));
        EXPECT_NE(w.top.windowHandle()->cursor().shape(), Qt::PointingHandCursor);
        global.clear();
        local = 0;
        const QPoint onRight = w.global(w.right, {60, globalMotion ? 70 : 90});
        input.moveTo(w.global(w.left, {120, 60}));
        input.moveTo(onRight);
        ASSERT_TRUE(waitUntil([&] { return w.right->lastGlobal == onRight; }));
        EXPECT_EQ(w.top.windowHandle()->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_GT(local, 0);
        EXPECT_TRUE(global.empty()) << "a move in our window is no other program's";
        EXPECT_TRUE(waitUntil([] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Right half"));

        input.moveTo({30, 30});
        ASSERT_TRUE(waitUntil([&] { return w.right->leaves > 0 && !QToolTip::isVisible(); }));
        global.clear();
        input.moveTo({40, 35});
        input.moveTo({50, 40});
        if (globalMotion)
            EXPECT_TRUE(waitUntil([&] { return !global.empty(); }));
        else
            EXPECT_FALSE(waitUntil([&] { return !global.empty(); }, 150));
        w.right->leaves = 0;
    }
}

// The highlight passes over our windows every frame. Our windows keep their picture on the
// server, so one passing over them asks them to repaint nothing: no expose reaches them.
TEST(X11PointerMotionThrottle, WindowsPassedOverAreNotExposed)
{
    XTestInput input;
    ASSERT_TRUE(input.isConnected());
    X11PointerMotionThrottle throttle;
    ASSERT_TRUE(throttle.isActive());
    Window w;
    ASSERT_TRUE(w.show());
    const auto ours = xcb_window_t(w.top.winId());

    struct ExposeCounter final : QAbstractNativeEventFilter
    {
        xcb_window_t window = 0;
        int exposes = 0;
        bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
        {
            const auto *event = static_cast<const xcb_generic_event_t *>(message);
            if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_EXPOSE
                && reinterpret_cast<const xcb_expose_event_t *>(event)->window == window)
                ++exposes;
            return false;
        }
    } counter;
    counter.window = ours;
    qGuiApp->installNativeEventFilter(&counter);
    waitUntil([] { return false; }, 100);
    counter.exposes = 0;

    // Another client's small override-redirect window, mapped over ours and moved across it.
    xcb_connection_t *other = input.connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t passer = xcb_generate_id(other);
    const std::uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(other, XCB_COPY_FROM_PARENT, passer, screen->root, 120, 120, 60, 60, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(other, passer);
    for (int x = 120; x <= 400; x += 20) {
        const std::uint32_t place[] = {std::uint32_t(x), std::uint32_t(120 + x / 4)};
        xcb_configure_window(other, passer, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        input.sync();
    }
    xcb_destroy_window(other, passer);
    input.sync();
    waitUntil([] { return false; }, 150);
    qGuiApp->removeNativeEventFilter(&counter);
    EXPECT_EQ(counter.exposes, 0);
}
