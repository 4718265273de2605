#pragma once

#include "platform/desktop/Screens.h"

#include <algorithm>

namespace platform::testing {

// Scripted screens for tests: set the screens and the pointer; changes are reported like the
// real service does.
class FakeScreens : public platform::Screens
{
    Q_OBJECT
public:
    explicit FakeScreens(QObject *parent = nullptr) : Screens(parent) { }

    // Builds a screen from root pixels (frames are filled by setScreens).
    static Screen make(const QString &outputName, const QRect &pixelGeometry, qreal scale = 1.0,
        bool isPrimary = false, const QRect &visiblePixelGeometry = {});
    // The common case: one 1920×1080 primary screen at scale 1.
    static FakeScreens *single(QObject *parent = nullptr);

    // Arranges the frames from the pixel geometry and reports a change.
    void setScreens(std::vector<Screen> screens);
    // Uses the frames as given (no arrangement) and reports a change.
    void setArrangedScreens(std::vector<Screen> screens);
    void setPointerLocation(std::optional<QPointF> point) { m_pointer = point; }

    std::vector<Screen> screens() const override { return m_screens; }
    std::optional<QPointF> pointerLocation() const override { return m_pointer; }

private:
    std::vector<Screen> m_screens;
    std::optional<QPointF> m_pointer;
};

} // namespace platform::testing
