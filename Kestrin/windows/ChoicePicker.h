#pragma once

#include <QComboBox>

namespace kestrin {

// A pop-up that changes only by a choice: a wheel passing over it on its way through a scrolling
// list or form scrolls that instead. Once the user gives it the focus (a click, Tab or Backtab, a
// shortcut), the wheel steps it as usual until the focus moves elsewhere; focus that arrived on
// its own, as when a page change moves it over, does not. Keys step it whenever it has the focus.
class ChoicePicker : public QComboBox
{
public:
    explicit ChoicePicker(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool listOpen() const;

    bool m_wheelSteps = false;
};

} // namespace kestrin
