#pragma once

#include "platform/desktop/OverlayWindow.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform::testing {

// An overlay that records what its owner asked of it and draws into an image instead of a
// window. The test decides whether a compositor runs and whether showing is refused.
class FakeOverlayWindow final : public OverlayWindow
{
    Q_OBJECT
public:
    explicit FakeOverlayWindow(QObject *parent = nullptr);
    ~FakeOverlayWindow() override;

    bool show(const QRectF &globalFrame) override;
    void hide() override;
    bool isShown() const override { return m_shown; }
    QRectF frame() const override { return m_frame; }
    void moveTo(const QPointF &globalOrigin) override;
    void setFrame(const QRectF &globalFrame) override;
    void setContentWidget(QWidget *widget) override;
    void setPaintCallback(PaintCallback paint) override;
    QWidget *contentWidget() const override { return m_content; }
    void update() override;
    void updateShapeMask() override;
    void updateShapeMask(const QImage &drawing, const QRect &drawn) override;
    QRegion shapeMask() const override { return m_mask; }
    bool isTranslucent() const override { return m_translucent; }
    void raise() override { ++raiseCount; }
    void setStacking(Stacking stacking) override { m_stacking = stacking; }
    Stacking stacking() const override { return m_stacking; }
    WId nativeWindow() const override { return m_shown || everShown ? WId(0x0F0F0001) : 0; }

    // Test controls.
    void setTranslucent(bool translucent); // emits translucencyChanged on a change
    bool refuseShow = false;

    // Renders the content (callback or widget) as the window would show it now.
    QImage render() const;

    // What happened, in order.
    enum class Call { Show, Hide, Move, SetFrame, Update, UpdateShapeMask };
    QList<Call> calls;
    QList<QRectF> shownFrames;
    QList<QPointF> moves;
    int raiseCount = 0;
    int repaintCount = 0; // update() and frame changes that change the size
    bool everShown = false;

private:
    bool m_shown = false;
    bool m_translucent = true;
    QRectF m_frame;
    QRegion m_mask;
    Stacking m_stacking = Stacking::AboveAll;
    PaintCallback m_paint;
    QPointer<QWidget> m_content;
};

} // namespace platform::testing
