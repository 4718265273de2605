/*
 * Converts between the Key and ModifierFlags view of a combination and the raw code and mask it
 * stores, serialises it to a variant map and back, and lists combinations already in use. The
 * getters and setters convert on every call, so the two stored numbers are the only state, and a
 * code that names no key gives an empty key(). The menu scan turns each action's first shortcut
 * into text and reuses keyFromString() to find its key.
 */
#include "HotKey/src/KeyCombo.h"

#include "platform/desktop/GlobalHotKeyBackend.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <limits>

namespace hotkey {

// The stored mask goes to the backend unchanged, so these four bits must equal the backend's own
// masks; a mismatch fails the build.
static_assert(carbon::kCmdKey == platform::GlobalHotKeyBackend::kCommandMask);
static_assert(carbon::kShiftKey == platform::GlobalHotKeyBackend::kShiftMask);
static_assert(carbon::kOptionKey == platform::GlobalHotKeyBackend::kOptionMask);
static_assert(carbon::kControlKey == platform::GlobalHotKeyBackend::kControlMask);

// Modifier flags outside the four, such as caps lock, are dropped by carbonFlags().
KeyCombo::KeyCombo(Key key, ModifierFlags modifiers)
    : carbonKeyCode(hotkey::carbonKeyCode(key)), carbonModifiers(carbonFlags(modifiers))
{
}

std::optional<Key> KeyCombo::key() const
{
    return keyFromCarbonKeyCode(carbonKeyCode);
}

void KeyCombo::setKey(std::optional<Key> key)
{
    carbonKeyCode = key ? hotkey::carbonKeyCode(*key) : 0;
}

ModifierFlags KeyCombo::modifiers() const
{
    return modifierFlagsFromCarbon(carbonModifiers);
}

void KeyCombo::setModifiers(ModifierFlags modifiers)
{
    carbonModifiers = carbonFlags(modifiers);
}

QString KeyCombo::description() const
{
    // Example: control plus command with Key::s gives the control glyph, then the command glyph,
    // then "S".
    QString result = modifierFlagsDescription(modifiers());
    if (const auto k = key())
        result += keyDescription(*k);
    return result;
}

QVariantMap KeyCombo::dictionary() const
{
    // Widened to qint64 so the whole unsigned 32-bit range fits in a signed value; unsigned32()
    // accepts these types back.
    return {{QStringLiteral("keyCode"), QVariant::fromValue(qint64(carbonKeyCode))},
        {QStringLiteral("modifiers"), QVariant::fromValue(qint64(carbonModifiers))}};
}

namespace {

// Accepts only integer variants whose value lies in 0…4294967295. Anything else gives empty,
// including doubles, strings and the invalid variant a missing entry yields. Example: an Int of -1
// or a LongLong of 4294967296 gives empty.
std::optional<std::uint32_t> unsigned32(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        const qint64 v = value.toLongLong();
        if (v < 0 || v > qint64(std::numeric_limits<std::uint32_t>::max()))
            return std::nullopt;
        return std::uint32_t(v);
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
        const quint64 v = value.toULongLong();
        if (v > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return std::uint32_t(v);
    }
    default:
        return std::nullopt;
    }
}

// Appends in depth-first order: an action's own shortcut comes before those in its submenu.
void collectMenuCombos(const QList<QAction *> &actions, std::vector<KeyCombo> &result, int depth)
{
    // Menus may be shared between parents; a cycle must not recurse forever.
    if (depth > 32)
        return;
    for (const QAction *action : actions) {
        const QKeySequence sequence = action->shortcut();
        if (!sequence.isEmpty()) {
            // Only the first combination of a multi-step sequence is used.
            const QKeyCombination combination = sequence[0];
            // Only the key, without modifiers, is turned into text: Ctrl+S gives "S", which
            // keyFromString() maps to Key::s. Keys whose text it does not know are skipped.
            const QString text
                = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
            if (const auto key = keyFromString(text)) {
                ModifierFlags flags = 0;
                const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
                // Qt's modifiers are mapped one by one: Alt becomes option, Meta becomes command,
                // and Control and Shift keep their names.
                if (mods & Qt::ShiftModifier)
                    flags |= modifier::kShift;
                if (mods & Qt::ControlModifier)
                    flags |= modifier::kControl;
                if (mods & Qt::AltModifier)
                    flags |= modifier::kOption;
                if (mods & Qt::MetaModifier)
                    flags |= modifier::kCommand;
                result.emplace_back(carbonKeyCode(*key), carbonFlags(flags));
            }
        }
        if (const QMenu *submenu = action->menu())
            collectMenuCombos(submenu->actions(), result, depth + 1);
    }
}

} // namespace

std::optional<KeyCombo> KeyCombo::fromDictionary(const QVariantMap &dictionary)
{
    const auto code = unsigned32(dictionary.value(QStringLiteral("keyCode")));
    const auto modifiers = unsigned32(dictionary.value(QStringLiteral("modifiers")));
    // Both entries are required; any other entries in the map are ignored.
    if (!code || !modifiers)
        return std::nullopt;
    return KeyCombo(*code, *modifiers);
}

std::vector<KeyCombo> KeyCombo::systemKeyCombos()
{
    return {};
}

// Reads only the widget's own actions and the menus they open.
std::vector<KeyCombo> KeyCombo::mainMenuKeyCombos(const QWidget *menuBar)
{
    std::vector<KeyCombo> result;
    if (menuBar)
        collectMenuCombos(menuBar->actions(), result, 0);
    return result;
}

std::vector<KeyCombo> KeyCombo::standardKeyCombos()
{
    using namespace modifier;
    const ModifierFlags cmd = kCommand;
    const ModifierFlags optCmd = kOption | kCommand;
    const ModifierFlags shiftCmd = kShift | kCommand;
    const ModifierFlags ctrlCmd = kControl | kCommand;
    const ModifierFlags optShiftCmd = kOption | kShift | kCommand;
    // Each pair goes through KeyCombo(Key, ModifierFlags), which converts it to the stored code
    // and mask.
    return {
        {Key::comma, cmd},
        {Key::h, cmd},
        {Key::h, optCmd},
        {Key::q, cmd},
        {Key::n, cmd},
        {Key::o, cmd},
        {Key::w, cmd},
        {Key::s, cmd},
        {Key::s, shiftCmd},
        {Key::r, cmd},
        {Key::p, shiftCmd},
        {Key::p, cmd},
        {Key::z, cmd},
        {Key::z, shiftCmd},
        {Key::x, cmd},
        {Key::c, cmd},
        {Key::v, cmd},
        {Key::v, optShiftCmd},
        {Key::a, cmd},
        {Key::f, cmd},
        {Key::f, optCmd},
        {Key::g, cmd},
        {Key::g, shiftCmd},
        {Key::e, cmd},
        {Key::j, cmd},
        {Key::semicolon, shiftCmd},
        {Key::semicolon, cmd},
        {Key::t, cmd},
        {Key::b, cmd},
        {Key::i, cmd},
        {Key::u, cmd},
        {Key::equal, shiftCmd},
        {Key::minus, cmd},
        {Key::c, shiftCmd},
        {Key::c, optCmd},
        {Key::v, optCmd},
        {Key::leftBracket, shiftCmd},
        {Key::backslash, shiftCmd},
        {Key::rightBracket, shiftCmd},
        {Key::c, ctrlCmd},
        {Key::v, ctrlCmd},
        {Key::t, optCmd},
        {Key::s, ctrlCmd},
        {Key::f, ctrlCmd},
        {Key::m, cmd},
        {Key::slash, shiftCmd},
    };
}

} // namespace hotkey
