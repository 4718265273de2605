/*
 * Builds the sheet's bottom bar from a divider strip on top and a header-material view below it,
 * both placed by hand in resizeEvent, while a horizontal layout inset by the divider's thickness
 * holds the caller's controls over the material. environmentChanged reapplies the scheme's depth
 * and the divider colour, and the constructor calls it once so the first paint already matches the
 * environment.
 */
#include "Kestrin/controls/MacModalBottomBar.h"

#include "Kestrin/controls/MacModalHeaderMaterial.h"
#include "Kestrin/windows/Divider.h"

#include <QHBoxLayout>

#include <algorithm>

namespace kestrin {

MacModalBottomBar::MacModalBottomBar(QList<QWidget *> bottomBarContents, QWidget *parent)
    : ControlView(parent), m_contents(std::move(bottomBarContents))
{
    // Null entries are dropped before layout, so neither addWidget nor the sizePolicy test below
    // is ever handed a null pointer.
    m_contents.removeAll(nullptr);
    m_material = MacModalHeaderMaterial::make(
        VisualEffectView::BlendingMode::behindWindow, environment().view.colorScheme, this);
    m_divider = new Divider(this);
    setFixedHeight(Divider::kThickness + kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(kHorizontalPadding, Divider::kThickness, kHorizontalPadding, 0);
    bar->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    for (QWidget *w : m_contents)
        row->addWidget(w, 0, Qt::AlignVCenter);
    const bool stretches = std::any_of(m_contents.begin(), m_contents.end(),
        [](QWidget *w) { return w->sizePolicy().expandingDirections() & Qt::Horizontal; });
    // One stretch on each side centres the row; when any control expands horizontally both
    // stretches are left out so that control takes the spare width instead.
    if (!stretches)
        bar->addStretch(1);
    bar->addLayout(row);
    if (!stretches)
        bar->addStretch(1);
    ControlEnvironment::setControlSize(this, ControlSize::large);
    environmentChanged();
}

void MacModalBottomBar::resizeEvent(QResizeEvent *event)
{
    m_divider->setGeometry(0, 0, width(), Divider::kThickness);
    m_material->setGeometry(0, Divider::kThickness, width(), kBarHeight);
    ControlView::resizeEvent(event);
}

void MacModalBottomBar::environmentChanged()
{
    const ControlEnvironment env = environment();
    MacModalHeaderMaterial::apply(*m_material, env.view.colorScheme);
    m_divider->setColor(Divider::defaultColor(env.appearance()));
    update();
}

} // namespace kestrin
