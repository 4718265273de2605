#pragma once

#include <QColor>
#include <QImage>

namespace lumaro {

// `color` through the coverage of an Alpha8 image, premultiplied: the toolkit's solid fill with
// a destination-in of the coverage, to the bit, in one pass and without a painter.
QImage tintedCoverage(const QImage &coverage, const QColor &color);

// The same into `into`, whose pixels are reused when it has the size and format and is not
// shared: a colour that changes every frame then costs no new image each time.
void tintCoverage(const QImage &coverage, const QColor &color, QImage &into);

} // namespace lumaro
