#pragma once

#include "Kestrin/controls/ControlView.h"

#include <QList>

namespace kestrin {

// The bar of small buttons below a settings list's rows: the caller's controls in a row, centred
// unless one of them stretches, on the header material with a divider along its upper edge. Every
// `StyledButton` among them without a style of its own takes the bar-button look. The bar keeps to
// the bottom of whatever height the wrapper is given, and the wrapper is cut to the list's rounded
// corners.
class MacSettingsListBottomBarWrapper final : public ControlView
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 34;
    static constexpr int kHorizontalPadding = 4;
    static constexpr double kButtonCornerRadius = 2.0;

    // Takes the controls as children, laid out in the order given.
    explicit MacSettingsListBottomBarWrapper(
        QList<QWidget *> bottomBarContents, QWidget *parent = nullptr);

    const QList<QWidget *> &bottomBarContents() const { return m_contents; }
    QRect barRect() const { return QRect(0, height() - kBarHeight, width(), kBarHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_contents;
};

} // namespace kestrin
