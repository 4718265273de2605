#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace platform {

// Event types and masks keep the numbers the highlight's handlers are written against: the mask
// of a type is 1 << type.
enum class EventType : std::uint8_t {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    FlagsChanged = 12,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

using EventMask = std::uint64_t;

constexpr EventMask eventMask(EventType type)
{
    return EventMask(1) << std::uint8_t(type);
}

namespace eventmask {
inline constexpr EventMask kLeftMouseDown = eventMask(EventType::LeftMouseDown); // 0x2
inline constexpr EventMask kLeftMouseUp = eventMask(EventType::LeftMouseUp); // 0x4
inline constexpr EventMask kRightMouseDown = eventMask(EventType::RightMouseDown); // 0x8
inline constexpr EventMask kRightMouseUp = eventMask(EventType::RightMouseUp); // 0x10
inline constexpr EventMask kMouseMoved = eventMask(EventType::MouseMoved); // 0x20
inline constexpr EventMask kLeftMouseDragged = eventMask(EventType::LeftMouseDragged); // 0x40
inline constexpr EventMask kRightMouseDragged = eventMask(EventType::RightMouseDragged); // 0x80
inline constexpr EventMask kFlagsChanged = eventMask(EventType::FlagsChanged); // 0x1000
inline constexpr EventMask kScrollWheel = eventMask(EventType::ScrollWheel); // 0x400000
inline constexpr EventMask kOtherMouseDown = eventMask(EventType::OtherMouseDown); // 0x2000000
inline constexpr EventMask kOtherMouseUp = eventMask(EventType::OtherMouseUp); // 0x4000000
inline constexpr EventMask kOtherMouseDragged
    = eventMask(EventType::OtherMouseDragged); // 0x8000000
} // namespace eventmask

// The modifier-flags word: bit 0x100 is always present; device bits tell left from right.
namespace modifierflags {
inline constexpr std::uint64_t kAlwaysSet = 0x100;
inline constexpr std::uint64_t kLeftControl = 0x1;
inline constexpr std::uint64_t kLeftShift = 0x2;
inline constexpr std::uint64_t kRightShift = 0x4;
inline constexpr std::uint64_t kLeftAlt = 0x20;
inline constexpr std::uint64_t kRightAlt = 0x40;
inline constexpr std::uint64_t kRightControl = 0x2000;
inline constexpr std::uint64_t kCapsLock = 0x10000;
inline constexpr std::uint64_t kShift = 0x20000;
inline constexpr std::uint64_t kControl = 0x40000;
inline constexpr std::uint64_t kAlt = 0x80000;
// Super stands in for the function key, which X11 does not report.
inline constexpr std::uint64_t kFunction = 0x800000;
} // namespace modifierflags

// Which modifier keys are held, by side, and whether Caps Lock is on.
struct HeldModifiers
{
    bool leftShift = false;
    bool rightShift = false;
    bool leftControl = false;
    bool rightControl = false;
    bool leftAlt = false;
    bool rightAlt = false;
    bool super = false;
    bool capsLock = false;
};

std::uint64_t modifierFlagsWord(const HeldModifiers &held);

// One pointer or modifier event. Buttons are numbered 0 left, 1 right, 2 middle, 3… further
// buttons. Locations are global: origin at the bottom left of the primary screen, y up, points.
struct InputEvent
{
    EventType type = EventType::MouseMoved;
    QPointF location;
    int buttonNumber = 0;
    std::uint64_t modifierFlags = modifierflags::kAlwaysSet;
    double timestamp = 0; // monotonic seconds
};

// Global monitors see events meant for other programs; local monitors see our own windows'
// events. Handlers run on the main thread. Monitors observe only: they never consume an event
// (swallowing our own mouse moves would break hover and dragging in Qt widgets), and no key other
// than a modifier ever reaches them.
class EventMonitor
{
public:
    using MonitorId = std::uint64_t;
    using Handler = std::function<void(const InputEvent &)>;

    virtual ~EventMonitor() = default;

    // A handler whose context is gone is dropped. Returns 0 when the mask selects nothing.
    virtual MonitorId addGlobalMonitor(EventMask mask, QObject *context, Handler handler) = 0;
    virtual MonitorId addLocalMonitor(EventMask mask, QObject *context, Handler handler) = 0;
    virtual void removeMonitor(MonitorId id) = 0;

    // The pointer's global location. While an event is being handled this is that event's
    // location, so a handler costs no second pointer query.
    virtual QPointF mouseLocation() const = 0;

    // Global pointer motion is selected only while wanted: a disabled highlight must not be
    // woken by every move. Buttons and modifiers stay selected.
    virtual void setGlobalMotionWanted(bool wanted) = 0;
    virtual bool isGlobalMotionWanted() const = 0;

    // False where no global input can be read (no X server, Wayland).
    virtual bool isAvailable() const = 0;
};

// Holds monitors and dispatches to them; the base of every implementation.
class EventMonitorBase : public EventMonitor
{
public:
    MonitorId addGlobalMonitor(EventMask mask, QObject *context, Handler handler) override;
    MonitorId addLocalMonitor(EventMask mask, QObject *context, Handler handler) override;
    void removeMonitor(MonitorId id) override;
    void setGlobalMotionWanted(bool wanted) override;
    bool isGlobalMotionWanted() const override { return m_motionWanted; }

    EventMonitorBase();
    ~EventMonitorBase() override;

    // Union of the masks of the live monitors of a scope.
    EventMask globalMask() const;
    EventMask localMask() const;

    // Maps Qt's global positions (device-independent, y down) to global points for the events
    // of our own windows. Defaults to flipping at the primary screen's bottom.
    void setQtToGlobal(std::function<QPointF(QPointF)> convert)
    {
        m_qtToGlobal = std::move(convert);
    }
    QPointF qtToGlobal(QPointF qtGlobal) const;

protected:
    void dispatchGlobal(const InputEvent &event);
    void dispatchLocal(const InputEvent &event);
    virtual void selectionChanged() { }

private:
    struct Entry
    {
        MonitorId id;
        bool global;
        EventMask mask;
        QPointer<QObject> context;
        bool hasContext;
        bool removed;
        Handler handler;
    };
    MonitorId add(bool global, EventMask mask, QObject *context, Handler handler);
    void dispatch(bool global, const InputEvent &event);

    void prune();
    void ensureLocalFilter();

    std::list<Entry> m_entries;
    std::unique_ptr<QObject> m_localFilter;
    std::function<QPointF(QPointF)> m_qtToGlobal;
    MonitorId m_nextId = 1;
    int m_dispatchDepth = 0;
    bool m_motionWanted = true;
};

// Where nothing can be read: monitors are kept but never called.
class NullEventMonitor final : public EventMonitorBase
{
public:
    QPointF mouseLocation() const override { return {}; }
    bool isAvailable() const override { return false; }
};

class Screens;

// The X11 monitor when Qt runs on an X server, the null one otherwise. Positions are converted
// to global points through `screens` (its screen list is kept and refreshed on changes, so a
// move costs no copy); without it, through the Qt primary screen.
std::unique_ptr<EventMonitor> makeEventMonitor(Screens *screens = nullptr);

} // namespace platform
