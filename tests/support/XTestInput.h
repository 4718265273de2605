#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>

struct xcb_connection_t;

namespace testsupport {

// Input injected through XTest on its own X connection (to $DISPLAY or a given display).
// Pointer warps produce no XInput2 raw events; XTest motion does.
class XTestInput
{
public:
    explicit XTestInput(const char *display = nullptr);
    ~XTestInput();
    XTestInput(const XTestInput &) = delete;
    XTestInput &operator=(const XTestInput &) = delete;

    bool isConnected() const;
    xcb_connection_t *connection() const { return m_connection; }

    // Absolute root coordinates, in pixels (y down).
    void moveTo(QPoint rootPixel);
    void button(int button, bool down);
    void click(int button);
    // X key codes (evdev + 8), e.g. 38 is "a" on a pc105 keymap.
    void key(std::uint8_t keycode, bool down);
    void tap(std::uint8_t keycode);
    // Waits until the server has processed everything sent so far.
    void sync();

private:
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
};

// Pumps the Qt event loop until `predicate` holds or `timeoutMs` passes. For x11 tests, which
// wait on a real server, not on our own timers.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = 3000);

} // namespace testsupport
