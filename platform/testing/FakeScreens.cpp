/*
 * Builds fake screens and publishes them the way the real service does. make() gives each screen
 * an id from a counter. setScreens() arranges the frames from the pixel geometry before storing
 * them. Every store puts primary screens first and emits screensChanged.
 */
#include "platform/testing/FakeScreens.h"

#include "platform/desktop/ScreenIdentity.h"

namespace platform::testing {

Screen FakeScreens::make(const QString &outputName, const QRect &pixelGeometry, qreal scale,
    bool isPrimary, const QRect &visiblePixelGeometry)
{
    // One function-local counter serves all calls in the process, so ids keep rising across tests
    // instead of restarting at 1.
    static std::uint32_t nextId = 1;
    Screen s;
    s.displayId = nextId++;
    s.outputName = outputName;
    s.uuid = screenUuidFromName(outputName);
    s.pixelGeometry = pixelGeometry;
    // An invalid (default) visible rectangle means the whole screen is visible.
    s.visiblePixelGeometry = visiblePixelGeometry.isValid() ? visiblePixelGeometry : pixelGeometry;
    s.backingScaleFactor = scale;
    s.refreshRate = 60.0;
    s.isPrimary = isPrimary;
    return s;
}

FakeScreens *FakeScreens::single(QObject *parent)
{
    auto *fake = new FakeScreens(parent);
    fake->setScreens({make(QStringLiteral("screen"), QRect(0, 0, 1920, 1080), 1.0, true)});
    return fake;
}

void FakeScreens::setScreens(std::vector<Screen> screens)
{
    screencoords::arrange(screens);
    setArrangedScreens(std::move(screens));
}

void FakeScreens::setArrangedScreens(std::vector<Screen> screens)
{
    // Primary first, as the real service lists them.
    std::stable_partition(
        screens.begin(), screens.end(), [](const Screen &s) { return s.isPrimary; });
    // stable_partition keeps the given order among the primaries and among the rest.
    m_screens = std::move(screens);
    emit screensChanged();
}

} // namespace platform::testing
