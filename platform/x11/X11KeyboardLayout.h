#pragma once

#include "platform/desktop/KeyboardLayout.h"

#include <QByteArray>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
class QSocketNotifier;

namespace platform {

// The current keymap and group of the core keyboard, through xkbcommon-x11 on a connection of
// its own; reloaded when the keymap changes and following group switches. Only the group is
// read from the keyboard state, never a key.
class X11KeyboardLayout final : public KeyboardLayout
{
    Q_OBJECT
public:
    // Empty when the display cannot be opened or has no XKB. An empty name means $DISPLAY.
    static std::unique_ptr<X11KeyboardLayout> create(
        const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11KeyboardLayout() override;

    bool isAvailable() const override { return m_keymap != nullptr; }
    std::optional<QString> textForKeyCode(std::uint8_t xKeyCode) const override;
    std::uint32_t group() const { return m_group; }

private:
    X11KeyboardLayout(
        xcb_connection_t *connection, std::int32_t deviceId, int xkbFirstEvent, QObject *parent);
    bool loadKeymap();
    void processPendingEvents();

    xcb_connection_t *m_connection;
    std::int32_t m_deviceId;
    int m_xkbFirstEvent;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    std::uint32_t m_group = 0;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
