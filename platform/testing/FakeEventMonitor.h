#pragma once

#include "platform/desktop/EventMonitor.h"

namespace platform::testing {

// Events a test sends by hand. The pointer location is what the test last set; every read of it
// outside an event counts as a pointer query, as it would on a real server.
class FakeEventMonitor final : public EventMonitorBase
{
public:
    QPointF mouseLocation() const override;
    bool isAvailable() const override { return true; }

    void setMouseLocation(QPointF location) { m_location = location; }

    // Moves the pointer and sends one global move (or drag while a button is held).
    void move(QPointF location, EventType type = EventType::MouseMoved);
    // A move over our own windows.
    void moveLocal(QPointF location);
    // buttonNumber 0 left, 1 right, 2… other.
    void press(int buttonNumber);
    void release(int buttonNumber);
    void scroll();
    void flags(std::uint64_t word, bool local = false);
    void sendGlobal(const InputEvent &event);
    void sendLocal(const InputEvent &event);

    std::uint64_t pointerQueries() const { return m_pointerQueries; }
    // How often global motion was switched on or off (selection changes).
    int selectionChanges() const { return m_selectionChanges; }

protected:
    void selectionChanged() override { ++m_selectionChanges; }

private:
    InputEvent make(EventType type) const;

    QPointF m_location;
    mutable std::uint64_t m_pointerQueries = 0;
    bool m_dispatching = false;
    std::uint64_t m_flags = modifierflags::kAlwaysSet;
    int m_selectionChanges = 0;
};

} // namespace platform::testing
