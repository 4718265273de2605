#pragma once

#include "platform/desktop/Screens.h"

#include <QByteArray>

#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace platform {

// The screens of an X server from RandR outputs (geometry, current mode, EDID), or from
// Xinerama heads where RandR knows fewer screens than Xinerama (a multi-screen Xvfb). Kept up
// to date from RandR notifications and work-area changes, on a connection of its own.
class X11Screens final : public Screens
{
    Q_OBJECT
public:
    // Empty when the display cannot be opened. An empty name means $DISPLAY.
    static std::unique_ptr<X11Screens> create(
        const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11Screens() override;

    std::vector<Screen> screens() const override { return m_screens; }
    std::optional<QPointF> pointerLocation() const override;

    // Reads the screens again; reports a change when they differ.
    void refresh();

private:
    X11Screens(xcb_connection_t *connection, std::uint32_t root, QSize rootSize, QObject *parent);
    void processPendingEvents();
    std::vector<Screen> read() const;
    std::vector<Screen> readRandr() const;
    std::vector<Screen> readXinerama() const;
    QRect workArea() const;
    qreal scaleFor(const QString &outputName) const;

    xcb_connection_t *m_connection;
    std::uint32_t m_root;
    QSize m_rootSize;
    int m_randrFirstEvent = -1;
    std::uint32_t m_workAreaAtom = 0;
    std::uint32_t m_currentDesktopAtom = 0;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<Screen> m_screens;
};

} // namespace platform
