/*
 * Holds the lens image and draws it centred on a point inside a clip path. update shows a new
 * image at once but leaves the content scale and smoothing filter to one scheduled applyDeferred,
 * so a burst of updates before it runs costs at most one write. changed is emitted whenever the
 * drawn result may differ.
 */
#include "engine/src/MagnifierNSView.h"

#include <QPainter>

namespace lumaro {

MagnifierNSView::MagnifierNSView(
    platform::Scheduler &scheduler, double contentScale, MagnifyingQuality quality, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_contentsScale(contentScale), m_filter(quality),
      m_boundScale(contentScale), m_boundQuality(quality)
{
}

void MagnifierNSView::update(const QImage &image, double contentScale, MagnifyingQuality quality)
{
    m_boundImage = image;
    m_boundScale = contentScale;
    m_boundQuality = quality;
    const bool wasShown = !m_contents.isNull();
    m_contents = image;
    // Going from no image to no image emits nothing.
    if (wasShown || !image.isNull())
        emit changed();
    // A task still pending is reused; 0 means none has been scheduled.
    if (m_deferred == 0 || !m_scheduler.isPending(m_deferred))
        m_deferred = m_scheduler.async(this, [this] { applyDeferred(); });
}

void MagnifierNSView::applyDeferred()
{
    m_deferred = 0;
    // With no image bound, the bound scale and quality are left unapplied.
    if (m_boundImage.isNull())
        return;
    bool wrote = false;
    // A scale that is not a positive number would draw the image at no size or infinitely large.
    if (m_boundScale != m_contentsScale && m_boundScale > 0) {
        m_contentsScale = m_boundScale;
        wrote = true;
    }
    if (m_boundQuality != m_filter) {
        m_filter = m_boundQuality;
        wrote = true;
    }
    if (wrote) {
        ++m_layerWrites;
        emit changed();
    }
}

QSizeF MagnifierNSView::drawnSize() const
{
    if (m_contents.isNull() || !(m_contentsScale > 0))
        return {};
    // A 400×400 pixel capture at scale 2 draws as 200×200.
    return QSizeF(m_contents.size()) / m_contentsScale;
}

void MagnifierNSView::paint(QPainter &painter, QPointF centre, const QPainterPath &clip) const
{
    const QSizeF size = drawnSize();
    if (size.isEmpty())
        return;
    const QRectF target(
        centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
    // Only the part under the clip is sampled, so a strong magnification costs no more than a
    // weak one.
    const QRectF visible = target.intersected(clip.boundingRect());
    if (visible.isEmpty())
        return;
    // Drawn units back to image pixels: in the example above both are 2, so a visible strip 50
    // wide samples 100 pixels.
    const double sx = m_contents.width() / target.width();
    const double sy = m_contents.height() / target.height();
    const QRectF source((visible.x() - target.x()) * sx, (visible.y() - target.y()) * sy,
        visible.width() * sx, visible.height() * sy);
    // Save and restore keep the clip and smoothing hint out of the caller's painter.
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_filter == MagnifyingQuality::smooth);
    painter.drawImage(visible, m_contents, source);
    painter.restore();
}

} // namespace lumaro
