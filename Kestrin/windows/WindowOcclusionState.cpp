/*
 * Tracks whether the native window hosting a view is exposed and writes that into a visibility
 * binding. A filter on the view re-targets the watched QWindow on Show or ParentChange. Expose
 * events on that QWindow feed occlusionStateDidChange(), which ignores other windows and unchanged
 * values.
 */
#include "Kestrin/windows/WindowOcclusionState.h"

#include "Kestrin/windows/WindowHelper.h"

#include <QEvent>
#include <QWindow>

namespace kestrin {

WindowOcclusionState::WindowOcclusionState(QWidget *view, BoolBinding isVisible)
    : QObject(view), m_view(view), m_isVisible(std::move(isVisible))
{
    view->installEventFilter(this);
    watchWindow();
}

void WindowOcclusionState::watchWindow()
{
    QWidget *window = WindowHelper::hostingWindow(m_view);
    QWindow *handle = window ? window->windowHandle() : nullptr;
    // With no native window yet, or with the same one, nothing moves; otherwise the filter moves
    // from the old window to the new one.
    if (!handle || handle == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = handle;
    handle->installEventFilter(this);
}

bool WindowOcclusionState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
            watchWindow();
        return false;
    }
    if (watched == m_watched && event->type() == QEvent::Expose) {
        auto *handle = static_cast<QWindow *>(watched);
        // Qt delivers exposure to the window the view lives in; find its widget.
        if (QWidget *window = WindowHelper::hostingWindow(m_view))
            occlusionStateDidChange(window, handle->isExposed());
    }
    // Always false, so every event still reaches its target.
    return false;
}

void WindowOcclusionState::occlusionStateDidChange(QWidget *window, bool visible)
{
    QWidget *host = WindowHelper::hostingWindow(m_view);
    if (!window || !host)
        return;
    const QString a = window->objectName();
    const QString b = host->objectName();
    if (a != b)
        return;
    // Without a getter the value is always written; without a setter nothing is written.
    if (m_isVisible.get && m_isVisible.get() == visible)
        return;
    if (m_isVisible.set)
        m_isVisible.set(visible);
}

} // namespace kestrin
