#pragma once

#include "engine/src/CursorSettings.h"

#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace lumaro {

// The lens layer: shows an image at its pixel size divided by a content scale, centred and never
// stretched, so a smaller scale draws the image larger without resampling it beforehand. The
// host frames it and clips it to the lens shape.
class MagnifierNSView : public QObject
{
    Q_OBJECT
public:
    MagnifierNSView(platform::Scheduler &scheduler, double contentScale, MagnifyingQuality quality,
        QObject *parent = nullptr);

    // The bound values changed. The image is shown at once; scale and filter follow on the next
    // main-queue turn, read from the latest values, and only while there is an image.
    void update(const QImage &image, double contentScale, MagnifyingQuality quality);

    // The layer's state.
    const QImage &contents() const { return m_contents; }
    double contentsScale() const { return m_contentsScale; }
    MagnifyingQuality magnificationFilter() const { return m_filter; }
    // Writes of scale or filter so far (unchanged values are not written again).
    int layerWrites() const { return m_layerWrites; }

    // The size the image takes, in points.
    QSizeF drawnSize() const;
    // Draws the contents centred on `centre`, clipped to `clip` (both in the painter's
    // coordinates). Nothing without contents.
    void paint(QPainter &painter, QPointF centre, const QPainterPath &clip) const;

signals:
    // What the lens shows changed.
    void changed();

private:
    void applyDeferred();

    platform::Scheduler &m_scheduler;
    platform::Logger m_log {QStringLiteral("MagnifierView")};
    QImage m_contents;
    double m_contentsScale;
    MagnifyingQuality m_filter;
    int m_layerWrites = 0;
    // The latest bound values, read again by the deferred step.
    QImage m_boundImage;
    double m_boundScale;
    MagnifyingQuality m_boundQuality;
    platform::TaskId m_deferred = 0;
};

} // namespace lumaro
