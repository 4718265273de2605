#include "platform/desktop/LocalKeyMonitor.h"

#include "platform/KeyCodeTable.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// X key codes of an ANSI keyboard, for key events that carry no native code (synthesised by
// Qt itself or by tests on the offscreen platform).
constexpr std::array<std::pair<int, std::uint8_t>, 54> kQtKeyPositions {{
    {Qt::Key_A, 38},
    {Qt::Key_B, 56},
    {Qt::Key_C, 54},
    {Qt::Key_D, 40},
    {Qt::Key_E, 26},
    {Qt::Key_F, 41},
    {Qt::Key_G, 42},
    {Qt::Key_H, 43},
    {Qt::Key_I, 31},
    {Qt::Key_J, 44},
    {Qt::Key_K, 45},
    {Qt::Key_L, 46},
    {Qt::Key_M, 58},
    {Qt::Key_N, 57},
    {Qt::Key_O, 32},
    {Qt::Key_P, 33},
    {Qt::Key_Q, 24},
    {Qt::Key_R, 27},
    {Qt::Key_S, 39},
    {Qt::Key_T, 28},
    {Qt::Key_U, 30},
    {Qt::Key_V, 55},
    {Qt::Key_W, 25},
    {Qt::Key_X, 53},
    {Qt::Key_Y, 29},
    {Qt::Key_Z, 52},
    {Qt::Key_1, 10},
    {Qt::Key_2, 11},
    {Qt::Key_3, 12},
    {Qt::Key_4, 13},
    {Qt::Key_5, 14},
    {Qt::Key_6, 15},
    {Qt::Key_7, 16},
    {Qt::Key_8, 17},
    {Qt::Key_9, 18},
    {Qt::Key_0, 19},
    {Qt::Key_Semicolon, 47},
    {Qt::Key_Backslash, 51},
    {Qt::Key_Slash, 61},
    {Qt::Key_Comma, 59},
    {Qt::Key_Period, 60},
    {Qt::Key_Minus, 20},
    {Qt::Key_Equal, 21},
    {Qt::Key_Escape, 9},
    {Qt::Key_Backspace, 22},
    {Qt::Key_Tab, 23},
    {Qt::Key_Return, 36},
    {Qt::Key_Enter, 104},
    {Qt::Key_Space, 65},
    {Qt::Key_Left, 113},
    {Qt::Key_Right, 114},
    {Qt::Key_Up, 111},
    {Qt::Key_Down, 116},
    {Qt::Key_Delete, 119},
}};

std::optional<std::uint8_t> xKeyCodeOf(const QKeyEvent &event)
{
    if (event.nativeScanCode() > 8 && event.nativeScanCode() < 256)
        return std::uint8_t(event.nativeScanCode());
    for (const auto &[key, code] : kQtKeyPositions) {
        if (key == event.key())
            return code;
    }
    return std::nullopt;
}

std::uint64_t flagsOf(Qt::KeyboardModifiers modifiers)
{
    // Qt does not tell left from right here, so the left device bits stand for both sides.
    std::uint64_t flags = 0x100;
    if (modifiers & Qt::ShiftModifier)
        flags |= 0x20000 | 0x2;
    if (modifiers & Qt::ControlModifier)
        flags |= 0x40000 | 0x1;
    if (modifiers & Qt::AltModifier)
        flags |= 0x80000 | 0x20;
    if (modifiers & Qt::MetaModifier)
        flags |= 0x800000;
    return flags;
}

} // namespace

LocalKeyMonitor::LocalKeyMonitor(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LocalKeyMonitor::~LocalKeyMonitor()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

LocalKeyMonitor::MonitorId LocalKeyMonitor::addKeyDownMonitor(QObject *context, Handler handler)
{
    const MonitorId id = m_nextId++;
    m_entries.push_back({id, context, context != nullptr, std::move(handler)});
    return id;
}

void LocalKeyMonitor::removeMonitor(MonitorId id)
{
    std::erase_if(m_entries, [id](const Entry &e) { return e.id == id; });
}

std::size_t LocalKeyMonitor::monitorCount() const
{
    return std::size_t(std::count_if(m_entries.begin(), m_entries.end(),
        [](const Entry &e) { return !e.hasContext || e.context; }));
}

std::optional<KeyDownEvent> LocalKeyMonitor::translate(const QKeyEvent &event)
{
    const std::optional<std::uint8_t> x = xKeyCodeOf(event);
    if (!x)
        return std::nullopt;
    const std::optional<std::uint16_t> code = keycodes::virtualKeyCode(*x);
    if (!code)
        return std::nullopt;
    KeyDownEvent out;
    out.keyCode = *code;
    out.characters = event.text();
    out.modifierFlags = flagsOf(event.modifiers());
    out.isRepeat = event.isAutoRepeat();
    return out;
}

bool LocalKeyMonitor::dispatch(const KeyDownEvent &event)
{
    std::erase_if(m_entries, [](const Entry &e) { return e.hasContext && !e.context; });
    // A handler may add or remove monitors (a recording ends itself): walk a snapshot of ids.
    std::vector<MonitorId> ids;
    ids.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        ids.push_back(e.id);
    for (MonitorId id : ids) {
        auto it = std::find_if(
            m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end() || (it->hasContext && !it->context))
            continue;
        Handler handler = it->handler;
        if (handler(event))
            return true;
    }
    return false;
}

bool LocalKeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // A press reaches the window first and is then handed on to its widgets; taking it at the
    // window sees each press once, and consuming it there keeps it from every widget.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType() || m_entries.empty())
        return false;
    const std::optional<KeyDownEvent> key = translate(*static_cast<QKeyEvent *>(event));
    return key && dispatch(*key);
}

} // namespace platform
