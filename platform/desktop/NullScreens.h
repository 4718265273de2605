#pragma once

#include "platform/desktop/Screens.h"

class QScreen;

namespace platform {

// The screens service without an X connection: answers from the toolkit's screens (offscreen
// tests, Wayland). No EDID, so UUIDs come from the screen names.
class NullScreens : public Screens
{
    Q_OBJECT
public:
    explicit NullScreens(QObject *parent = nullptr);

    std::vector<Screen> screens() const override;
    std::optional<QPointF> pointerLocation() const override;

private:
    void watch(QScreen *screen);
};

} // namespace platform
