/*
 * Builds a colour well for a bound colour and carries its changes both ways. makeCoordinator
 * copies this representable into a Coordinator. makeView creates the well and connects its
 * colorChanged signal to that coordinator, which compares the new colour with the binding and
 * hands the write to the scheduler. updateView pushes the binding's colour the other way, into the
 * well.
 */
#include "Kestrin/windows/ColorWellRepresentable.h"

#include "platform/Scheduler.h"

namespace kestrin {

ColorWellRepresentable::ColorWellRepresentable(
    QString title, ColorBinding selectedColor, bool supportsOpacity)
    : m_title(std::move(title)), m_selectedColor(std::move(selectedColor)),
      m_supportsOpacity(supportsOpacity)
{
}

ColorWellRepresentable::Coordinator::Coordinator(
    ColorWellRepresentable colorWell, platform::Scheduler &scheduler)
    : m_colorWell(std::move(colorWell)), m_scheduler(scheduler)
{
}

void ColorWellRepresentable::Coordinator::setSubscription(QMetaObject::Connection subscription)
{
    // Only one well is observed at a time; the old connection is dropped before the new one is
    // kept.
    if (m_subscription)
        QObject::disconnect(m_subscription);
    m_subscription = subscription;
}

void ColorWellRepresentable::Coordinator::colorDidChange(const QColor &color)
{
    const ColorBinding &binding = m_colorWell.selectedColor();
    // A missing getter reads as a default QColor. Both sides are compared in RGB, so the same
    // colour given in another spec is not written again.
    const QColor current = binding.get ? binding.get() : QColor();
    if (current.toRgb() == color.toRgb())
        return;
    // Always deferred, also when the change arrives on the main thread.
    m_scheduler.async(this, [this, color] {
        // The setter is checked inside the task, since the task runs after this call has returned.
        if (m_colorWell.selectedColor().set)
            m_colorWell.selectedColor().set(color);
    });
}

std::unique_ptr<ColorWellRepresentable::Coordinator> ColorWellRepresentable::makeCoordinator(
    platform::Scheduler &scheduler) const
{
    return std::make_unique<Coordinator>(*this, scheduler);
}

CustomColorWell *ColorWellRepresentable::makeView(Coordinator &coordinator, QWidget *parent) const
{
    auto *well = new CustomColorWell(m_title, parent);
    well->setSupportsOpacity(m_supportsOpacity);
    well->setAccessibleName(m_title);
    // The lambda holds the coordinator by reference. Because the coordinator is also the
    // connection's context, the connection ends when the coordinator is destroyed.
    coordinator.setSubscription(QObject::connect(well, &CustomColorWell::colorChanged, &coordinator,
        [&coordinator](const QColor &c) { coordinator.colorDidChange(c); }));
    return well;
}

void ColorWellRepresentable::updateView(CustomColorWell &well) const
{
    if (!m_selectedColor.get)
        return;
    const QColor color = m_selectedColor.get();
    if (color != well.color())
        well.setColor(color);
}

} // namespace kestrin
