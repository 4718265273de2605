#include "Kestrin/controls/MacCustomFormSwitch.h"

#include <QHBoxLayout>

namespace kestrin {

MacCustomFormSwitch::MacCustomFormSwitch(
    bool isOn, const QString &localizedTitle, platform::Animator &animator, QWidget *parent)
    : ControlView(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title = new QLabel(localizedTitle, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(false);
    // Sits a point higher than the centre line.
    m_title->setContentsMargins(0, 0, 0, 2);
    m_switch = new MacCustomSwitch(isOn, animator, this);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &MacCustomSwitch::isOnChanged, this, &MacCustomFormSwitch::isOnChanged);
    environmentChanged();
}

void MacCustomFormSwitch::environmentChanged()
{
    // The title is text of the row's scheme, not of the desktop's palette.
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, environment().primaryColor());
    m_title->setPalette(palette);
    update();
}

} // namespace kestrin
