#pragma once

#include "engine/src/CursorParts.h"
#include "engine/src/CursorView.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

namespace lumaro {

// The overlay window's content: one highlight view bound to the model's live states and its
// captured image. Keeps the window's shape mask in step with the drawing where no compositor
// blends, rebuilding it only when what is drawn changes shape. The shape is cut from the very
// frame the view paints, before that frame reaches the window: without blending, every pixel
// inside the shape shows, and one the frame leaves transparent shows black.
class CursorWindowView final : public QObject, public CursorWindowContent
{
    Q_OBJECT
public:
    explicit CursorWindowView(const CursorViewEnvironment &environment, QObject *parent = nullptr);
    ~CursorWindowView() override;

    void install(CursorModel &model, platform::OverlayWindow &window) override;

    // Null before install(); the window owns it.
    CursorView *view() const { return m_view; }
    int maskRebuilds() const { return m_maskRebuilds; }

private:
    void drawingChanged();
    void rebuildMask();
    void shapeToFrame(const QImage &frame);

    CursorViewEnvironment m_env;
    QPointer<CursorView> m_view;
    QPointer<platform::OverlayWindow> m_window;
    QByteArray m_maskSignature;
    bool m_maskPending = false;
    int m_maskRebuilds = 0;
};

} // namespace lumaro
