#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

namespace kestrin {

// Places an object of `objectSize` at a fraction `pct` of the way along `path` (whose
// coordinates are measured from the object's layout origin), centred on the path and, with
// `rotate`, turned to face along it. Animating `pct` makes the object travel along the path.
struct FollowEffect
{
    double pct = 0;
    QPainterPath path;
    QSizeF objectSize;
    bool rotate = false;

    // translate(position).rotateRadians(angle); the identity for an empty path.
    QTransform effectValue() const;

    double animatableData() const { return pct; }
    void setAnimatableData(double value) { pct = value; }

    // A fraction below 0 counts as the end, one above 1 as the start; not a number counts as 0.
    static double normalized(double fraction);
    // The top-left corner at which the object's centre lies on the path at `fraction`: the
    // middle of the bounding box of the piece from min(f, 0.999) to f + 0.001 (1 past 0.999),
    // less half the object's size.
    static QPointF position(const QPainterPath &path, double fraction, QSizeF objectSize);
    // The direction from the sample at `fraction` − 0.01 (normalised on its own) to the one at
    // `fraction`: 0 when the earlier sample lies to the left, −π when it lies to the right (along
    // a line drawn right to left); 0 when the two coincide.
    static double angle(const QPainterPath &path, double fraction, QSizeF objectSize);
};

} // namespace kestrin
