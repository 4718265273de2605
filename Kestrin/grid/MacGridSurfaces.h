#pragma once

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "Kestrin/windows/VisualEffectView.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace kestrin {

// Behind a whole grid: the window-background material, an optional faint pattern, and a veil.
// Reducing visual noise drops the pattern and strengthens the veil.
class MacContentBackgroundMaterial final : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor material;
        std::optional<Image::Pattern> pattern; // none: no pattern drawn
        double patternOpacity = 0;
        QColor veil;
    };
    static double patternOpacity(Image::Pattern pattern, ColorSchemeContrast contrast);
    static QColor veil(ColorScheme scheme, bool reduceVisualNoise);
    static Look look(const ViewEnvironment &environment, std::optional<Image::Pattern> pattern,
        bool reduceVisualNoise);

    MacContentBackgroundMaterial(std::optional<Image::Pattern> pattern, bool reduceVisualNoise,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);

    void setEnvironment(const ViewEnvironment &environment);
    const ViewEnvironment &environment() const { return m_environment; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::optional<Image::Pattern> m_pattern;
    bool m_reduceVisualNoise;
    ViewEnvironment m_environment;
};

// Behind one item of a grid: the window-background material lightened (light appearance) or
// darkened (dark) by a depth level that the selection raises, clipped to a rounded rectangle.
class MacGridItemBackgroundMaterial final : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        VisualEffectView::DepthStyle depthStyle;
        VisualEffectView::DepthLevel depthLevel;
        QColor material;
        QColor tint;
    };
    static Look look(ColorScheme scheme, bool isSelected);
    // What the view paints into `rect`; the caption's plate paints the same.
    static void paint(QPainter &painter, const QRectF &rect, ColorScheme scheme, bool isSelected,
        double cornerRadius);

    MacGridItemBackgroundMaterial(bool isSelected, double cornerRadius,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    void setEnvironment(const ViewEnvironment &environment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_isSelected;
    double m_cornerRadius;
    ViewEnvironment m_environment;
};

// The caption in the middle of an empty grid: the text in title-2 type, the primary colour at
// 0.36, on a small rounded plate of window-background material.
class MacGridEmptyStateLabel final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kTextOpacity = 0.36;
    static constexpr double kPlateRadius = 8;
    // Title-2 is 17 : 13 of the body text.
    static QFont titleFont();
    static QColor textColor(ColorScheme scheme);

    explicit MacGridEmptyStateLabel(const QString &caption,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);

    const QString &caption() const { return m_caption; }
    void setEnvironment(const ViewEnvironment &environment);
    // Where the plate sits, centred in the view.
    QRectF plateRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_caption;
    ViewEnvironment m_environment;
};

} // namespace kestrin
