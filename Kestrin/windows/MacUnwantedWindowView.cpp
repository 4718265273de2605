/*
 * Zero-size widget that asks a HostingWindowFinder for its window once, one scheduler turn after
 * construction, and closes that window if there is one; later updates are not reported.
 */
#include "Kestrin/windows/MacUnwantedWindowView.h"

#include "Kestrin/windows/HostingWindowFinder.h"

namespace kestrin {

MacUnwantedWindowView::MacUnwantedWindowView(platform::Scheduler &scheduler, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    onHostingWindow(this, scheduler, true, false, [](QWidget *window) {
        if (!window)
            return;
        logger().debug("Autoclosed Window due to windowAccessor");
        window->close();
    });
}

const platform::Logger &MacUnwantedWindowView::logger()
{
    static const platform::Logger log(QStringLiteral("MacUnwantedWindowView"));
    return log;
}

} // namespace kestrin
