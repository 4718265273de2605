#include "platform/desktop/EventMonitor.h"

#include "platform/desktop/Screens.h"
#include "platform/x11/X11EventMonitor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace platform {

// Our own windows' pointer events, seen once per event at the window before any widget gets
// it. It never consumes: swallowing our own moves would break hover and dragging in Qt widgets.
class LocalEventFilter final : public QObject
{
public:
    using Sink = std::function<void(const InputEvent &)>;
    LocalEventFilter(
        std::function<void(const InputEvent &)> sink, std::function<QPointF(QPointF)> convert)
        : m_sink(std::move(sink)), m_convert(std::move(convert))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if ((t != QEvent::MouseMove && t != QEvent::MouseButtonPress
                && t != QEvent::MouseButtonRelease)
            || !watched->isWindowType())
            return false;
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        InputEvent e;
        e.location = m_convert(mouse->globalPosition());
        e.timestamp = mouse->timestamp() / 1000.0;
        if (t == QEvent::MouseMove) {
            const Qt::MouseButtons b = mouse->buttons();
            e.type = (b & Qt::LeftButton) ? EventType::LeftMouseDragged
                : (b & Qt::RightButton)   ? EventType::RightMouseDragged
                : b                       ? EventType::OtherMouseDragged
                                          : EventType::MouseMoved;
        } else {
            const bool press = t == QEvent::MouseButtonPress;
            const Qt::MouseButton b = mouse->button();
            e.buttonNumber = b == Qt::LeftButton ? 0 : b == Qt::RightButton ? 1 : 2;
            e.type = b == Qt::LeftButton
                ? (press ? EventType::LeftMouseDown : EventType::LeftMouseUp)
                : b == Qt::RightButton
                ? (press ? EventType::RightMouseDown : EventType::RightMouseUp)
                : (press ? EventType::OtherMouseDown : EventType::OtherMouseUp);
        }
        m_sink(e);
        return false;
    }

private:
    Sink m_sink;
    std::function<QPointF(QPointF)> m_convert;
};

EventMonitorBase::EventMonitorBase() = default;
EventMonitorBase::~EventMonitorBase() = default;

QPointF EventMonitorBase::qtToGlobal(QPointF qtGlobal) const
{
    if (m_qtToGlobal)
        return m_qtToGlobal(qtGlobal);
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return QPointF(qtGlobal.x(), -qtGlobal.y());
    const QRect g = primary->geometry();
    return QPointF(qtGlobal.x() - g.x(), g.y() + g.height() - qtGlobal.y());
}

void EventMonitorBase::ensureLocalFilter()
{
    if (m_localFilter || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    m_localFilter
        = std::make_unique<LocalEventFilter>([this](const InputEvent &e) { dispatchLocal(e); },
            [this](QPointF p) { return qtToGlobal(p); });
    QCoreApplication::instance()->installEventFilter(m_localFilter.get());
}

std::unique_ptr<EventMonitor> makeEventMonitor(Screens *screens)
{
    std::unique_ptr<EventMonitorBase> monitor;
    std::shared_ptr<std::vector<Screen>> cache;
    std::function<QPointF(QPoint)> toGlobal;
    if (screens) {
        cache = std::make_shared<std::vector<Screen>>(screens->screens());
        toGlobal = [cache](QPoint pixel) {
            return screencoords::pointFromPixel(*cache, QPointF(pixel));
        };
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        monitor = X11EventMonitor::create(toGlobal);
    if (!monitor)
        monitor = std::make_unique<NullEventMonitor>();
    if (screens) {
        QObject::connect(screens, &Screens::screensChanged, screens,
            [cache, screens] { *cache = screens->screens(); });
        monitor->setQtToGlobal([cache](QPointF qtGlobal) {
            // Read afresh: the toolkit may rescale a screen before the service reports it.
            return screencoords::pointFromToolkit(*cache, screencoords::toolkitScreens(), qtGlobal);
        });
    }
    return monitor;
}

std::uint64_t modifierFlagsWord(const HeldModifiers &held)
{
    using namespace modifierflags;
    std::uint64_t word = kAlwaysSet;
    if (held.leftShift || held.rightShift)
        word |= kShift;
    if (held.leftShift)
        word |= kLeftShift;
    if (held.rightShift)
        word |= kRightShift;
    if (held.leftControl || held.rightControl)
        word |= kControl;
    if (held.leftControl)
        word |= kLeftControl;
    if (held.rightControl)
        word |= kRightControl;
    if (held.leftAlt || held.rightAlt)
        word |= kAlt;
    if (held.leftAlt)
        word |= kLeftAlt;
    if (held.rightAlt)
        word |= kRightAlt;
    if (held.super)
        word |= kFunction;
    if (held.capsLock)
        word |= kCapsLock;
    return word;
}

EventMonitor::MonitorId EventMonitorBase::addGlobalMonitor(
    EventMask mask, QObject *context, Handler handler)
{
    return add(true, mask, context, std::move(handler));
}

EventMonitor::MonitorId EventMonitorBase::addLocalMonitor(
    EventMask mask, QObject *context, Handler handler)
{
    return add(false, mask, context, std::move(handler));
}

EventMonitor::MonitorId EventMonitorBase::add(
    bool global, EventMask mask, QObject *context, Handler handler)
{
    if (mask == 0 || !handler)
        return 0;
    const MonitorId id = m_nextId++;
    m_entries.push_back({id, global, mask, context, context != nullptr, false, std::move(handler)});
    if (!global)
        ensureLocalFilter();
    selectionChanged();
    return id;
}

void EventMonitorBase::removeMonitor(MonitorId id)
{
    for (Entry &e : m_entries) {
        if (e.id == id && !e.removed) {
            e.removed = true;
            if (m_dispatchDepth == 0)
                prune();
            selectionChanged();
            return;
        }
    }
}

void EventMonitorBase::prune()
{
    m_entries.remove_if([](const Entry &e) { return e.removed || (e.hasContext && !e.context); });
}

void EventMonitorBase::setGlobalMotionWanted(bool wanted)
{
    if (m_motionWanted == wanted)
        return;
    m_motionWanted = wanted;
    selectionChanged();
}

EventMask EventMonitorBase::globalMask() const
{
    EventMask mask = 0;
    for (const Entry &e : m_entries)
        if (e.global && !e.removed && (!e.hasContext || e.context))
            mask |= e.mask;
    return mask;
}

EventMask EventMonitorBase::localMask() const
{
    EventMask mask = 0;
    for (const Entry &e : m_entries)
        if (!e.global && !e.removed && (!e.hasContext || e.context))
            mask |= e.mask;
    return mask;
}

void EventMonitorBase::dispatchGlobal(const InputEvent &event)
{
    dispatch(true, event);
}

void EventMonitorBase::dispatchLocal(const InputEvent &event)
{
    dispatch(false, event);
}

void EventMonitorBase::dispatch(bool global, const InputEvent &event)
{
    const EventMask bit = eventMask(event.type);
    // A list, so handlers may add monitors while we walk it; removals wait until the walk ends.
    bool stale = false;
    ++m_dispatchDepth;
    for (Entry &e : m_entries) {
        if (e.removed || e.global != global || !(e.mask & bit))
            continue;
        if (e.hasContext && !e.context) {
            stale = true;
            continue;
        }
        e.handler(event);
    }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) {
        prune();
        if (stale)
            selectionChanged();
    }
}

} // namespace platform
