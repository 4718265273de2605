/*
 * Stores per-widget overrides of the control environment as dynamic Qt properties and resolves
 * them by walking up the parent chain. Setting an override stores or clears the property, then
 * sends a registered custom event to the widget and every widget inside it, so controls that test
 * changes() can react. of() starts from the current view environment and replaces each field whose
 * override it finds nearest the widget.
 */
#include "Kestrin/controls/ControlEnvironment.h"

#include <QCoreApplication>
#include <QVariant>

namespace kestrin {

namespace {

// Dynamic property names; each holds its enum or flag as an int, and an absent property means no
// override on that widget.
constexpr const char *kControlSize = "_kestrin_controlSize";
constexpr const char *kColorScheme = "_kestrin_colorScheme";
constexpr const char *kReduceMotion = "_kestrin_reduceMotion";
constexpr const char *kActiveState = "_kestrin_activeState";

// The nearest override of `name`, as an int.
std::optional<int> nearest(const QWidget *widget, const char *name)
{
    // The widget itself is checked first, so its own override beats any ancestor's; the walk ends
    // at the top-level widget.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(name);
        if (v.isValid())
            return v.toInt();
    }
    return std::nullopt;
}

void setOverride(QWidget *widget, const char *name, std::optional<int> value)
{
    if (!widget)
        return;
    const QVariant old = widget->property(name);
    // An invalid QVariant clears the property, which nearest() then skips, so the widget inherits
    // again.
    const QVariant now = value ? QVariant(*value) : QVariant();
    // Setting the value it already has sends no event.
    if (old == now)
        return;
    widget->setProperty(name, now);
    // Everything inside reads the override: tell each of them.
    QEvent event(ControlEnvironment::changeEventType());
    QCoreApplication::sendEvent(widget, &event);
    // findChildren searches recursively, so nested widgets are told too; sendEvent delivers each
    // event at once.
    for (QWidget *child : widget->findChildren<QWidget *>())
        QCoreApplication::sendEvent(child, &event);
}

} // namespace

QEvent::Type ControlEnvironment::changeEventType()
{
    // Registered on the first call only; the static keeps the same type for the rest of the
    // process.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool ControlEnvironment::changes(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::ThemeChange:
    case QEvent::ActivationChange:
    // ActivationChange goes to the window alone; the widgets inside it hear of its activation
    // through these.
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
        return true;
    default:
        // Also true for the event setOverride sends.
        return event->type() == changeEventType();
    }
}

ControlEnvironment ControlEnvironment::of(const QWidget *widget)
{
    ControlEnvironment e;
    e.view = ViewEnvironment::current();
    if (!widget)
        return e;
    if (const auto v = nearest(widget, kControlSize))
        e.view.controlSize = ControlSize(*v);
    if (const auto v = nearest(widget, kColorScheme))
        e.view.colorScheme = ColorScheme(*v);
    if (const auto v = nearest(widget, kReduceMotion))
        e.view.reduceMotion = *v != 0;
    // Without an override, activation follows the top-level window: key while it is active,
    // otherwise inactive.
    if (const auto v = nearest(widget, kActiveState))
        e.activeState = ControlActiveState(*v);
    else
        e.activeState = widget->window()->isActiveWindow() ? ControlActiveState::key
                                                           : ControlActiveState::inactive;
    // Never overridden; isEnabled() is already false when any ancestor is disabled.
    e.isEnabled = widget->isEnabled();
    return e;
}

void ControlEnvironment::setControlSize(QWidget *widget, std::optional<ControlSize> size)
{
    setOverride(widget, kControlSize, size ? std::optional<int>(int(*size)) : std::nullopt);
}

void ControlEnvironment::setColorScheme(QWidget *widget, std::optional<ColorScheme> scheme)
{
    setOverride(widget, kColorScheme, scheme ? std::optional<int>(int(*scheme)) : std::nullopt);
}

void ControlEnvironment::setReduceMotion(QWidget *widget, std::optional<bool> reduceMotion)
{
    setOverride(widget, kReduceMotion,
        reduceMotion ? std::optional<int>(int(*reduceMotion)) : std::nullopt);
}

void ControlEnvironment::setActiveState(QWidget *widget, std::optional<ControlActiveState> state)
{
    setOverride(widget, kActiveState, state ? std::optional<int>(int(*state)) : std::nullopt);
}

} // namespace kestrin
