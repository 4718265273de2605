#pragma once

#include "Kestrin/foundation/ImageCatalog.h"

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace kestrin {

// Fills its space with one of the library's background patterns, repeated as tiles at their
// natural size from the top left. Tiles are rendered once per pattern and pixel ratio.
class ImagePattern final : public QWidget
{
    Q_OBJECT
public:
    explicit ImagePattern(Image::Pattern pattern, QWidget *parent = nullptr);

    Image::Pattern pattern() const { return m_pattern; }
    void setPattern(Image::Pattern pattern);

    // Tiles `rect` with the pattern, the first tile at its top left. Anything that stacks a
    // pattern over its background paints it through here.
    static void paint(QPainter &painter, const QRectF &rect, Image::Pattern pattern);
    // The tile at its natural size for a pixel ratio; null when the bundle lacks the picture.
    static QPixmap tile(Image::Pattern pattern, qreal devicePixelRatio);
    // How many tiles were rendered since the process started (for tests of the cache).
    static int tileRenders();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Image::Pattern m_pattern;
};

} // namespace kestrin
