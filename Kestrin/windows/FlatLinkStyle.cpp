/*
 * Overrides push-button drawing so that only the label is painted. The bevel and panel primitives
 * draw nothing. The whole button, like its label, is drawn from a copy of the option with the
 * pressed, checked, hover and focus states and the button features removed.
 */
#include "Kestrin/windows/FlatLinkStyle.h"

#include <QStyleOptionButton>

namespace kestrin {

void FlatLinkStyle::drawControl(ControlElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (element == CE_PushButton || element == CE_PushButtonBevel
        || element == CE_PushButtonLabel) {
        if (element == CE_PushButtonBevel)
            return;
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QStyleOptionButton plain(*button);
            // Removing these states keeps the label drawn the same whether the button is pressed,
            // checked, hovered or focused.
            plain.state &= ~(State_Sunken | State_On | State_MouseOver | State_HasFocus);
            plain.features = QStyleOptionButton::None;
            QProxyStyle::drawControl(CE_PushButtonLabel, &plain, painter, widget);
            return;
        }
    }
    // Other elements, and options that are not button options, draw as the base style draws them.
    QProxyStyle::drawControl(element, option, painter, widget);
}

void FlatLinkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (element == PE_PanelButtonCommand || element == PE_FrameFocusRect
        || element == PE_FrameButtonBevel)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace kestrin
