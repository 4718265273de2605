#pragma once

#include "platform/Logger.h"

#include <QWidget>

namespace platform {
class Scheduler;
}

namespace kestrin {

// The content of a placeholder window: takes no space, shows nothing, and closes the window
// hosting it one main-queue turn after it was made.
class MacUnwantedWindowView final : public QWidget
{
    Q_OBJECT
public:
    explicit MacUnwantedWindowView(platform::Scheduler &scheduler, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {0, 0}; }

    static const platform::Logger &logger();
};

} // namespace kestrin
