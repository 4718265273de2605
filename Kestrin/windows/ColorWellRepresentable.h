#pragma once

#include "Kestrin/windows/CustomColorWell.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class Scheduler;
}

namespace kestrin {

// A two-way colour value a view does not own: read and written through its owner.
struct ColorBinding
{
    std::function<QColor()> get;
    std::function<void(const QColor &)> set;
};

// Puts a colour well into a view and keeps it in step with a colour binding both ways: each
// colour the well takes is written to the binding one main-queue turn later (when it differs),
// and a changed binding is shown in the well.
class ColorWellRepresentable
{
public:
    ColorWellRepresentable(QString title, ColorBinding selectedColor, bool supportsOpacity);

    const QString &title() const { return m_title; }
    const ColorBinding &selectedColor() const { return m_selectedColor; }
    bool supportsOpacity() const { return m_supportsOpacity; }

    class Coordinator;

    std::unique_ptr<Coordinator> makeCoordinator(platform::Scheduler &scheduler) const;
    // A well showing nothing yet, labelled with the title, observed by `coordinator` (no initial
    // report: creating the well writes nothing).
    CustomColorWell *makeView(Coordinator &coordinator, QWidget *parent = nullptr) const;
    // Shows the binding's colour in the well when it differs; nothing else changes.
    void updateView(CustomColorWell &well) const;

private:
    QString m_title;
    ColorBinding m_selectedColor;
    bool m_supportsOpacity;
};

// Holds a copy of the representable it was made from: its binding is the one written to.
class ColorWellRepresentable::Coordinator final : public QObject
{
public:
    Coordinator(ColorWellRepresentable colorWell, platform::Scheduler &scheduler);

    const ColorWellRepresentable &colorWell() const { return m_colorWell; }
    bool isSubscribed() const { return bool(m_subscription); }
    // Replaces (and so cancels) the previous observation of a well.
    void setSubscription(QMetaObject::Connection subscription);
    // A new colour of the well: written one main-queue turn later unless the binding holds it.
    void colorDidChange(const QColor &color);

private:
    ColorWellRepresentable m_colorWell;
    platform::Scheduler &m_scheduler;
    QMetaObject::Connection m_subscription;
};

} // namespace kestrin
