#pragma once

#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/Screens.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrin {

// A click-through layer over (or under) everything else on one screen, on the overlay window
// service: frameless, transparent, on every workspace, in no switcher. Made hidden; its owner
// shows it. Closing hides it, and it can be shown again.
class TransparentLayerWindow
{
public:
    enum class FrameStyle {
        fullscreen, // the screen's whole frame
        spaceBetweenStatusBarAndDock, // the screen's work area (without panels and docks)
    };

    // Window levels. Layers at or above aboveWindowsLevel are kept above other windows, those
    // below 0 under them.
    static constexpr int aboveWindowsLevel = 8;
    static int overlayLevel();
    static constexpr int modalPanelLevel = 8;
    static constexpr int belowWindowsLevel = -1000;
    static constexpr int desktopLevel = -2147483623; // lowest 32-bit value + 25

    TransparentLayerWindow(const platform::Screen &screen,
        std::unique_ptr<platform::OverlayWindow> overlay, const std::optional<QString> &identifier,
        FrameStyle frameStyle, bool keyable, int level);

    // Whether it may become the key window. The overlay itself never takes the focus.
    bool canBecomeKeyWindow() const { return m_keyable; }
    const std::optional<QString> &identifier() const { return m_identifier; }
    int level() const { return m_level; }
    QRectF frame() const { return m_frame; }

    // Shows it at its frame (false when the overlay refuses, see OverlayWindow::show()).
    bool orderFront();
    void close();
    bool isVisible() const { return m_overlay->isShown(); }

    platform::OverlayWindow &overlay() const { return *m_overlay; }

    static QRectF frameFor(const platform::Screen &screen, FrameStyle style);

private:
    std::unique_ptr<platform::OverlayWindow> m_overlay;
    std::optional<QString> m_identifier;
    bool m_keyable;
    int m_level;
    QRectF m_frame;
};

} // namespace kestrin
