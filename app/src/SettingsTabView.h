#pragma once

#include "app/src/SettingsEnvironment.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace lumaro {

class SettingsForm;
class SettingsPreviewCanvasView;

// What a settings tab shares: the preview on top, a divider, and the form in a scroll area that
// grows with the form up to what the screen leaves free and scrolls beyond it.
class SettingsTabView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMinimumScrollHeight = 242;
    static constexpr double kReservedHeight = 310;
    // On a screen too small for the 242-point minimum the scroll area gives way down to about
    // two rows of the form, so the preview stays in sight; below that the form is shown whole
    // and the whole tab scrolls in its window instead.
    static constexpr double kSmallestScrollHeight = 90;

    // The scroll area's largest height on a screen whose usable area is `availableHeight` high:
    // what remains after the window chrome and the reserved 310 points, never below `minimum`.
    static double scrollMaximumHeight(
        double availableHeight, double minimum = kMinimumScrollHeight);
    // The scroll area's height for a form of `formHeight`.
    static double scrollHeight(
        double formHeight, double availableHeight, double minimum = kMinimumScrollHeight);

    SettingsTabView(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    // The usable area of the screen showing the window; an empty rectangle keeps the minimum.
    void setAvailableWindowSpace(const QRectF &rect);
    QRectF availableWindowSpace() const { return m_available; }
    // Where the window cannot hold the minimum: the least height the scroll area keeps, or
    // none for a form shown whole (the window then scrolls the whole tab).
    void setMinimumScrollHeight(std::optional<double> minimum);
    std::optional<double> minimumScrollHeight() const { return m_minimumScroll; }

    SettingsPreviewCanvasView *previewCanvas() const { return m_canvas; }
    SettingsForm *form() const { return m_form; }
    QScrollArea *scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The tab's height changed because its form grew or shrank (a hint wrapped to more lines).
    void heightHintChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Subclasses call this once their form is complete.
    void finishForm();
    void updateScrollHeight();

    SettingsEnvironment m_env;

private:
    SettingsPreviewCanvasView *m_canvas = nullptr;
    SettingsForm *m_form = nullptr;
    QScrollArea *m_scroll = nullptr;
    QRectF m_available;
    std::optional<double> m_minimumScroll = kMinimumScrollHeight;
};

} // namespace lumaro
