/*
 * Builds one highlight view for the overlay, seeds it with the model's current states and then
 * follows them by signal, and keeps the window's shape mask in step while the window is not
 * translucent. Mask work reaches shapeToFrame in two ways: from the view's aboutToPaintFrame with
 * the frame about to be painted, or, for a view that is not visible, through drawingChanged and a
 * deferred rebuildMask. A stored signature of the last mask lets an unchanged shape skip the
 * window update, and a translucency change clears it.
 */
#include "engine/src/CursorWindowView.h"

#include "engine/src/Model.h"

#include "platform/Scheduler.h"
#include "platform/desktop/OverlayWindow.h"

#include <QGuiApplication>

namespace lumaro {

CursorWindowView::CursorWindowView(const CursorViewEnvironment &environment, QObject *parent)
    : QObject(parent), m_env(environment)
{
}

CursorWindowView::~CursorWindowView() = default;

void CursorWindowView::install(CursorModel &model, platform::OverlayWindow &window)
{
    // While a view exists, a second install does nothing, so the model feeds only one view.
    if (m_view)
        return;
    m_window = &window;
    auto *view = new CursorView(model, m_env, false);
    view->setObjectName(CursorModel::kCursorWindowContentIdentifier);
    m_view = view;

    // Seeded before connecting, because the signals carry only later changes; without this the
    // view would show its defaults until each state next changed.
    view->setLeftMouseDown(model.leftMouseDown());
    view->setOtherMouseDown(model.otherMouseDown());
    view->setRightMouseDown(model.rightMouseDown());
    view->setCursorHidden(model.cursorHidden());
    view->setGainAttention(model.gainAttention());
    view->setMagnifying(model.magnifierKeyDown());
    view->setLensImage(model.capturedMagnifierImage());
    connect(&model, &CursorModel::leftMouseDownChanged, view, &CursorView::setLeftMouseDown);
    connect(&model, &CursorModel::otherMouseDownChanged, view, &CursorView::setOtherMouseDown);
    connect(&model, &CursorModel::rightMouseDownChanged, view, &CursorView::setRightMouseDown);
    connect(&model, &CursorModel::cursorHiddenChanged, view, &CursorView::setCursorHidden);
    connect(&model, &CursorModel::gainAttentionChanged, view, &CursorView::setGainAttention);
    connect(&model, &CursorModel::magnifierKeyDownChanged, view, &CursorView::setMagnifying);
    connect(&model, &CursorModel::capturedMagnifierImageChanged, view,
        [view, &model] { view->setLensImage(model.capturedMagnifierImage()); });
    // The binding written back: the same road as letting go of the magnifier key.
    view->setMagnifyingWriter([&model](bool magnifying) {
        // Only turning magnifying off is written back; a write of true leaves the model as it is.
        if (!magnifying)
            model.endMagnifying();
    });

    view->setShapeMasked(!window.isTranslucent());
    connect(&window, &platform::OverlayWindow::translucencyChanged, view, [this](bool translucent) {
        if (!m_view)
            return;
        m_view->setShapeMasked(!translucent);
        // Clearing the signature forces the next shapeToFrame to update the window, even for an
        // unchanged drawing, since the mask's use has just changed.
        m_maskSignature.clear();
    });
    connect(view, &CursorView::drawingChanged, this, &CursorWindowView::drawingChanged);
    connect(view, &CursorView::aboutToPaintFrame, this, &CursorWindowView::shapeToFrame);
    window.setContentWidget(view);
}

void CursorWindowView::drawingChanged()
{
    // On screen the repaint that follows cuts the shape from its frame; only a view that is not
    // shown gets no paint, so its frame is drawn here.
    if (!m_view || !m_window || m_window->isTranslucent() || m_view->isVisible() || m_maskPending)
        return;
    // The flag merges every change made before the rebuild runs into one rebuild.
    m_maskPending = true;
    // After the change's other effects: a transaction may change several values at once.
    if (m_env.scheduler)
        m_env.scheduler->async(this, [this] { rebuildMask(); });
    else
        rebuildMask();
}

void CursorWindowView::rebuildMask()
{
    // Cleared first so that a change arriving after this point can queue another rebuild.
    m_maskPending = false;
    // Checked again because the view may have been shown after the rebuild was queued, and then
    // its own paint cuts the mask.
    if (!m_view || m_view->isVisible())
        return;
    shapeToFrame(m_view->frameImage(m_view->devicePixelRatioF()));
}

void CursorWindowView::shapeToFrame(const QImage &frame)
{
    if (!m_view || !m_window || m_window->isTranslucent())
        return;
    const QByteArray signature = m_view->maskSignature();
    // An equal signature means the same shape, so repeated paints of an unchanged drawing never
    // reach the window.
    if (signature == m_maskSignature)
        return;
    m_maskSignature = signature;
    ++m_maskRebuilds;
    m_window->updateShapeMask(frame, m_view->frameBounds());
}

} // namespace lumaro
