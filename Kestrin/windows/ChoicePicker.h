#pragma once

#include <QComboBox>

namespace kestrin {

// A pop-up that changes only by a choice: a wheel passing over it on its way through a scrolling
// list or form scrolls that instead. Once focused (a click or Tab), the wheel steps it as usual.
class ChoicePicker : public QComboBox
{
public:
    explicit ChoicePicker(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace kestrin
