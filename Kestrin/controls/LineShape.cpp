/*
 * Builds an open path of one segment across the rect's width at y 0.
 */
#include "Kestrin/controls/LineShape.h"

namespace kestrin {

QPainterPath LineShape::path(const QRectF &rect)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(rect.width(), 0);
    return path;
}

} // namespace kestrin
