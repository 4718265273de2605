#pragma once

#include "platform/Scheduler.h"

#include <functional>

class QWidget;

namespace lumaro {

// The height the window manager's frame adds around a top-level window (0 until it is framed).
int decorationHeight(const QWidget *window);

// The height a window's own area may take on its screen: the usable height less the frame.
// 0 without a screen.
int usableContentHeight(const QWidget *window);

enum class Placement { onScreen, moved, tooLarge };

// Slides a shown window just enough to lie whole in its screen's usable area, frame included.
// Goes by the window's native geometry, which follows the window manager's reports before the
// widget does.
Placement keepOnScreen(QWidget *window);

// Keeps a window in its screen's usable area while the window manager settles a size or place
// the program gave it. One report of the window on screen is not enough: the answer to an older
// request can still arrive and move the window back. So every move and resize is checked until
// the window has been still for kSettleSeconds; a window the user moves after that stays where
// it is put. Without a scheduler, placing ends at the first report of the window on screen.
class OnScreenPlacement
{
public:
    OnScreenPlacement(QWidget *window, platform::Scheduler *scheduler)
        : m_window(window), m_scheduler(scheduler)
    {
    }
    ~OnScreenPlacement();
    OnScreenPlacement(const OnScreenPlacement &) = delete;
    OnScreenPlacement &operator=(const OnScreenPlacement &) = delete;

    // After the window was shown or given a new size.
    void begin();
    // On every move, resize and activation of the shown window.
    void update();
    // The same, for a window whose height counts the window manager's frame: once the window is
    // framed, or its frame changes, `refit` gives it its height again and placing starts over.
    void frameMayHaveChanged(const std::function<void()> &refit);
    bool isPlacing() const { return m_placing; }

    static constexpr double kSettleSeconds = 0.5;
    // A window manager that keeps refusing the place is not fought for ever.
    static constexpr int kMostMoves = 8;

private:
    void settleLater();

    QWidget *m_window;
    platform::Scheduler *m_scheduler;
    platform::TaskId m_settle = 0;
    bool m_placing = false;
    int m_moves = 0;
    int m_decoration = 0;
};

} // namespace lumaro
