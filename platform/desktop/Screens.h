#pragma once

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace platform {

// One display as the models see it. Global geometry is in points with the origin at the bottom
// left of the primary screen and y up; pixel geometry is in X root-window pixels (y down).
struct Screen
{
    // Stable while the display stays connected (the RandR output id, or a position + 1 where
    // there is no RandR). Never 0.
    std::uint32_t displayId = 0;
    // RandR output name ("DP-1", "eDP-1"; "screen" under Xvfb) or the toolkit's screen name.
    QString outputName;
    // Name-based UUID from the EDID, or from the output name when the display sends none.
    // Upper-case standard text form without braces.
    QString uuid;

    QRectF frame;
    QRectF visibleFrame; // frame without panels and docks (the desktop's work area)
    QRect pixelGeometry;
    QRect visiblePixelGeometry;
    qreal backingScaleFactor = 1.0; // device pixel ratio

    std::optional<double> refreshRate; // Hz of the current mode
    bool hasVariableRefreshRate = false;

    // From the EDID; absent when the display sends none.
    std::optional<std::uint32_t> vendorNumber; // 16-bit manufacturer id as sent
    std::optional<std::uint32_t> modelNumber; // product code
    std::optional<std::uint32_t> serialNumber; // numeric serial (0 counts as absent)
    QString productName; // EDID display name descriptor, may be empty

    bool isBuiltIn = false; // eDP, LVDS or DSI panel
    bool isPrimary = false;

    bool operator==(const Screen &) const = default;
};

// The one conversion between root pixels and global points. Each screen's point size is its
// pixel size divided by its scale; the primary screen's bottom-left is (0, 0). Screens are placed
// outwards from the primary: each one's point position comes from its pixel offset to a placed
// screen it touches, measured in that screen's scale from its near edge, so screens that touch
// in pixels touch in points whatever their scales. A screen touching none is measured from the
// primary.
namespace screencoords {

// Fills frame and visibleFrame of every screen from pixelGeometry, visiblePixelGeometry and
// backingScaleFactor. The primary is the screen marked isPrimary, else the first.
void arrange(std::vector<Screen> &screens);

// Whether a global point lies on a frame: x in [minX, maxX), y in (minY, maxY], so that every
// pixel row belongs to exactly one of two stacked screens.
bool frameContains(const QRectF &frame, QPointF point);

// The screen whose frame (or pixel geometry) contains the position, else the nearest one;
// null for an empty list.
const Screen *screenAtPoint(const std::vector<Screen> &screens, QPointF point);
const Screen *screenAtPixel(const std::vector<Screen> &screens, QPointF rootPixel);

// Through the screen at the position (nearest screen outside all of them). Identity for an
// empty list.
QPointF pointFromPixel(const std::vector<Screen> &screens, QPointF rootPixel);
QPointF pixelFromPoint(const std::vector<Screen> &screens, QPointF point);
// Rectangles go through the screen holding their centre.
QRectF rectFromPixels(const std::vector<Screen> &screens, const QRectF &rootPixels);
QRectF pixelsFromRect(const std::vector<Screen> &screens, const QRectF &points);

// One screen as the toolkit sees it. The toolkit keeps each screen's top-left corner in root
// pixels and divides only sizes and distances from that corner by the screen's device pixel
// ratio, so its coordinates can have gaps or overlaps between screens of different scales.
struct ToolkitScreen
{
    QRect geometry; // QScreen::geometry()
    qreal devicePixelRatio = 1.0;

    QRect rootPixelGeometry() const;
    QPointF rootPixelFrom(QPointF toolkit) const;
    QPointF toolkitFrom(QPointF rootPixel) const;
    QRectF rootPixelsFrom(const QRectF &toolkit) const;
    QRectF toolkitFrom(const QRectF &rootPixels) const;

    bool operator==(const ToolkitScreen &) const = default;
};

ToolkitScreen toolkitScreen(const QScreen *screen);
// The application's screens now; empty without a GUI application.
std::vector<ToolkitScreen> toolkitScreens();

// The one mapping between toolkit positions and root pixels. A position goes through the
// screen holding it (the nearest one outside all of them), a rectangle through the screen
// holding its centre, as the toolkit picks a window's screen. Identity for an empty list.
QPointF rootPixelFromToolkit(const std::vector<ToolkitScreen> &screens, QPointF toolkit);
QPointF toolkitFromRootPixel(const std::vector<ToolkitScreen> &screens, QPointF rootPixel);
QRectF rootPixelsFromToolkit(const std::vector<ToolkitScreen> &screens, const QRectF &toolkit);
QRectF toolkitFromRootPixels(const std::vector<ToolkitScreen> &screens, const QRectF &rootPixels);

// A toolkit position as a global point: to root pixels through the toolkit's screens, then to
// points through the screens service's list.
QPointF pointFromToolkit(const std::vector<Screen> &screens,
    const std::vector<ToolkitScreen> &toolkit, QPointF toolkitPosition);

} // namespace screencoords

// The screens service: the current displays, the pointer and change reports.
class Screens : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Screens() override = default;

    // Primary first, then the others in the order the window system lists them.
    virtual std::vector<Screen> screens() const = 0;
    // The pointer in global points; absent when the window system cannot tell.
    virtual std::optional<QPointF> pointerLocation() const = 0;

    std::optional<Screen> primaryScreen() const;
    std::optional<Screen> screenContaining(QPointF point) const; // none between screens
    std::optional<Screen> screenWithId(std::uint32_t displayId) const;
    // The screen whose frame contains the pointer (nearest screen when between screens).
    std::optional<Screen> screenWithPointer() const;

    QPointF pointFromPixel(QPointF rootPixel) const;
    QPointF pixelFromPoint(QPointF point) const;
    QRectF rectFromPixels(const QRectF &rootPixels) const;
    QRectF pixelsFromRect(const QRectF &points) const;

    // The X11 service when an X connection exists, otherwise one that answers from the
    // toolkit's screens (offscreen tests, Wayland).
    static std::unique_ptr<Screens> create(QObject *parent = nullptr);

signals:
    // Screens were added, removed, moved, resized or rescaled.
    void screensChanged();
};

} // namespace platform
