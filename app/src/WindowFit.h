#pragma once

class QWidget;

namespace lumaro {

// The height the window manager's frame adds around a top-level window (0 until it is framed).
int decorationHeight(const QWidget *window);

// The height a window's own area may take on its screen: the usable height less the frame.
// 0 without a screen.
int usableContentHeight(const QWidget *window);

// Slides a shown window just enough to lie whole in its screen's usable area, frame included.
// True when it already lay there.
bool keepOnScreen(QWidget *window);

} // namespace lumaro
