#pragma once

#include "Kestrin/foundation/Color.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrin {

// The name under an item of a grid: one line of compact fixed-pitch text on a rounded material
// plate, which becomes an accent pill (grey in an inactive window) while the item is selected;
// the text is softer while the item is neither selected nor hovered. A long name is elided.
class MacGridItemCaption final : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kMissingCaption = "unkown";
    static constexpr double kTextPaddingH = 6;
    static constexpr double kTextPaddingV = 4;
    static constexpr double kOuterPaddingH = 6;
    static constexpr double kTextShadowRadius = 3;

    struct Look
    {
        QFont font;
        QColor textColor;
        double textOpacity;
        QColor textShadow; // transparent: none
        std::optional<QColor> selectionFill; // the pill, only while selected
        QColor selectionShadow;
        double selectionShadowRadius;
    };
    // Body size × 0.88, semibold in the light appearance and bold otherwise, fixed pitch.
    static QFont captionFont(ColorScheme scheme);
    static Look look(const ViewEnvironment &environment, ControlActiveState activeState,
        bool isSelected, bool isHovering);

    // No caption reads "unkown".
    MacGridItemCaption(const std::optional<QString> &caption, double cornerRadius,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);

    const QString &caption() const { return m_caption; }
    bool isSelected() const { return m_isSelected; }
    bool isHovering() const { return m_isHovering; }
    void setSelected(bool selected);
    void setHovering(bool hovering);
    void setEnvironment(const ViewEnvironment &environment);
    // Taken from the hosting window when shown and whenever its activation changes, unless the
    // host sets one: a state set here wins from then on, as an explicit environment value does.
    void setControlActiveState(ControlActiveState state);
    ControlActiveState controlActiveState() const { return m_activeState; }

    // The plate, and the text's line inside it, in the view's coordinates.
    QRectF plateRect() const;
    QRectF textRect() const;
    // The caption as drawn: elided to the room there is.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyControlActiveState(ControlActiveState state);
    ControlActiveState windowActiveState() const;
    void refresh();
    QImage render(qreal ratio) const;

    QString m_caption;
    double m_cornerRadius;
    ViewEnvironment m_environment;
    ControlActiveState m_activeState = ControlActiveState::key;
    bool m_activeStateIsExplicit = false; // set by the host: the window no longer decides
    bool m_isSelected = false;
    bool m_isHovering = false;
    QImage m_cache; // what was painted last; redrawn only when something it shows changes
};

} // namespace kestrin
