#pragma once

#include "Kestrin/controls/ControlView.h"
#include "Kestrin/controls/MacCustomSwitch.h"

#include <QLabel>

namespace kestrin {

// The switch after a one-line title: the title at the leading edge, the switch at the trailing.
class MacCustomFormSwitch final : public ControlView
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)
public:
    MacCustomFormSwitch(bool isOn, const QString &localizedTitle, platform::Animator &animator,
        QWidget *parent = nullptr);

    bool isOn() const { return m_switch->isOn(); }
    void setIsOn(bool isOn) { m_switch->setIsOn(isOn); }
    MacCustomSwitch &toggle() { return *m_switch; }
    QLabel &title() { return *m_title; }

signals:
    void isOnChanged(bool isOn);

protected:
    void environmentChanged() override;

private:
    QLabel *m_title;
    MacCustomSwitch *m_switch;
};

} // namespace kestrin
