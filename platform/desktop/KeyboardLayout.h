#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// What keys type under the user's current keyboard layout (keymap and group).
class KeyboardLayout : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~KeyboardLayout() override = default;

    virtual bool isAvailable() const = 0;
    // The text the key at this X key code types with Caps Lock on and no other modifier. A dead
    // key gives its spacing character ("^" for a circumflex accent). Absent when the key types
    // nothing (a modifier) or there is no layout.
    virtual std::optional<QString> textForKeyCode(std::uint8_t xKeyCode) const = 0;

    // The X11 service when an X connection exists, otherwise a layout that types nothing.
    static std::unique_ptr<KeyboardLayout> create(QObject *parent = nullptr);

signals:
    // The keymap or the active group changed.
    void layoutChanged();
};

// No keyboard layout (offscreen, Wayland): every key types nothing.
class NullKeyboardLayout final : public KeyboardLayout
{
    Q_OBJECT
public:
    using KeyboardLayout::KeyboardLayout;
    bool isAvailable() const override { return false; }
    std::optional<QString> textForKeyCode(std::uint8_t) const override { return std::nullopt; }
};

} // namespace platform
