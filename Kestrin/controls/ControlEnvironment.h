#pragma once

#include "Kestrin/foundation/Color.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QEvent>
#include <QWidget>

#include <optional>

namespace kestrin {

// What a control reads from where it sits: the desktop's appearance and accessibility settings,
// whether its window is key, and whether it is enabled. An override set on a widget applies to
// it and every widget inside it; the nearest one wins.
struct ControlEnvironment
{
    ViewEnvironment view;
    ControlActiveState activeState = ControlActiveState::key;
    bool isEnabled = true;

    bool isDark() const { return view.isDark(); }
    ControlSize controlSize() const { return view.controlSize; }
    ColorAppearance appearance() const { return view.appearance(); }
    QColor primaryColor() const { return ViewEnvironment::primaryColor(view.colorScheme); }

    // The desktop now, the window's activation and the widget's enabled flag, with the overrides
    // of the widget and its ancestors applied.
    static ControlEnvironment of(const QWidget *widget);

    static void setControlSize(QWidget *widget, std::optional<ControlSize> size);
    static void setColorScheme(QWidget *widget, std::optional<ColorScheme> scheme);
    static void setReduceMotion(QWidget *widget, std::optional<bool> reduceMotion);
    static void setActiveState(QWidget *widget, std::optional<ControlActiveState> state);

    // Sent to a widget and all widgets inside it when one of the overrides above changes.
    static QEvent::Type changeEventType();
    // Whether `event` changes what of(widget) gives: appearance, activation, enabled flag or an
    // override.
    static bool changes(const QEvent *event);

    bool operator==(const ControlEnvironment &) const = default;
};

} // namespace kestrin
