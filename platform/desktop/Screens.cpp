/*
 * Converts between root-window pixels (y down), toolkit coordinates (Qt's screen geometry, y down)
 * and global points (origin at the bottom left of the primary, y up). arrange() derives every
 * screen's frame and visible frame in points from its pixel geometry and scale, placing screens
 * outward from the primary. The converters pick the screen holding the position, or the nearest
 * one, and map through that screen. The Screens lookups call screens() afresh on each call, so
 * each answer reflects the current list.
 */
#include "platform/desktop/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace screencoords {

namespace {

// Returns the screen marked primary, else the first one, else null for an empty list; arrange()
// measures everything from it.
const Screen *primaryOf(const std::vector<Screen> &screens)
{
    if (screens.empty())
        return nullptr;
    for (const Screen &s : screens) {
        if (s.isPrimary)
            return &s;
    }
    return &screens.front();
}

// A scale of zero or less counts as 1, so the divisions by it never divide by zero.
qreal scaleOf(const Screen &s)
{
    return s.backingScaleFactor > 0 ? s.backingScaleFactor : 1.0;
}

// Half-open in both axes: a pixel on the right or bottom edge belongs to the next screen.
bool pixelsHold(const QRect &r, QPointF p)
{
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y()
        && p.y() < r.y() + r.height();
}

// Gives the squared distance from p to the nearest point of the rectangle, zero inside it. Each
// three-way max picks the gap on whichever side p lies.
qreal distanceSquared(qreal left, qreal top, qreal width, qreal height, QPointF p)
{
    const qreal dx = std::max({left - p.x(), 0.0, p.x() - (left + width)});
    const qreal dy = std::max({top - p.y(), 0.0, p.y() - (top + height)});
    return dx * dx + dy * dy;
}

} // namespace

bool frameContains(const QRectF &f, QPointF p)
{
    // Half-open so that each pixel row belongs to one screen: the top edge (y = maxY) is the
    // first row of this screen, the bottom edge (y = minY) the last row of the screen below.
    return p.x() >= f.left() && p.x() < f.left() + f.width() && p.y() > f.top()
        && p.y() <= f.top() + f.height();
}

namespace {

// True when the two pixel rectangles share an edge with some overlap along it: side by side with
// overlapping rows, or stacked with overlapping columns. Rectangles that meet only at a corner, or
// that overlap, do not touch.
bool touches(const QRect &a, const QRect &b)
{
    const bool rowsOverlap = a.y() < b.y() + b.height() && b.y() < a.y() + a.height();
    const bool columnsOverlap = a.x() < b.x() + b.width() && b.x() < a.x() + a.width();
    return (rowsOverlap && (a.x() + a.width() == b.x() || b.x() + b.width() == a.x()))
        || (columnsOverlap && (a.y() + a.height() == b.y() || b.y() + b.height() == a.y()));
}

} // namespace

void arrange(std::vector<Screen> &screens)
{
    const Screen *primary = primaryOf(screens);
    if (!primary)
        return;
    // Takes the primary's height in points. Frames are flipped to y up against it, so the
    // primary's bottom edge lies at y = 0.
    const qreal primaryHeight = primary->pixelGeometry.height() / scaleOf(*primary);

    // Top-left corners in points with y down, placed outwards from the primary: each screen is
    // measured from a placed screen it touches (the primary when it touches that one), in that
    // screen's scale from its near edge, so touching screens keep touching whatever the scales.
    // A screen that touches none is measured from the primary.
    const std::size_t count = screens.size();
    std::vector<QPointF> corner(count);
    std::vector<std::size_t> placed;
    // Measures screen i from screen `from`. When i starts at or after from's left edge, its left
    // in points is from's corner plus the pixel offset in from's scale. Otherwise i's right edge
    // is taken in from's scale and i's own width subtracted. Example: from at pixel x 0, scale 2,
    // and i at x -1920, width 1920, scale 1: left = 0 + (-1920 + 1920 - 0) / 2 - 1920 = -1920. The
    // vertical offset works the same way.
    const auto place = [&](std::size_t i, std::size_t from) {
        const Screen &n = screens[from];
        const QRect pn = n.pixelGeometry;
        const QRect p = screens[i].pixelGeometry;
        const qreal sn = scaleOf(n);
        const qreal scale = scaleOf(screens[i]);
        const qreal width = p.width() / scale;
        const qreal height = p.height() / scale;
        const qreal left = corner[from].x()
            + (p.x() >= pn.x() ? (p.x() - pn.x()) / sn : (p.x() + p.width() - pn.x()) / sn - width);
        const qreal top = corner[from].y()
            + (p.y() >= pn.y() ? (p.y() - pn.y()) / sn
                               : (p.y() + p.height() - pn.y()) / sn - height);
        corner[i] = QPointF(left, top);
        placed.push_back(i);
    };
    const std::size_t primaryIndex = std::size_t(primary - screens.data());
    corner[primaryIndex] = QPointF(0, 0);
    placed.push_back(primaryIndex);
    const auto isPlaced
        = [&](std::size_t i) { return std::find(placed.begin(), placed.end(), i) != placed.end(); };
    // Passes repeat until one places nothing. A screen that touches only a screen placed later in
    // the same pass is placed in the next pass, so chains of screens are placed link by link.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (isPlaced(i))
                continue;
            // The first placed screen it touches wins. `placed` is in placement order, so the
            // primary is tried first.
            for (std::size_t from : placed) {
                if (touches(screens[i].pixelGeometry, screens[from].pixelGeometry)) {
                    place(i, from);
                    progress = true;
                    break;
                }
            }
        }
    }
    // Screens that touch no placed screen are measured straight from the primary.
    for (std::size_t i = 0; i < count; ++i) {
        if (!isPlaced(i))
            place(i, primaryIndex);
    }

    for (std::size_t i = 0; i < count; ++i) {
        Screen &s = screens[i];
        const QRect p = s.pixelGeometry;
        const qreal scale = scaleOf(s);
        const qreal left = corner[i].x();
        const qreal top = corner[i].y();
        const qreal width = p.width() / scale;
        const qreal height = p.height() / scale;
        // Flips to y up. A corner at top t with height h (y-down points) gives frame y =
        // primaryHeight - (t + h). For a primary of 1080 pixels at scale 1, a screen directly
        // above it (top -1080, height 1080) gets y = 1080.
        s.frame = QRectF(left, primaryHeight - (top + height), width, height);

        // An invalid visible geometry means the whole screen is visible; a valid one is first
        // clipped to the screen. Its offset from the screen's corner is scaled by the screen's own
        // scale.
        const QRect v
            = s.visiblePixelGeometry.isValid() ? s.visiblePixelGeometry.intersected(p) : p;
        const qreal vWidth = v.width() / scale;
        const qreal vHeight = v.height() / scale;
        const qreal vLeft = left + (v.x() - p.x()) / scale;
        const qreal vTop = top + (v.y() - p.y()) / scale;
        s.visibleFrame = QRectF(vLeft, primaryHeight - (vTop + vHeight), vWidth, vHeight);
    }
}

// Returns the first screen whose frame holds the point (half-open by frameContains), else the one
// with the nearest frame (ties keep the earlier), else null for an empty list.
const Screen *screenAtPoint(const std::vector<Screen> &screens, QPointF point)
{
    const Screen *nearest = nullptr;
    qreal best = std::numeric_limits<qreal>::max();
    for (const Screen &s : screens) {
        if (frameContains(s.frame, point))
            return &s;
        const qreal d
            = distanceSquared(s.frame.x(), s.frame.y(), s.frame.width(), s.frame.height(), point);
        if (d < best) {
            best = d;
            nearest = &s;
        }
    }
    return nearest;
}

// Makes the same choice in root pixels, with half-open pixel rectangles.
const Screen *screenAtPixel(const std::vector<Screen> &screens, QPointF rootPixel)
{
    const Screen *nearest = nullptr;
    qreal best = std::numeric_limits<qreal>::max();
    for (const Screen &s : screens) {
        const QRect &r = s.pixelGeometry;
        if (pixelsHold(r, rootPixel))
            return &s;
        const qreal d = distanceSquared(r.x(), r.y(), r.width(), r.height(), rootPixel);
        if (d < best) {
            best = d;
            nearest = &s;
        }
    }
    return nearest;
}

// Maps through the screen that holds the pixel or is nearest to it, so a pixel off every screen is
// extrapolated from the nearest one. The offset down from the pixel top is subtracted from the
// frame's top edge (y + height). With no screens the pixel comes back unchanged.
QPointF pointFromPixel(const std::vector<Screen> &screens, QPointF rootPixel)
{
    const Screen *s = screenAtPixel(screens, rootPixel);
    if (!s)
        return rootPixel;
    const qreal scale = scaleOf(*s);
    const qreal x = s->frame.x() + (rootPixel.x() - s->pixelGeometry.x()) / scale;
    const qreal y
        = s->frame.y() + s->frame.height() - (rootPixel.y() - s->pixelGeometry.y()) / scale;
    return {x, y};
}

// Maps the other way, through the screen that holds the point or is nearest to it; the offset
// below the frame's top edge becomes pixels down from the pixel top.
QPointF pixelFromPoint(const std::vector<Screen> &screens, QPointF point)
{
    const Screen *s = screenAtPoint(screens, point);
    if (!s)
        return point;
    const qreal scale = scaleOf(*s);
    const qreal x = s->pixelGeometry.x() + (point.x() - s->frame.x()) * scale;
    const qreal y = s->pixelGeometry.y() + (s->frame.y() + s->frame.height() - point.y()) * scale;
    return {x, y};
}

QRectF rectFromPixels(const std::vector<Screen> &screens, const QRectF &rootPixels)
{
    // Converts the whole rectangle through the screen under its centre, at that screen's scale,
    // even when the rectangle spans several screens.
    const Screen *s = screenAtPixel(screens, rootPixels.center());
    if (!s)
        return rootPixels;
    const qreal scale = scaleOf(*s);
    // The bottom-left pixel corner becomes the rectangle's origin.
    const QPointF bottomLeft(rootPixels.left(), rootPixels.top() + rootPixels.height());
    const qreal x = s->frame.x() + (bottomLeft.x() - s->pixelGeometry.x()) / scale;
    const qreal y
        = s->frame.y() + s->frame.height() - (bottomLeft.y() - s->pixelGeometry.y()) / scale;
    return {x, y, rootPixels.width() / scale, rootPixels.height() / scale};
}

QRectF pixelsFromRect(const std::vector<Screen> &screens, const QRectF &points)
{
    // Picks the screen by centre in the same way; the pixel top comes from the rectangle's top
    // edge in points (y + height).
    const Screen *s = screenAtPoint(screens, points.center());
    if (!s)
        return points;
    const qreal scale = scaleOf(*s);
    const qreal left = s->pixelGeometry.x() + (points.x() - s->frame.x()) * scale;
    const qreal top = s->pixelGeometry.y()
        + (s->frame.y() + s->frame.height() - (points.y() + points.height())) * scale;
    return {left, top, points.width() * scale, points.height() * scale};
}

namespace {

qreal ratioOf(const ToolkitScreen &s)
{
    return s.devicePixelRatio > 0 ? s.devicePixelRatio : 1.0;
}

// Shared by both toolkit lookups: `area` chooses which rectangle of a ToolkitScreen is tested. The
// first holder wins, else the nearest, else null.
template<typename Area>
const ToolkitScreen *toolkitScreenAt(
    const std::vector<ToolkitScreen> &screens, QPointF position, Area area)
{
    const ToolkitScreen *nearest = nullptr;
    qreal best = std::numeric_limits<qreal>::max();
    for (const ToolkitScreen &s : screens) {
        const QRect r = area(s);
        if (pixelsHold(r, position))
            return &s;
        const qreal d = distanceSquared(r.x(), r.y(), r.width(), r.height(), position);
        if (d < best) {
            best = d;
            nearest = &s;
        }
    }
    return nearest;
}

const ToolkitScreen *holdingToolkit(const std::vector<ToolkitScreen> &screens, QPointF toolkit)
{
    return toolkitScreenAt(screens, toolkit, [](const ToolkitScreen &s) { return s.geometry; });
}

const ToolkitScreen *holdingRootPixel(const std::vector<ToolkitScreen> &screens, QPointF pixel)
{
    return toolkitScreenAt(
        screens, pixel, [](const ToolkitScreen &s) { return s.rootPixelGeometry(); });
}

} // namespace

// Keeps the toolkit origin and scales only the size. For example, geometry at (1920, 0), size
// 1280×720, at ratio 1.5 gives pixels at (1920, 0), size 1920×1080.
QRect ToolkitScreen::rootPixelGeometry() const
{
    return QRect(geometry.topLeft(), (QSizeF(geometry.size()) * ratioOf(*this)).toSize());
}

// Scales the offset from the screen's origin and leaves the origin fixed; toolkitFrom() undoes it.
QPointF ToolkitScreen::rootPixelFrom(QPointF toolkit) const
{
    const QPointF origin = geometry.topLeft();
    return origin + (toolkit - origin) * ratioOf(*this);
}

QPointF ToolkitScreen::toolkitFrom(QPointF rootPixel) const
{
    const QPointF origin = geometry.topLeft();
    return origin + (rootPixel - origin) / ratioOf(*this);
}

QRectF ToolkitScreen::rootPixelsFrom(const QRectF &toolkit) const
{
    return QRectF(rootPixelFrom(toolkit.topLeft()), toolkit.size() * ratioOf(*this));
}

QRectF ToolkitScreen::toolkitFrom(const QRectF &rootPixels) const
{
    return QRectF(toolkitFrom(rootPixels.topLeft()), rootPixels.size() / ratioOf(*this));
}

ToolkitScreen toolkitScreen(const QScreen *screen)
{
    return {screen->geometry(), screen->devicePixelRatio()};
}

// Empty without a QGuiApplication; otherwise in QGuiApplication::screens() order.
std::vector<ToolkitScreen> toolkitScreens()
{
    std::vector<ToolkitScreen> result;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return result;
    for (const QScreen *s : QGuiApplication::screens())
        result.push_back(toolkitScreen(s));
    return result;
}

// A position off every screen uses the nearest screen's ratio; with no screens it passes through
// unchanged.
QPointF rootPixelFromToolkit(const std::vector<ToolkitScreen> &screens, QPointF toolkit)
{
    const ToolkitScreen *s = holdingToolkit(screens, toolkit);
    return s ? s->rootPixelFrom(toolkit) : toolkit;
}

QPointF toolkitFromRootPixel(const std::vector<ToolkitScreen> &screens, QPointF rootPixel)
{
    const ToolkitScreen *s = holdingRootPixel(screens, rootPixel);
    return s ? s->toolkitFrom(rootPixel) : rootPixel;
}

QRectF rootPixelsFromToolkit(const std::vector<ToolkitScreen> &screens, const QRectF &toolkit)
{
    const ToolkitScreen *s = holdingToolkit(screens, toolkit.center());
    return s ? s->rootPixelsFrom(toolkit) : toolkit;
}

QRectF toolkitFromRootPixels(const std::vector<ToolkitScreen> &screens, const QRectF &rootPixels)
{
    const ToolkitScreen *s = holdingRootPixel(screens, rootPixels.center());
    return s ? s->toolkitFrom(rootPixels) : rootPixels;
}

// Goes from toolkit coordinates to root pixels by the toolkit screens, then to global points by
// the arranged screens.
QPointF pointFromToolkit(const std::vector<Screen> &screens,
    const std::vector<ToolkitScreen> &toolkit, QPointF toolkitPosition)
{
    return pointFromPixel(screens, rootPixelFromToolkit(toolkit, toolkitPosition));
}

} // namespace screencoords

// Works from one snapshot of screens(): the primary, else the first screen, else empty.
std::optional<Screen> Screens::primaryScreen() const
{
    const auto all = screens();
    for (const Screen &s : all) {
        if (s.isPrimary)
            return s;
    }
    if (all.empty())
        return std::nullopt;
    return all.front();
}

// screenAtPoint() falls back to the nearest screen, so containment is checked again here; a point
// off every screen gives no screen.
std::optional<Screen> Screens::screenContaining(QPointF point) const
{
    const auto all = screens();
    const Screen *s = screencoords::screenAtPoint(all, point);
    if (s && screencoords::frameContains(s->frame, point))
        return *s;
    return std::nullopt;
}

std::optional<Screen> Screens::screenWithId(std::uint32_t displayId) const
{
    for (const Screen &s : screens()) {
        if (s.displayId == displayId)
            return s;
    }
    return std::nullopt;
}

// Unlike screenContaining(), a pointer off every screen yields the nearest screen.
std::optional<Screen> Screens::screenWithPointer() const
{
    const auto pointer = pointerLocation();
    if (!pointer)
        return std::nullopt;
    const auto all = screens();
    const Screen *s = screencoords::screenAtPoint(all, *pointer);
    return s ? std::optional<Screen>(*s) : std::nullopt;
}

// Each of these conversions asks screens() afresh.
QPointF Screens::pointFromPixel(QPointF rootPixel) const
{
    return screencoords::pointFromPixel(screens(), rootPixel);
}

QPointF Screens::pixelFromPoint(QPointF point) const
{
    return screencoords::pixelFromPoint(screens(), point);
}

QRectF Screens::rectFromPixels(const QRectF &rootPixels) const
{
    return screencoords::rectFromPixels(screens(), rootPixels);
}

QRectF Screens::pixelsFromRect(const QRectF &points) const
{
    return screencoords::pixelsFromRect(screens(), points);
}

} // namespace platform
