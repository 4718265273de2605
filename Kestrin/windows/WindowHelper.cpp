#include "Kestrin/windows/WindowHelper.h"

#include "platform/Workspace.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace kestrin {

namespace {

bool contains(const std::vector<WindowButton> &list, WindowButton button)
{
    return std::find(list.begin(), list.end(), button) != list.end();
}

constexpr std::pair<WindowButton, Qt::WindowType> kButtonHints[] = {
    {WindowButton::close, Qt::WindowCloseButtonHint},
    {WindowButton::miniaturize, Qt::WindowMinimizeButtonHint},
    {WindowButton::zoom, Qt::WindowMaximizeButtonHint},
};

// Dragging a window by any spot its widgets leave unhandled: the press reaches the window
// widget itself only when no child took it.
class MoveByBackground final : public QObject
{
public:
    // Owned by the window as a QObject child, so it is deleted with the window. The object name
    // lets setMovableByBackground() find it again instead of stacking more filters.
    explicit MoveByBackground(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("kestrinMoveByBackground"));
        window->installEventFilter(this);
    }
    bool enabled = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (enabled && watched == m_window && event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && m_window->windowHandle()) {
            // The press is consumed only when the system move actually started; otherwise it
            // continues to the window.
            return m_window->windowHandle()->startSystemMove();
        }
        return false;
    }

private:
    QWidget *m_window;
};

// Created lazily: a window never made movable gets no filter, and turning movement off later only
// disables the existing one.
void setMovableByBackground(QWidget *window, bool movable)
{
    auto *filter = window->findChild<MoveByBackground *>(
        QStringLiteral("kestrinMoveByBackground"), Qt::FindDirectChildrenOnly);
    if (!filter && !movable)
        return;
    if (!filter)
        filter = new MoveByBackground(window);
    filter->enabled = movable;
    window->setProperty("kestrinMovableByBackground", movable);
}

void setFlags(QWidget *window, Qt::WindowFlags flags)
{
    if (window->windowFlags() == flags)
        return;
    // Applied to the native window in place: re-creating it (QWidget::setWindowFlags) would hide
    // a window that is being shown.
    window->overrideWindowFlags(flags);
    // A window with no native handle yet keeps the flags only on the widget.
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

} // namespace

WindowConfiguration WindowConfiguration::make(bool hideWindow,
    const std::optional<std::vector<WindowButton>> &visible,
    const std::optional<std::vector<WindowButton>> &clickable,
    std::optional<bool> movableByBackground, bool ignoresMouseEvents, bool isRestorable,
    std::optional<std::uint32_t> collectionBehavior)
{
    WindowConfiguration c;
    c.hideWindow = hideWindow;
    if (visible)
        c.visibleWindowButtons = *visible;
    if (clickable)
        c.clickableWindowButtons = *clickable;
    // Only the movable flag gets a default; collectionBehavior stays absent when it is not
    // supplied.
    c.movableByBackground = movableByBackground.value_or(true);
    c.ignoresMouseEvents = ignoresMouseEvents;
    c.isRestorable = isRestorable;
    c.collectionBehavior = collectionBehavior;
    return c;
}

Qt::WindowFlags WindowConfiguration::windowFlags(Qt::WindowFlags current) const
{
    // CustomizeWindowHint makes the explicit button hints take effect. With visible {close, zoom}
    // and clickable {close}, only the close hint stays set, and minimise and maximise are cleared.
    Qt::WindowFlags flags = current | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    for (const auto &[button, hint] : kButtonHints) {
        const bool offered
            = contains(visibleWindowButtons, button) && contains(clickableWindowButtons, button);
        flags.setFlag(hint, offered);
    }
    flags.setFlag(Qt::WindowTransparentForInput, ignoresMouseEvents);
    return flags;
}

const platform::Logger &WindowHelper::logger()
{
    static const platform::Logger log(QStringLiteral("WindowCoordinator"));
    return log;
}

std::optional<QUrl> WindowHelper::url(const QString &identifier, const QString &scheme)
{
    // An empty scheme gives "://id", which has no scheme, so the result is none.
    const QUrl url(scheme + QStringLiteral("://") + identifier, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void WindowHelper::open(
    platform::Workspace &workspace, const QString &identifier, const QString &scheme)
{
    if (const std::optional<QUrl> address = url(identifier, scheme))
        workspace.open(*address);
}

QWidget *WindowHelper::hostingWindow(const QWidget *view)
{
    if (!view)
        return nullptr;
    // Qt calls any parentless widget a window; only one that was shown at least once has a
    // native window (which survives closing).
    QWidget *window = view->window();
    // view->window() is the view itself when it has no parent. It counts as a hosting window only
    // once it has a native handle or is visible.
    if (!window->windowHandle() && !window->isVisible())
        return nullptr;
    return window;
}

void WindowHelper::configureWindow(QWidget *view, const WindowConfiguration &c)
{
    // Closes first, then looks the window up again. A closed window keeps its native handle, so it
    // is still found, made invisible and buttonless, excluded from window cycling, and closed
    // again.
    if (c.hideWindow) {
        logger().debug("configureUnwantedWindow");
        if (QWidget *window = hostingWindow(view))
            window->close();
        QWidget *window = hostingWindow(view);
        if (!window) {
            logger().fault("Unable to configure UnwantedWindow");
            return;
        }
        window->setWindowOpacity(0);
        window->setAttribute(Qt::WA_TranslucentBackground);
        Qt::WindowFlags flags
            = window->windowFlags() | Qt::CustomizeWindowHint | Qt::NoDropShadowWindowHint;
        for (const auto &[button, hint] : kButtonHints)
            flags.setFlag(hint, false);
        setFlags(window, flags);
        window->setProperty("kestrinRestorable", false);
        window->setProperty("kestrinCollectionBehavior",
            collectionbehavior::kIgnoresCycle | collectionbehavior::kFullScreenNone);
        window->close();
        return;
    }

    logger().debug("configureWindow");
    QWidget *window = hostingWindow(view);
    if (!window)
        return;
    // The hints are merged into the window's current flags, so unrelated flags survive.
    setFlags(window, c.windowFlags(window->windowFlags()));
    setMovableByBackground(window, c.movableByBackground);
    // No session restoration exists here; the flag is kept for whoever saves window state.
    window->setProperty("kestrinRestorable", c.isRestorable);
    // Read by the window-state code of the display mode (taskbar, pager, all workspaces).
    if (c.collectionBehavior)
        window->setProperty("kestrinCollectionBehavior", *c.collectionBehavior);
}

void WindowHelper::updateWindow(QWidget *view, const WindowConfiguration &c)
{
    QWidget *window = hostingWindow(view);
    if (!window)
        return;
    setMovableByBackground(window, c.movableByBackground);
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, c.ignoresMouseEvents);
    setFlags(window, flags);
}

WindowConfigurationView::WindowConfigurationView(
    const WindowConfiguration &configuration, QWidget *parent)
    : QWidget(parent), m_configuration(configuration)
{
    // Zero size, transparent to the mouse and lowered below its siblings, so it neither shows nor
    // takes clicks from the content.
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
    // When the view is already inside a visible window, the posted ParentChange lets event()
    // configure it on a later event-loop pass.
    if (WindowHelper::hostingWindow(this) && isVisible())
        QCoreApplication::postEvent(this, new QEvent(QEvent::ParentChange));
}

void WindowConfigurationView::update(bool movableByBackground, bool ignoresMouseEvents)
{
    // Works on a copy, so the stored configuration keeps its original values for any later
    // configureWindow().
    WindowConfiguration now = m_configuration;
    now.movableByBackground = movableByBackground;
    now.ignoresMouseEvents = ignoresMouseEvents;
    WindowHelper::updateWindow(this, now);
}

bool WindowConfigurationView::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::ParentChange: {
        QWidget *window = WindowHelper::hostingWindow(this);
        // m_configured keeps a repeated Show or ParentChange in the same window from configuring
        // it twice. A ParentChange counts only while the view is visible.
        if (window && window != m_configured && (isVisible() || e->type() == QEvent::Show)) {
            WindowHelper::logger().debug("viewDidMoveToWindow");
            m_configured = window;
            WindowHelper::configureWindow(this, m_configuration);
        }
        break;
    }
    case QEvent::Paint:
        WindowHelper::logger().debug("viewWillDraw");
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

WindowConfigurationView *windowConfiguration(QWidget *view, bool hideWindow,
    const std::optional<std::vector<WindowButton>> &visible,
    const std::optional<std::vector<WindowButton>> &clickable, bool movableByBackground,
    bool ignoresMouseEvents, bool isRestorable, std::optional<std::uint32_t> collectionBehavior)
{
    // The view becomes the Qt parent and owns the child. The movable bool always arrives set, so
    // make()'s default never applies here.
    return new WindowConfigurationView(
        WindowConfiguration::make(hideWindow, visible, clickable, movableByBackground,
            ignoresMouseEvents, isRestorable, collectionBehavior),
        view);
}

} // namespace kestrin
