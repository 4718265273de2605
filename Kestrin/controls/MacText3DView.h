#pragma once

#include "Kestrin/controls/Text3DController.h"
#include "Kestrin/controls/Text3DRenderer.h"

#include "platform/Animation.h"

#include <QWidget>

namespace kestrin {

class AppStateObserver;

// A short text as extruded letters that spin slowly about the vertical axis and can be tilted
// through the rotations (say while the user drags), after which they spring back and spin on.
// The background stays clear. The caller binds through controller(): its properties are the
// text, colour, rotations and dragging flag. Frames are drawn only while the letters move and
// the view is shown; at rest nothing ticks.
class MacText3DView final : public QWidget
{
    Q_OBJECT
public:
    MacText3DView(const QString &text, const QFont &font, const QColor &foregroundColor,
        double xRotation, double yRotation, bool isDragging, platform::Animator &animator,
        AppStateObserver &appState,
        MacDevice::DeviceArchitecture architecture = MacDevice::architecture(),
        QWidget *parent = nullptr);

    Text3DController &controller() { return *m_controller; }
    const Text3DController &controller() const { return *m_controller; }
    bool isTicking() const { return m_ticking; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool isShowing() const;
    void tickWhileMoving();

    platform::Animator &m_animator;
    Text3DController *m_controller;
    Text3DRenderer m_renderer;
    bool m_ticking = false;
};

} // namespace kestrin
