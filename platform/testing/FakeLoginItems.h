#pragma once

#include "platform/desktop/LoginItems.h"

#include <QList>

#include <utility>

namespace platform::testing {

// Records every change; the test decides whether it succeeds.
class FakeLoginItems final : public LoginItems
{
public:
    bool setEnabled(const QString &identifier, bool enabled) override
    {
        calls.append({identifier, enabled});
        return result;
    }

    QList<std::pair<QString, bool>> calls;
    bool result = true;
};

} // namespace platform::testing
