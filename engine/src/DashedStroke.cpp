#include "engine/src/DashedStroke.h"

#include <QPaintDevice>
#include <QtGui/private/qpaintengineex_p.h>
#include <QtGui/private/qvectorpath_p.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace lumaro {

namespace {

// Two pieces farther apart than this share no pixel: a pixel's diagonal is √2, and the
// rasterizer rounds points to 1/256 of a pixel.
constexpr double kApart = 1.5;
// Pieces filled together. One piece a fill costs the call's fixed part each time; a few dozen
// bring back the cost of the single fill.
constexpr int kPiecesPerFill = 2;

// What the toolkit's stroker hands to its fill.
struct Outline
{
    std::vector<qreal> points; // x, y pairs
    std::vector<QPainterPath::ElementType> types;
    uint hints = 0;
    QBrush brush;
    int fills = 0;
};

// A paint engine that keeps the fill a stroke comes to instead of drawing it.
class OutlineCapture final : public QPaintEngineEx
{
public:
    explicit OutlineCapture(Outline &outline) : m_outline(outline) { }

    bool begin(QPaintDevice *device) override
    {
        // As the raster engine has it: the stroker leaves out dashes beyond the device and draws
        // a stream of dashes too fine to tell apart as a lighter solid line.
        static_cast<QPaintEngineExPrivate *>(d_ptr.data())->exDeviceRect
            = QRect(0, 0, device->width(), device->height());
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void fill(const QVectorPath &path, const QBrush &brush) override
    {
        ++m_outline.fills;
        const int count = path.elementCount();
        m_outline.points.assign(path.points(), path.points() + 2 * count);
        m_outline.types.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            m_outline.types[std::size_t(i)] = path.elements()
                ? path.elements()[i]
                : (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement);
        m_outline.hints = path.hints();
        m_outline.brush = brush;
    }

    void clip(const QVectorPath &, Qt::ClipOperation) override { }
    void clipEnabledChanged() override { }
    void penChanged() override { }
    void brushChanged() override { }
    void brushOriginChanged() override { }
    void opacityChanged() override { }
    void compositionModeChanged() override { }
    void renderHintsChanged() override { }
    void transformChanged() override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(
        const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
    }

private:
    Outline &m_outline;
};

// A device with the measures of another, painted by an OutlineCapture.
class CaptureDevice final : public QPaintDevice
{
public:
    CaptureDevice(const QPaintDevice &like, Outline &outline) : m_like(like), m_engine(outline) { }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_like.width();
        case PdmHeight:
            return m_like.height();
        case PdmWidthMM:
            return m_like.widthMM();
        case PdmHeightMM:
            return m_like.heightMM();
        case PdmNumColors:
            return m_like.colorCount();
        case PdmDepth:
            return m_like.depth();
        case PdmDpiX:
            return m_like.logicalDpiX();
        case PdmDpiY:
            return m_like.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_like.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_like.physicalDpiY();
        case PdmDevicePixelRatio:
            return int(m_like.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return int(std::lround(m_like.devicePixelRatio() * devicePixelRatioFScale()));
        }
        return 0;
    }

private:
    const QPaintDevice &m_like;
    mutable OutlineCapture m_engine;
};

// One subpath of the outline: its elements [first, end) and where it lies on the device.
struct Piece
{
    int first = 0;
    int end = 0;
    QRectF box;
};

double distanceSquaredToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t
        = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return QPointF::dotProduct(d, d);
}

bool inside(QPointF p, const QPointF *polygon, int count)
{
    bool in = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[j];
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Whether segments ab and cd cross, each having an end on either side of the other. Asked only
// once no end lies near the other segment: segments on one line (the outer edges of two dashes
// along a straight run) have crosses of about zero and do not count.
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const double scale = QPointF::dotProduct(b - a, b - a) + QPointF::dotProduct(d - c, d - c);
    const double epsilon = 1e-9 * scale;
    auto apart = [epsilon](double u, double v) {
        return (u > epsilon && v < -epsilon) || (u < -epsilon && v > epsilon);
    };
    return apart(cross(c, d, a), cross(c, d, b)) && apart(cross(a, b, c), cross(a, b, d));
}

// Whether two closed polygons come within kApart of each other. They overlap where their edges
// cross or one holds the other; otherwise their nearest points are a corner of one and an edge
// of the other. A dash turning a sharp corner reaches across its neighbours with no corner near
// them.
bool near(const QPointF *a, int aCount, const QPointF *b, int bCount)
{
    // Most pairs are two dashes in a row, a gap apart along the line between them: a line across
    // that gap tells them apart without the full test.
    auto centre = [](const QPointF *p, int count) {
        QPointF sum;
        for (int i = 0; i < count; ++i)
            sum += p[i];
        return sum / count;
    };
    QPointF axis = centre(b, bCount) - centre(a, aCount);
    if (const double length = std::hypot(axis.x(), axis.y()); length > 0) {
        axis /= length;
        double aFarthest = -std::numeric_limits<double>::infinity();
        double bNearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < aCount; ++i)
            aFarthest = std::max(aFarthest, QPointF::dotProduct(a[i], axis));
        for (int i = 0; i < bCount; ++i)
            bNearest = std::min(bNearest, QPointF::dotProduct(b[i], axis));
        if (bNearest - aFarthest > kApart)
            return false;
    }

    constexpr double apart2 = kApart * kApart;
    auto cornersNearEdges = [](const QPointF *p, int pCount, const QPointF *q, int qCount) {
        for (int i = 0; i < pCount; ++i)
            for (int j = 0, k = qCount - 1; j < qCount; k = j++)
                if (distanceSquaredToSegment(p[i], q[k], q[j]) <= apart2)
                    return true;
        return false;
    };
    if (cornersNearEdges(a, aCount, b, bCount) || cornersNearEdges(b, bCount, a, aCount))
        return true;
    for (int i = 0, k = aCount - 1; i < aCount; k = i++)
        for (int j = 0, l = bCount - 1; j < bCount; l = j++)
            if (segmentsCross(a[k], a[i], b[l], b[j]))
                return true;
    return inside(a[0], b, bCount) || inside(b[0], a, aCount);
}

int find(std::vector<int> &parent, int i)
{
    while (parent[std::size_t(i)] != i)
        i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
}

} // namespace

int strokeDashedPath(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    auto plain = [&] {
        painter.strokePath(path, pen);
        return 1;
    };
    QPaintDevice *device = painter.device();
    QPaintEngine *engine = painter.paintEngine();
    const QTransform toDevice = painter.deviceTransform();
    // The raster engine draws a pen of a pixel or less as a hairline, not by the stroker's fill.
    const double deviceWidth = pen.widthF() * std::sqrt(std::abs(toDevice.determinant()));
    if (!device || device->devType() != QInternal::Image || !engine
        || engine->type() != QPaintEngine::Raster || toDevice.type() >= QTransform::TxProject
        || pen.isCosmetic() || pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen
        || !(deviceWidth > 2) || pen.brush().gradient())
        return plain();

    Outline outline;
    {
        CaptureDevice capture(*device, outline);
        QPainter p(&capture);
        p.setRenderHints(painter.renderHints());
        p.setWorldTransform(painter.worldTransform());
        if (p.deviceTransform() != toDevice)
            return plain();
        p.strokePath(path, pen);
    }
    if (outline.fills == 0)
        return 0;
    const int count = int(outline.types.size());
    if (outline.fills != 1 || count == 0
        || std::any_of(outline.types.begin(), outline.types.end(), [](auto type) {
               return type != QPainterPath::MoveToElement && type != QPainterPath::LineToElement;
           }))
        return plain();

    std::vector<QPointF> onDevice(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        onDevice[std::size_t(i)] = toDevice.map(
            QPointF(outline.points[std::size_t(2 * i)], outline.points[std::size_t(2 * i + 1)]));
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i) {
        if (outline.types[std::size_t(i)] == QPainterPath::MoveToElement || pieces.empty())
            pieces.push_back({i, i, {}});
        pieces.back().end = i + 1;
    }
    for (Piece &piece : pieces) {
        double left = onDevice[std::size_t(piece.first)].x(), right = left;
        double top = onDevice[std::size_t(piece.first)].y(), bottom = top;
        for (int i = piece.first + 1; i < piece.end; ++i) {
            const QPointF p = onDevice[std::size_t(i)];
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        piece.box = QRectF(QPointF(left, top), QPointF(right, bottom));
    }

    // Pieces that come near each other are filled together, whatever lies between them along
    // the outline (the two sides of a sharp corner, the ends of a closed ring).
    const int n = int(pieces.size());
    std::vector<int> parent(static_cast<std::size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> byLeft(static_cast<std::size_t>(n));
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(), [&](int a, int b) {
        return pieces[std::size_t(a)].box.left() < pieces[std::size_t(b)].box.left();
    });
    for (int s = 0; s < n; ++s) {
        const Piece &a = pieces[std::size_t(byLeft[std::size_t(s)])];
        for (int t = s + 1; t < n; ++t) {
            const Piece &b = pieces[std::size_t(byLeft[std::size_t(t)])];
            if (b.box.left() > a.box.right() + kApart)
                break;
            if (b.box.top() > a.box.bottom() + kApart || a.box.top() > b.box.bottom() + kApart)
                continue;
            const int ra = find(parent, byLeft[std::size_t(s)]);
            const int rb = find(parent, byLeft[std::size_t(t)]);
            if (ra == rb)
                continue;
            if (near(&onDevice[std::size_t(a.first)], a.end - a.first,
                    &onDevice[std::size_t(b.first)], b.end - b.first))
                parent[std::size_t(ra)] = rb;
        }
    }

    // Consecutive pieces fill together a few at a time; a piece whose group was started earlier
    // joins it.
    std::vector<int> groupOf(static_cast<std::size_t>(n), -1);
    std::vector<std::vector<int>> groups;
    int started = kPiecesPerFill;
    for (int i = 0; i < n; ++i) {
        int &group = groupOf[std::size_t(find(parent, i))];
        if (group < 0) {
            if (started == kPiecesPerFill) {
                groups.emplace_back();
                started = 0;
            }
            group = int(groups.size()) - 1;
            ++started;
        }
        groups[std::size_t(group)].push_back(i);
    }

    // Each batch goes to the engine as the stroke's own fill does, with the same hints.
    auto *raster = static_cast<QPaintEngineEx *>(engine);
    std::vector<qreal> points;
    std::vector<QPainterPath::ElementType> types;
    for (const std::vector<int> &group : groups) {
        points.clear();
        types.clear();
        for (const int index : group) {
            const Piece &piece = pieces[std::size_t(index)];
            points.insert(points.end(), outline.points.begin() + 2 * piece.first,
                outline.points.begin() + 2 * piece.end);
            types.insert(types.end(), outline.types.begin() + piece.first,
                outline.types.begin() + piece.end);
        }
        raster->fill(QVectorPath(points.data(), int(types.size()), types.data(), outline.hints),
            outline.brush);
    }
    return int(groups.size());
}

} // namespace lumaro
