/*
 * Maps one status item click and its modifiers to a response, as a pure function with no state of
 * its own.
 */
#include "app/src/StatusItemClick.h"

namespace lumaro {

StatusItemResponse statusItemResponse(
    platform::StatusItem::Click click, Qt::KeyboardModifiers modifiers)
{
    using Click = platform::StatusItem::Click;
    switch (click) {
    case Click::primary:
        // Only the primary button looks at Alt; a secondary click opens the menu whatever the
        // modifiers.
        return modifiers.testFlag(Qt::AltModifier) ? StatusItemResponse::toggle
                                                   : StatusItemResponse::openMenu;
    case Click::secondary:
        return StatusItemResponse::openMenu;
    case Click::middle:
        return StatusItemResponse::toggle;
    case Click::doubleClick:
    case Click::unknown:
        break;
    }
    return StatusItemResponse::none;
}

} // namespace lumaro
