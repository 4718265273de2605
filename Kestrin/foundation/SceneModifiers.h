#pragma once

class QFormLayout;
class QWidget;

namespace kestrin {

// Window ("scene") conveniences. Every desktop this runs on has what they ask for, so each
// applies its effect.
struct SceneModifiers
{
    enum class WindowResizability { contentSize, contentMinSize };

    // Centred on the screen the window is on (its work area).
    static void defaultPositionCentered(QWidget *window);
    static void defaultSize(QWidget *window, double width, double height);
    static void windowResizability(QWidget *window, WindowResizability resizability);
    static void windowResizabilityContentMinSize(QWidget *window)
    {
        windowResizability(window, WindowResizability::contentMinSize);
    }
    static void windowResizabilityContentSize(QWidget *window)
    {
        windowResizability(window, WindowResizability::contentSize);
    }
    // Labels and fields in aligned rows, fields taking the spare width.
    static void groupedFormStyle(QFormLayout *form);
};

} // namespace kestrin
