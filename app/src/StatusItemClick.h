#pragma once

#include "platform/desktop/StatusItem.h"

namespace lumaro {

// What a click on the status item does. Alt+click toggles the highlight; a middle click does
// the same because window managers often take Alt+click for themselves. Every other press of
// the first or second button opens the menu; a double click adds nothing to the first click.
enum class StatusItemResponse { none, toggle, openMenu };

StatusItemResponse statusItemResponse(
    platform::StatusItem::Click click, Qt::KeyboardModifiers modifiers);

} // namespace lumaro
