#pragma once

#include <QColor>
#include <QImage>

namespace lumaro {

// `color` through the coverage of an Alpha8 image, premultiplied: the toolkit's solid fill with
// a destination-in of the coverage, to the bit, in one pass and without a painter.
QImage tintedCoverage(const QImage &coverage, const QColor &color);

} // namespace lumaro
