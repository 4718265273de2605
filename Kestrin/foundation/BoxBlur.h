#pragma once

#include <QImage>

namespace kestrin {

// Three box-blur passes each way, which approximate a Gaussian of `radius` device pixels. The
// result is premultiplied ARGB of the source's size; a null source or a radius that is not
// positive gives the source back.
QImage boxBlurred(const QImage &source, double radius);

} // namespace kestrin
