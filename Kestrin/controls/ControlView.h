#pragma once

#include "Kestrin/controls/ControlEnvironment.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace kestrin {

// A control of the kit: it reads its environment when it paints and repaints when the desktop's
// appearance, its window's activation, its enabled flag or an override changes.
class ControlView : public QWidget
{
    Q_OBJECT
public:
    ControlEnvironment environment() const { return ControlEnvironment::of(this); }

protected:
    explicit ControlView(QWidget *parent = nullptr);
    bool event(QEvent *event) override;
    // Called after the environment may have changed; repaints by default.
    virtual void environmentChanged();

    // Paints `draw` through an offscreen image of the widget's size kept between paints:
    // `fresh` false reuses the image as long as the size and pixel ratio are the same.
    void paintThroughCache(bool fresh, const std::function<void(QPainter &)> &draw);
    int cacheRenderCount() const { return m_renderCount; }

private:
    QImage m_cache;
    int m_renderCount = 0;
};

} // namespace kestrin
