#pragma once

#include "HotKey/src/ModifierFlags.h"
#include "platform/Logger.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Scheduler;
class UserDefaults;
} // namespace platform

namespace kestrin {

class Queuer;

// The user's chosen global hot key: four modifier switches and one key character. A change is
// published at once; 500 ms after the last change of a property it is saved and reported through
// `updateHotKey` with the whole current choice. Registering the hot key is the owner's work.
class HotKeyHelperModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shiftKey READ shiftKey WRITE setShiftKey NOTIFY shiftKeyChanged)
    Q_PROPERTY(bool controlKey READ controlKey WRITE setControlKey NOTIFY controlKeyChanged)
    Q_PROPERTY(bool optionKey READ optionKey WRITE setOptionKey NOTIFY optionKeyChanged)
    Q_PROPERTY(bool commandKey READ commandKey WRITE setCommandKey NOTIFY commandKeyChanged)
    Q_PROPERTY(QString character READ character WRITE setCharacter NOTIFY characterChanged)

public:
    using UpdateHotKey = std::function<void(hotkey::ModifierFlags, const QString &)>;

    static constexpr double kQueuerDelay = 0.5;

    // Reads the saved choice once; reports nothing while being built.
    HotKeyHelperModel(platform::UserDefaults &defaults, platform::Scheduler &scheduler,
        UpdateHotKey updateHotKey, QObject *parent = nullptr);
    // A change still waiting for its delay is saved (not reported), so a choice made just before
    // the owner goes away is not lost.
    ~HotKeyHelperModel() override;

    bool shiftKey() const { return m_shiftKey; }
    bool controlKey() const { return m_controlKey; }
    bool optionKey() const { return m_optionKey; }
    bool commandKey() const { return m_commandKey; }
    QString character() const { return m_character; }

    // Setting the value it already has still starts the property's delayed save and report.
    void setShiftKey(bool on);
    void setControlKey(bool on);
    void setOptionKey(bool on);
    void setCommandKey(bool on);
    void setCharacter(const QString &character);

    // shift 0x20000, control 0x40000, option 0x80000, command 0x100000; 0 when none is set.
    hotkey::ModifierFlags modifierFlags() const;
    // Glyphs in the order shift, control, option, command, then the character, upper-cased
    // ("⇧⌘M"); empty when no modifier is set.
    std::optional<QString> hotKeyDescription() const;

    // The characters the picker offers, in menu order.
    static const QStringList &allowedCharacter();

    static constexpr const char *kShiftKeyDefaultsKey = "hotKeyModifierShift";
    static constexpr const char *kControlKeyDefaultsKey = "hotKeyModifierControl";
    static constexpr const char *kOptionKeyDefaultsKey = "hotKeyModifierOption";
    static constexpr const char *kCommandKeyDefaultsKey = "hotKeyModifierCommand";
    static constexpr const char *kCharacterDefaultsKey = "hotKeyCharacter";

signals:
    // Before any published value changes.
    void objectWillChange();
    void shiftKeyChanged(bool on);
    void controlKeyChanged(bool on);
    void optionKeyChanged(bool on);
    void commandKeyChanged(bool on);
    void characterChanged(const QString &character);

private:
    enum class Property { shift, control, option, command, character };
    static constexpr int kPropertyCount = 5;

    void setModifier(Property property, bool on);
    void enqueue(Property property);
    void runDeferred(Property property);
    void save(Property property);

    platform::UserDefaults &m_defaults;
    UpdateHotKey m_updateHotKey;
    std::unique_ptr<Queuer> m_queuers[kPropertyCount];
    bool m_pending[kPropertyCount] = {};
    bool m_shiftKey = false;
    bool m_controlKey = false;
    bool m_optionKey = false;
    bool m_commandKey = false;
    QString m_character;
    platform::Logger m_log {QStringLiteral("HotKeyHelperModel")};
};

} // namespace kestrin
