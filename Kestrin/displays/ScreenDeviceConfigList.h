#pragma once

#include "Kestrin/windows/ViewEnvironment.h"

#include <QList>
#include <QScrollArea>

namespace kestrin {

class ScreenDevicesHelperModel;
class ScreenDeviceConfigCell;

// One settings row per attached display in a scrolling area of fixed height.
class ScreenDeviceConfigList final : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kHeight = 264;
    static constexpr int kPadding = 21;

    explicit ScreenDeviceConfigList(ScreenDevicesHelperModel &model, QWidget *parent = nullptr);

    const QList<ScreenDeviceConfigCell *> &cells() const { return m_cells; }
    void setEnvironment(const ViewEnvironment &environment);

private:
    QList<ScreenDeviceConfigCell *> m_cells;
};

} // namespace kestrin
