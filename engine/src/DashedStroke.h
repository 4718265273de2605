#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace lumaro {

// `painter.strokePath(path, pen)` for a dashed pen, to the bit, at a fraction of the cost. The
// toolkit fills all the dashes of a stroke as one path, and its antialiasing rasterizer spends
// far longer on one path of a few hundred small pieces than on those pieces in small batches.
// The dashes are taken from the toolkit's own stroker and filled in batches that share no pixel,
// so every pixel gets the one coverage it gets from the single fill. Where that cannot be made
// sure (a perspective map, a pen the toolkit draws as a hairline), it is the plain stroke.
// Returns how many fills it took (0 when nothing was stroked).
int strokeDashedPath(QPainter &painter, const QPainterPath &path, const QPen &pen);

} // namespace lumaro
