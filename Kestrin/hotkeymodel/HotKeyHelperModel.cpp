/*
 * Keeps the hot key choice in memory, publishing each change at once and writing it to the
 * defaults later. Every setter emits objectWillChange, stores the value and emits its typed
 * signal, then marks the property pending and hands that property's own Queuer a deferred task.
 * When the task fires, runDeferred saves the property's current value, clears its pending flag and
 * passes the callback all four modifiers as flags plus the character. Because each property has
 * its own Queuer, changing two properties leads to two saves and two reports.
 */
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"

#include "Kestrin/foundation/Queuer.h"
#include "platform/UserDefaults.h"

namespace kestrin {

namespace {

// Maps a Property's integer value to its defaults key; the array follows the enum order shift,
// control, option, command, character, so property must be 0 to 4.
QString defaultsKey(int property)
{
    static const char *const keys[] = {HotKeyHelperModel::kShiftKeyDefaultsKey,
        HotKeyHelperModel::kControlKeyDefaultsKey, HotKeyHelperModel::kOptionKeyDefaultsKey,
        HotKeyHelperModel::kCommandKeyDefaultsKey, HotKeyHelperModel::kCharacterDefaultsKey};
    return QString::fromLatin1(keys[property]);
}

} // namespace

HotKeyHelperModel::HotKeyHelperModel(platform::UserDefaults &defaults,
    platform::Scheduler &scheduler, UpdateHotKey updateHotKey, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    // One Queuer per property, each delayed by kQueuerDelay seconds and parented to the model, so
    // a burst of changes to one property does not postpone another property's save.
    for (auto &queuer : m_queuers)
        queuer = std::make_unique<Queuer>(&scheduler, kQueuerDelay, this);
    // A missing stored value reads as false; the fields are assigned directly, so no signal fires
    // and nothing is queued.
    m_shiftKey = defaults.boolean(defaultsKey(int(Property::shift))).value_or(false);
    m_controlKey = defaults.boolean(defaultsKey(int(Property::control))).value_or(false);
    m_optionKey = defaults.boolean(defaultsKey(int(Property::option))).value_or(false);
    m_commandKey = defaults.boolean(defaultsKey(int(Property::command))).value_or(false);
    // Used as stored, even when the picker does not offer it.
    m_character
        = defaults.string(defaultsKey(int(Property::character))).value_or(QStringLiteral("m"));
    // The callback is stored only after the fields are read; nothing in the constructor calls it.
    m_updateHotKey = std::move(updateHotKey);
}

HotKeyHelperModel::~HotKeyHelperModel()
{
    // Checks every slot, so several properties changed within their delay are all written here.
    for (int property = 0; property < kPropertyCount; ++property)
        if (m_pending[property])
            save(Property(property));
}

void HotKeyHelperModel::setShiftKey(bool on)
{
    setModifier(Property::shift, on);
}

void HotKeyHelperModel::setControlKey(bool on)
{
    setModifier(Property::control, on);
}

void HotKeyHelperModel::setOptionKey(bool on)
{
    setModifier(Property::option, on);
}

void HotKeyHelperModel::setCommandKey(bool on)
{
    setModifier(Property::command, on);
}

void HotKeyHelperModel::setModifier(Property property, bool on)
{
    // objectWillChange comes before the store, and the typed signal then carries the new value;
    // the character case only queues, because setCharacter does its own publishing.
    emit objectWillChange();
    switch (property) {
    case Property::shift:
        m_shiftKey = on;
        emit shiftKeyChanged(on);
        break;
    case Property::control:
        m_controlKey = on;
        emit controlKeyChanged(on);
        break;
    case Property::option:
        m_optionKey = on;
        emit optionKeyChanged(on);
        break;
    case Property::command:
        m_commandKey = on;
        emit commandKeyChanged(on);
        break;
    case Property::character:
        break;
    }
    enqueue(property);
}

void HotKeyHelperModel::setCharacter(const QString &character)
{
    emit objectWillChange();
    m_character = character;
    emit characterChanged(character);
    enqueue(Property::character);
}

void HotKeyHelperModel::enqueue(Property property)
{
    // The flag is set before queuing so the destructor can find a change whose save has not run
    // yet; save clears it again.
    m_pending[int(property)] = true;
    // The task carries only the property, so the value it saves is whatever the field holds when
    // the task runs.
    m_queuers[int(property)]->enqueue([this, property] { runDeferred(property); });
}

void HotKeyHelperModel::save(Property property)
{
    const QString key = defaultsKey(int(property));
    switch (property) {
    case Property::shift:
        m_defaults.set(key, m_shiftKey);
        break;
    case Property::control:
        m_defaults.set(key, m_controlKey);
        break;
    case Property::option:
        m_defaults.set(key, m_optionKey);
        break;
    case Property::command:
        m_defaults.set(key, m_commandKey);
        break;
    case Property::character:
        m_defaults.set(key, m_character);
        break;
    }
    m_pending[int(property)] = false;
}

void HotKeyHelperModel::runDeferred(Property property)
{
    // Values are read now, not when they were set.
    save(property);
    // The report carries the full current choice whichever property triggered it, e.g. shift and
    // command on with "m" gives kShift | kCommand and "m".
    if (m_updateHotKey)
        m_updateHotKey(modifierFlags(), m_character);
    switch (property) {
    case Property::shift:
        m_log.debug("didSet shiftKey '%{bool}d'", m_shiftKey);
        break;
    case Property::control:
        m_log.debug("didSet controlKey '%{bool}d'", m_controlKey);
        break;
    case Property::option:
        m_log.debug("didSet optionKey '%{bool}d'", m_optionKey);
        break;
    case Property::command:
        m_log.debug("didSet commandKey '%{bool}d'", m_commandKey);
        break;
    case Property::character:
        m_log.debug("didSet character '%s'", m_character);
        break;
    }
}

hotkey::ModifierFlags HotKeyHelperModel::modifierFlags() const
{
    // Each enabled switch ORs in its hotkey::modifier bit; with all four off the result stays 0.
    hotkey::ModifierFlags flags = 0;
    if (m_shiftKey)
        flags |= hotkey::modifier::kShift;
    if (m_controlKey)
        flags |= hotkey::modifier::kControl;
    if (m_optionKey)
        flags |= hotkey::modifier::kOption;
    if (m_commandKey)
        flags |= hotkey::modifier::kCommand;
    return flags;
}

std::optional<QString> HotKeyHelperModel::hotKeyDescription() const
{
    QString text;
    if (m_shiftKey)
        text += QChar(0x21E7);
    if (m_controlKey)
        text += QChar(0x2303);
    if (m_optionKey)
        text += QChar(0x2325);
    if (m_commandKey)
        text += QChar(0x2318);
    // Without a modifier there is no description, even though a character is always set.
    if (text.isEmpty())
        return std::nullopt;
    return (text + m_character).toUpper();
}

const QStringList &HotKeyHelperModel::allowedCharacter()
{
    // Built on the first call and returned by reference; the picker stores each entry unchanged as
    // its item data and shows it upper-cased.
    static const QStringList characters = {
        "a",
        "b",
        "c",
        "d",
        "e",
        "f",
        "g",
        "h",
        "i",
        "j",
        "k",
        "l",
        "m",
        "n",
        "o",
        "p",
        "q",
        "r",
        "s",
        "t",
        "u",
        "v",
        "x",
        "y",
        "z",
        "1",
        "2",
        "3",
        "4",
        "5",
        "6",
        "7",
        "8",
        "9",
        "0",
        ";",
        "\\",
        "/",
        ",",
        ".",
        "F1",
        "F2",
        "F3",
        "F4",
        "F5",
        "F6",
        "F7",
        "F8",
        "F9",
        "F10",
        "F12",
    };
    return characters;
}

} // namespace kestrin
