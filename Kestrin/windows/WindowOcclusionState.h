#pragma once

#include "Kestrin/windows/Binding.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kestrin {

// Keeps a binding equal to whether the window hosting a view can be seen (exposed on screen:
// not minimised, not on another workspace, not fully covered where the desktop reports that).
// The binding is written only when the window reports a change, and only when it differs.
class WindowOcclusionState final : public QObject
{
    Q_OBJECT
public:
    WindowOcclusionState(QWidget *view, BoolBinding isVisible);

    // A window reported its visibility; only the window hosting the view counts (matched by
    // window identifier, two windows without one counting as the same).
    void occlusionStateDidChange(QWidget *window, bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();

    QPointer<QWidget> m_view;
    QPointer<QObject> m_watched;
    BoolBinding m_isVisible;
};

} // namespace kestrin
