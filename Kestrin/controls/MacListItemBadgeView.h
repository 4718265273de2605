#pragma once

#include "Kestrin/controls/ControlView.h"

#include <QMarginsF>

namespace kestrin {

// A small tag inside a settings-list row, in small capitals on a faint rounded plate. On a
// selected row of an active window it turns white to stand out on the selection colour. A
// title too long for the room it is given is elided, never wrapped.
class MacListItemBadgeView final : public ControlView
{
    Q_OBJECT
public:
    // Left, top, right, bottom around the text.
    static constexpr QMarginsF kPadding {5, 1, 5, 2};
    static constexpr double kCornerRadius = 4.0;
    // The whole badge sits half a point low; the widget is a point taller to keep it whole.
    static constexpr double kOffsetY = 0.5;
    static constexpr int kOutset = 1;

    struct Look
    {
        QColor base;
        QColor text;
        QColor plate;
        bool operator==(const Look &) const = default;
    };
    static Look look(
        bool isSelected, ControlActiveState activeState, const ColorAppearance &appearance);
    // Caption, medium, small capitals, 0.1 apart.
    static QFont font();
    // The badge's own size for a title, without the outset.
    static QSizeF badgeSize(const QString &title);
    // Paints the badge in `rect` (its top at the offset already), eliding the title to fit.
    static void paint(
        QPainter &painter, const QRectF &rect, const QString &title, const Look &look);

    MacListItemBadgeView(QString localizedTitle, bool isSelected, QWidget *parent = nullptr);

    QString localizedTitle() const { return m_title; }
    void setLocalizedTitle(const QString &title);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool isSelected);
    // The title as drawn at the current width.
    QString displayedTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF badgeRect() const;

    QString m_title;
    bool m_isSelected;
};

} // namespace kestrin
