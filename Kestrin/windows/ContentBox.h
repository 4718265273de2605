#pragma once

#include "Kestrin/foundation/BackgroundLevelColor.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "platform/Animation.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

class QPainter;

namespace kestrin {

// The library's card background: a rounded rectangle in a background level's colour, with an
// optional tiled pattern, a soft shadow and a thin gradient rim that grows stronger while the
// pointer is over it.
class ContentBox final : public QWidget
{
    Q_OBJECT
public:
    struct Style
    {
        QColor shadowColor; // clear with increased contrast
        double shadowBlur = 2;
        double shadowOffsetY = 1.5;
        double rimWidth = 1;
        QList<QColor> rimStops; // top to bottom

        bool operator==(const Style &) const = default;
    };
    // How the box looks; a pure function of its inputs.
    static Style style(BackgroundLevelColor level, ColorScheme scheme, ColorSchemeContrast contrast,
        bool hoverEffect, bool isHovering);
    // The rest and hover rim opacities (top, bottom) with standard contrast.
    static std::pair<double, double> rimOpacities(
        BackgroundLevelColor level, ColorScheme scheme, bool hovered);
    // How a hover change is applied: not at all with reduce motion (empty), otherwise inside
    // the returned animation (none: at once).
    static std::optional<std::optional<platform::Animation>> hoverTransition(
        bool reduceMotion, ColorSchemeContrast contrast);

    // With an animator hover changes are tweened; without one they show at once.
    ContentBox(double cornerRadius, std::optional<Image::Pattern> pattern,
        BackgroundLevelColor level, bool hoverEffect, platform::Animator *animator,
        QWidget *parent = nullptr);

    void setEnvironment(const ViewEnvironment &environment);
    const ViewEnvironment &environment() const { return m_environment; }

    // Room the soft shadow needs outside the box on each side.
    static QMargins shadowRoom();
    // Where the box is drawn, inset from the widget's edges; by default it fills the widget.
    void setBoxMargins(const QMargins &margins);
    QMargins boxMargins() const { return m_boxMargins; }
    QRectF boxRect() const;
    bool isHovering() const { return m_isHovering; }
    Style currentStyle() const;

    // Pointer entered (true) or left (false) the box.
    void hoverChanged(bool hovering);

    // Draws a box into `rect` of any painter, so that a parent can leave room for the shadow.
    static void paint(QPainter &painter, const QRectF &rect, double cornerRadius,
        const std::optional<Image::Pattern> &pattern, BackgroundLevelColor level,
        const Style &style, const ViewEnvironment &environment);
    // The look between rest (0) and hover (1), as a tween shows it.
    static Style interpolate(const Style &rest, const Style &hovered, double progress);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap picture(const Style &style) const;

    // The last pictures this box drew (rest and hovered), found again without building the
    // shared cache's key: a hover tween asks for both on every frame.
    struct Picture
    {
        QSize size;
        qreal ratio = 0;
        QRectF box;
        QRgba64 level;
        Style style;
        QPixmap pixmap;
    };
    mutable std::array<Picture, 2> m_pictures;
    mutable std::size_t m_nextPicture = 0;

    double m_cornerRadius;
    std::optional<Image::Pattern> m_pattern;
    BackgroundLevelColor m_level;
    bool m_hoverEffect;
    QMargins m_boxMargins;
    ViewEnvironment m_environment = ViewEnvironment::current();
    bool m_isHovering = false;
    // 0 at rest, 1 hovered; what is painted lies between the two looks.
    platform::AnimatedReal *m_hover = nullptr;
};

} // namespace kestrin
