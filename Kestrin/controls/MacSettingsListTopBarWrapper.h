#pragma once

#include "Kestrin/controls/ControlView.h"

#include <QList>

namespace kestrin {

// The title bar above a settings list's rows: the list's title at the left and the caller's
// controls at the right, on the header material with a divider along its lower edge. The bar
// keeps to the top of whatever height the wrapper is given, and the wrapper as a whole is cut
// to the list's rounded corners, so only the bar's outer corners are rounded.
class MacSettingsListTopBarWrapper final : public ControlView
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 34;
    static constexpr int kHorizontalPadding = 11;
    static constexpr double kCornerRadius = 5.0;

    // Takes the controls as children, laid out in the order given.
    MacSettingsListTopBarWrapper(
        QString title, QList<QWidget *> topBarContents, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    const QList<QWidget *> &topBarContents() const { return m_contents; }
    QRect barRect() const { return QRect(0, 0, width(), kBarHeight); }
    // Caption 2, 0.1 apart.
    static QFont titleFont();
    // The title as drawn at the current width: one line, elided.
    QString displayedTitle() const;

    // The bar's background and divider in `wrapper`, cut to its corners.
    static void paintBar(QPainter &painter, const QRectF &wrapper, const QRectF &bar,
        bool dividerBelow, const ControlEnvironment &environment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF titleRect() const;

    const QString m_title;
    QList<QWidget *> m_contents;
    QWidget *m_row;
};

} // namespace kestrin
