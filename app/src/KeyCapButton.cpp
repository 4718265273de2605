/*
 * Paints a fixed-size key cap in layers: a rounded outline in the palette's text colour, then a
 * clipped key face filled with the semantic key-face colour and carrying the key's picture, then
 * pressed and focus marks. Selection changes only the outline and image opacities and repaints.
 * Leaving the cap emits pointerLeft after the base handling.
 */
#include "app/src/KeyCapButton.h"

#include "Kestrin/foundation/Color.h"

#include <QPainter>
#include <QPainterPath>

namespace lumaro {

KeyCapButton::KeyCapButton(
    const kestrin::CatalogImage &image, const QString &keyName, QWidget *parent)
    : QAbstractButton(parent), m_image(image), m_keyName(keyName)
{
    setFixedSize(kSize, kSize);
    setAccessibleName(keyName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void KeyCapButton::setSelected(bool selected)
{
    // An unchanged selection causes no repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void KeyCapButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The later opacities multiply this, so a disabled, unselected outline draws at 0.45 × 0.5 =
    // 0.225.
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF outer = QRectF(rect());
    const QColor outline = palette().color(QPalette::WindowText);
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    // save/restore keeps the outline's opacity from carrying into the face.
    p.save();
    p.setOpacity(p.opacity() * outlineOpacity());
    p.drawRoundedRect(outer, kOuterRadius, kOuterRadius);
    p.restore();

    QSizeF faceSize = m_image.naturalSize();
    // With no natural size, or a width above 52 (kSize − 6), the face falls back to 48×48; only
    // the width is checked.
    if (faceSize.isEmpty() || faceSize.width() > kSize - 6)
        faceSize = QSizeF(kSize - 10, kSize - 10);
    // Centres the face on the cap.
    const QRectF face(
        outer.center() - QPointF(faceSize.width() / 2, faceSize.height() / 2), faceSize);
    QPainterPath facePath;
    facePath.addRoundedRect(face, kFaceRadius, kFaceRadius);
    p.save();
    // The clip keeps the picture inside the face's rounded corners.
    p.setClipPath(facePath);
    p.fillPath(facePath, kestrin::Color::Semantic::keyFaceColor().resolve());
    p.setOpacity(p.opacity() * imageOpacity());
    m_image.paint(p, face);
    p.restore();

    if (isDown()) {
        // Darkens only the face, at the cap's overall opacity.
        p.fillPath(facePath, QColor(0, 0, 0, 30));
    }
    if (hasFocus()) {
        QColor focus = palette().color(QPalette::Highlight);
        focus.setAlphaF(0.7);
        p.setPen(QPen(focus, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by one point, so the 2-wide pen stays inside the widget.
        p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), kOuterRadius, kOuterRadius);
    }
}

void KeyCapButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    emit pointerLeft();
}

} // namespace lumaro
