#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrin {

// One horizontal segment along the top edge of the rect it is drawn in, for rules and
// separators that the caller strokes. It starts at the shape's own (0, 0), whatever the rect's
// origin, so a stroke of width w sits half above the frame.
struct LineShape
{
    static QPainterPath path(const QRectF &rect);
};

} // namespace kestrin
