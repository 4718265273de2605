#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace platform {

// A key press in one of our own windows, as the models read it: the original platform's
// virtual key code (through the key-code table), the typed characters and the modifier-flags
// word.
struct KeyDownEvent
{
    std::uint16_t keyCode = 0;
    QString characters; // what the key typed; empty for keys that type nothing
    std::uint64_t modifierFlags = 0x100;
    bool isRepeat = false;
};

// The local key-down monitor: an application event filter over our own windows. A handler may
// consume the press (return true), and then no widget sees it. Handlers run in the order they
// were added; the first to consume ends the round. Key presses of other programs never reach it.
class LocalKeyMonitor : public QObject
{
    Q_OBJECT
public:
    using MonitorId = std::uint64_t;
    using Handler = std::function<bool(const KeyDownEvent &)>;

    explicit LocalKeyMonitor(QObject *parent = nullptr);
    ~LocalKeyMonitor() override;

    // A handler whose context is gone is dropped.
    MonitorId addKeyDownMonitor(QObject *context, Handler handler);
    void removeMonitor(MonitorId id);
    std::size_t monitorCount() const;

    // The event a Qt key press stands for; empty when no virtual key code matches.
    static std::optional<KeyDownEvent> translate(const QKeyEvent &event);
    // Offers an event to the handlers as a real press would; true when one consumed it.
    bool dispatch(const KeyDownEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        MonitorId id;
        QPointer<QObject> context;
        bool hasContext;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    MonitorId m_nextId = 1;
};

} // namespace platform
