/*
 * Lets tests drive the event monitor by hand: each helper sets the stored location or modifier
 * word, builds an event from them with make, and hands it to the base class's dispatch through
 * sendGlobal or sendLocal.
 */
#include "platform/testing/FakeEventMonitor.h"

namespace platform::testing {

QPointF FakeEventMonitor::mouseLocation() const
{
    // Reads made during a dispatch, while m_dispatching is set, are not counted; only reads
    // outside events count.
    if (!m_dispatching)
        ++m_pointerQueries;
    return m_location;
}

InputEvent FakeEventMonitor::make(EventType type) const
{
    InputEvent e;
    e.type = type;
    e.location = m_location;
    e.modifierFlags = m_flags;
    return e;
}

void FakeEventMonitor::move(QPointF location, EventType type)
{
    m_location = location;
    // A real monitor queries the pointer once per batch of motion.
    ++m_pointerQueries;
    // A global move is sent only while the base class wants global motion, but the pointer query
    // is counted either way.
    if (isGlobalMotionWanted())
        sendGlobal(make(type));
}

void FakeEventMonitor::moveLocal(QPointF location)
{
    m_location = location;
    sendLocal(make(EventType::MouseMoved));
}

void FakeEventMonitor::press(int buttonNumber)
{
    // Button 0 maps to left, 1 to right, and any other number, negative ones included, to the
    // other-button events.
    InputEvent e = make(buttonNumber == 0 ? EventType::LeftMouseDown
            : buttonNumber == 1           ? EventType::RightMouseDown
                                          : EventType::OtherMouseDown);
    e.buttonNumber = buttonNumber;
    sendGlobal(e);
}

void FakeEventMonitor::release(int buttonNumber)
{
    InputEvent e = make(buttonNumber == 0 ? EventType::LeftMouseUp
            : buttonNumber == 1           ? EventType::RightMouseUp
                                          : EventType::OtherMouseUp);
    e.buttonNumber = buttonNumber;
    sendGlobal(e);
}

void FakeEventMonitor::scroll()
{
    sendGlobal(make(EventType::ScrollWheel));
}

void FakeEventMonitor::flags(std::uint64_t word, bool local)
{
    m_flags = word;
    const InputEvent e = make(EventType::FlagsChanged);
    if (local)
        sendLocal(e);
    else
        sendGlobal(e);
}

void FakeEventMonitor::sendGlobal(const InputEvent &event)
{
    // The flag brackets the dispatch so mouseLocation can tell that a read comes from inside an
    // event.
    m_dispatching = true;
    dispatchGlobal(event);
    m_dispatching = false;
}

void FakeEventMonitor::sendLocal(const InputEvent &event)
{
    m_dispatching = true;
    dispatchLocal(event);
    m_dispatching = false;
}

} // namespace platform::testing
