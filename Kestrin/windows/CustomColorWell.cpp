/*
 * Implements a swatch that edits its colour in one process-wide, non-modal colour dialog. Two
 * file-level globals tie the wells to the dialog: the well that last opened it, and a flag raised
 * while code (not the user) sets the dialog's colour. The dialog's colour signal writes into
 * whichever well is active, and setColor pushes colours the other way. A well draws its stronger
 * frame only while it is active and the dialog shows, so switching wells or hiding the dialog
 * repaints the wells concerned.
 */
#include "Kestrin/windows/CustomColorWell.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {

// A guarded pointer: it reads null once the well is destroyed. The destructor and deactivate also
// clear it.
QPointer<CustomColorWell> g_activeWell;
// Raised around each colour set by code, so the dialog's change signal does not write back into a
// well.
bool g_updatingPanel = false;

// The active well draws its frame only while the panel shows: it repaints when the panel goes.
class PanelHideWatcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && g_activeWell)
            g_activeWell->update();
        // Returning false lets the dialog still handle its own hide event.
        return false;
    }
};

} // namespace

CustomColorWell::CustomColorWell(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    setAccessibleName(title);
    setToolTip(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

CustomColorWell::~CustomColorWell()
{
    if (g_activeWell == this)
        g_activeWell = nullptr;
}

QColorDialog &CustomColorWell::sharedPanel()
{
    // Created once, and created again only if something deletes it, since the guarded pointer then
    // turns null.
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog;
        // Closing only hides the dialog, so the same dialog and its options are reused by the next
        // activation.
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->setOption(QColorDialog::NoButtons, true);
        panel->setOption(QColorDialog::DontUseNativeDialog, true);
        panel->setModal(false);
        panel->setWindowModality(Qt::NonModal);
        // The watcher is a child of the dialog and goes with it.
        panel->installEventFilter(new PanelHideWatcher(panel));
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [](const QColor &c) {
            // The signal is ignored for colours set by code, when there is no active well, or when
            // the active well is disabled.
            if (g_updatingPanel || !g_activeWell || !g_activeWell->isEnabled())
                return;
            QColor color = c;
            if (!g_activeWell->supportsOpacity())
                color.setAlphaF(1.0);
            // If the writer's callback deletes the well, this guarded copy turns null and
            // colorChanged is skipped.
            QPointer<CustomColorWell> well = g_activeWell;
            const bool changed = well->m_color != color;
            well->m_color = color;
            well->update();
            // The writer hears every pick, even one equal to the current colour. colorChanged
            // fires only on a real change.
            if (well->m_writer)
                well->m_writer(color);
            if (well && changed)
                emit well->colorChanged(color);
        });
    }
    return *panel;
}

void CustomColorWell::setColor(const QColor &color)
{
    // An equal colour does nothing: no repaint, no dialog update and no signal.
    if (color == m_color)
        return;
    m_color = color;
    update();
    // The dialog follows only while this well is active and the dialog shows. The flag keeps the
    // dialog's change signal from writing back.
    if (isActive()) {
        g_updatingPanel = true;
        sharedPanel().setCurrentColor(color);
        g_updatingPanel = false;
    }
    emit colorChanged(color);
}

void CustomColorWell::activate()
{
    if (!isEnabled())
        return;
    QColorDialog &panel = sharedPanel();
    // The well that had the panel, in this window or another, loses its active frame.
    if (g_activeWell && g_activeWell != this)
        g_activeWell->update();
    g_activeWell = this;
    g_updatingPanel = true;
    // Options, colour and title are set with the flag raised, so loading this well's colour into
    // the dialog is not taken as a pick.
    panel.setOption(QColorDialog::ShowAlphaChannel, m_supportsOpacity);
    panel.setCurrentColor(m_color);
    panel.setWindowTitle(m_title);
    g_updatingPanel = false;
    panel.show();
    panel.raise();
    panel.activateWindow();
    // Every well in this window repaints, so each frame matches whether that well is now the
    // active one.
    for (QWidget *w : window()->findChildren<CustomColorWell *>())
        w->update();
}

bool CustomColorWell::isActive() const
{
    // Both conditions are needed: being the last opener and the dialog being on screen. A hidden
    // dialog leaves the pointer set, but then no well draws the strong frame.
    return g_activeWell == this && sharedPanel().isVisible();
}

void CustomColorWell::deactivate()
{
    if (g_activeWell == this)
        g_activeWell = nullptr;
    update();
}

void CustomColorWell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(drawnOpacity());
    // The half-pixel inset puts the 1-pixel frame on whole pixels.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPalette &pal = palette();
    QColor frame = pal.color(QPalette::WindowText);
    // The frame uses the text colour, stronger for the active well (alpha 0.55) than at rest
    // (0.22).
    frame.setAlphaF(isActive() ? 0.55 : 0.22);
    p.setPen(QPen(frame, 1));
    p.setBrush(pal.color(QPalette::Base));
    p.drawRoundedRect(outer, 6, 6);

    const QRectF inner = outer.adjusted(4, 4, -4, -4);
    QPainterPath swatch;
    swatch.addRoundedRect(inner, 3.5, 3.5);
    if (m_color.alphaF() < 1.0) {
        // A checkerboard shows how translucent the colour is.
        p.save();
        p.setClipPath(swatch);
        p.fillRect(inner, Qt::white);
        const double cell = 5;
        for (double y = inner.top(); y < inner.bottom(); y += cell)
            for (double x = inner.left(); x < inner.right(); x += cell)
                if (int((x - inner.left()) / cell + (y - inner.top()) / cell) % 2 == 0)
                    p.fillRect(QRectF(x, y, cell, cell), QColor(0, 0, 0, 40));
        p.restore();
    }
    // The colour is drawn over the checkerboard, so its alpha lets the pattern show through.
    p.fillPath(swatch, m_color);
    QColor edge = Qt::black;
    edge.setAlphaF(0.15);
    p.setPen(QPen(edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(swatch);
}

void CustomColorWell::mouseReleaseEvent(QMouseEvent *event)
{
    // Activation happens on release, and only inside the well, so moving off before releasing
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void CustomColorWell::keyPressEvent(QKeyEvent *event)
{
    // Space and Return open the dialog. Other keys are passed on to the base class.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomColorWell::changeEvent(QEvent *event)
{
    // Disabling gives up the dialog if this well had it. The dialog stays open, but its picks
    // reach no well until another activation.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        deactivate();
    QWidget::changeEvent(event);
}

} // namespace kestrin
