#pragma once

#include "Kestrin/controls/ControlView.h"
#include "Kestrin/windows/VisualEffectView.h"

#include <QList>

namespace kestrin {

class Divider;

// The bar of buttons at the bottom of a modal sheet: a divider, then a 52-point bar of the
// header material behind the window holding the caller's controls in a row, 8 apart and 12 in
// from the sides, all at the large control size. The row is centred unless a control in it
// stretches.
class MacModalBottomBar final : public ControlView
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 52;
    static constexpr int kSpacing = 8;
    static constexpr int kHorizontalPadding = 12;

    // Takes the controls as children; they are laid out in the order given.
    explicit MacModalBottomBar(QList<QWidget *> bottomBarContents, QWidget *parent = nullptr);

    const QList<QWidget *> &bottomBarContents() const { return m_contents; }
    VisualEffectView *material() const { return m_material; }
    Divider *divider() const { return m_divider; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    QList<QWidget *> m_contents;
    VisualEffectView *m_material;
    Divider *m_divider;
};

} // namespace kestrin
