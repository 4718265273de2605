/*
 * Injects pointer and keyboard input into an X server through the XTest extension on a private xcb
 * connection. The constructor connects and finds the root window of the chosen screen. If the
 * connection fails, every input method does nothing. Each event is followed by sync, so the server
 * has handled it before the call returns. click and tap send a press and then a release. waitUntil
 * polls a predicate while pumping Qt events.
 */
#include "tests/support/XTestInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace testsupport {

XTestInput::XTestInput(const char *display)
{
    int screen = 0;
    // screen receives the default screen from the display name, for example 1 for ":0.1".
    m_connection = xcb_connect(display, &screen);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps the roots iterator forward to that screen.
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
}

XTestInput::~XTestInput()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XTestInput::isConnected() const
{
    return m_connection != nullptr;
}

void XTestInput::moveTo(QPoint p)
{
    if (!m_connection)
        return;
    // Motion is absolute relative to the root window; the coordinates are narrowed to 16 bits.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(p.x()),
                        int16_t(p.y()), 0);
    sync();
}

void XTestInput::button(int button, bool down)
{
    if (!m_connection)
        return;
    xcb_test_fake_input(m_connection, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(button),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XTestInput::click(int b)
{
    button(b, true);
    button(b, false);
}

void XTestInput::key(std::uint8_t keycode, bool down)
{
    if (!m_connection)
        return;
    xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XTestInput::tap(std::uint8_t keycode)
{
    key(keycode, true);
    key(keycode, false);
}

void XTestInput::sync()
{
    if (!m_connection)
        return;
    // GetInputFocus needs a reply, and the server handles requests in order, so receiving the
    // reply proves every earlier event was processed.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The predicate is tested before the clock, so one that already holds returns true even with a
    // zero timeout.
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace testsupport
