/*
 * Builds the title bar as a header-material view over the top kBarHeight and a divider beneath it,
 * both positioned in resizeEvent, with a layout centring an optional bold title between two
 * stretches. The layout's bottom margin equals the divider thickness, so the label centres within
 * the material and not over the divider. environmentChanged refreshes the depth, the divider
 * colour and the title colour, and runs once from the constructor.
 */
#include "Kestrin/controls/MacModalTitleBar.h"

#include "Kestrin/controls/MacModalHeaderMaterial.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/windows/Divider.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kestrin {

MacModalTitleBar::MacModalTitleBar(
    QString localizedTitle, VisualEffectView::BlendingMode blendingMode, QWidget *parent)
    : ControlView(parent), m_title(std::move(localizedTitle))
{
    const ControlEnvironment env = environment();
    m_material = MacModalHeaderMaterial::make(blendingMode, env.view.colorScheme, this);
    m_divider = new Divider(this);
    setFixedHeight(kBarHeight + Divider::kThickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, Divider::kThickness);
    row->setSpacing(0);
    row->addStretch(1);
    // With an empty title no label is made and m_label stays null, so environmentChanged has to
    // test it before touching its palette.
    if (!m_title.isEmpty()) {
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("title"));
        // Plain text keeps characters such as < in the title from being read as rich text.
        m_label->setTextFormat(Qt::PlainText);
        m_label->setText(m_title);
        m_label->setFont(titleFont());
        row->addWidget(m_label, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    environmentChanged();
}

QFont MacModalTitleBar::titleFont()
{
    QFont f = AppStyle::baseFont(AppStyle::BaseFont::title3);
    f.setWeight(QFont::Bold);
    return f;
}

void MacModalTitleBar::resizeEvent(QResizeEvent *event)
{
    m_material->setGeometry(0, 0, width(), kBarHeight);
    m_divider->setGeometry(0, kBarHeight, width(), Divider::kThickness);
    ControlView::resizeEvent(event);
}

void MacModalTitleBar::environmentChanged()
{
    const ControlEnvironment env = environment();
    MacModalHeaderMaterial::apply(*m_material, env.view.colorScheme);
    m_divider->setColor(Divider::defaultColor(env.appearance()));
    if (m_label) {
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, env.primaryColor());
        m_label->setPalette(palette);
    }
    update();
}

} // namespace kestrin
