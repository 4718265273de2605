#include "Kestrin/windows/TransparentLayerWindow.h"

namespace kestrin {

int TransparentLayerWindow::overlayLevel()
{
    // Above the status bar (25) and pop-up menus (101); X11 has no levels, the overlay window
    // service keeps such windows on top by re-raising them.
    static const int level = 102;
    return level;
}

QRectF TransparentLayerWindow::frameFor(const platform::Screen &screen, FrameStyle style)
{
    return style == FrameStyle::fullscreen ? screen.frame : screen.visibleFrame;
}

TransparentLayerWindow::TransparentLayerWindow(const platform::Screen &screen,
    std::unique_ptr<platform::OverlayWindow> overlay, const std::optional<QString> &identifier,
    FrameStyle frameStyle, bool keyable, int level)
    : m_overlay(std::move(overlay)), m_identifier(identifier), m_keyable(keyable), m_level(level),
      m_frame(frameFor(screen, frameStyle))
{
    m_overlay->setStacking(level < 0 ? platform::OverlayWindow::Stacking::BelowAll
                                     : platform::OverlayWindow::Stacking::AboveAll);
    m_overlay->setFrame(m_frame);
}

bool TransparentLayerWindow::orderFront()
{
    return m_overlay->show(m_frame);
}

void TransparentLayerWindow::close()
{
    m_overlay->hide();
}

} // namespace kestrin
