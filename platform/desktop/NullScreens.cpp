/*
 * Builds the screen list from the toolkit's QScreen objects and emits screensChanged() whenever a
 * screen is added or removed, the primary changes, or a watched screen changes geometry, available
 * area, density or refresh rate. screens() numbers the toolkit screens in list order, converts
 * their geometry to root pixels, moves the primary to the front and lets screencoords::arrange()
 * fill in the frames in points. pointerLocation() reads the cursor through the same conversions.
 * Without a QGuiApplication both answer empty and nothing is watched.
 */
#include "platform/desktop/NullScreens.h"

#include "platform/desktop/ScreenIdentity.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

NullScreens::NullScreens(QObject *parent) : Screens(parent)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a GUI application there are no screens or signals to connect to, so this object
    // never emits screensChanged().
    if (!app)
        return;
    for (QScreen *s : QGuiApplication::screens())
        watch(s);
    // A new screen is watched before the change is announced, so later changes to it are reported
    // too; connections to a removed screen go away with the destroyed sender.
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *s) {
        watch(s);
        emit screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, [this] { emit screensChanged(); });
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { emit screensChanged(); });
}

void NullScreens::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this] { emit screensChanged(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { emit screensChanged(); });
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] { emit screensChanged(); });
    connect(screen, &QScreen::refreshRateChanged, this, [this] { emit screensChanged(); });
}

std::vector<Screen> NullScreens::screens() const
{
    std::vector<Screen> result;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return result;
    QList<QScreen *> all = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    std::uint32_t position = 0;
    for (QScreen *q : all) {
        ++position;
        Screen s;
        // Ids are 1-based positions in the toolkit's list, taken before the primary is moved to
        // the front. An id follows a screen's place in that list, not its place in the result.
        s.displayId = position;
        s.outputName = q->name();
        s.uuid = screenUuidFromName(q->name());
        const screencoords::ToolkitScreen toolkit = screencoords::toolkitScreen(q);
        s.pixelGeometry = toolkit.rootPixelGeometry();
        s.visiblePixelGeometry = toolkit.rootPixelsFrom(QRectF(q->availableGeometry())).toRect();
        s.backingScaleFactor = q->devicePixelRatio();
        // A refresh rate of zero or less leaves the field at its default.
        if (q->refreshRate() > 0)
            s.refreshRate = q->refreshRate();
        s.productName = q->model();
        s.isPrimary = q == primary;
        if (s.isPrimary)
            result.insert(result.begin(), s);
        else
            result.push_back(s);
    }
    screencoords::arrange(result);
    return result;
}

std::optional<QPointF> NullScreens::pointerLocation() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    const auto toolkit = screencoords::toolkitScreens();
    if (toolkit.empty())
        return std::nullopt;
    const QPointF pixel = screencoords::rootPixelFromToolkit(toolkit, QCursor::pos());
    return screencoords::pointFromPixel(screens(), pixel);
}

} // namespace platform
