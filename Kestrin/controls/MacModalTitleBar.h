#pragma once

#include "Kestrin/controls/ControlView.h"
#include "Kestrin/windows/VisualEffectView.h"

class QLabel;

namespace kestrin {

class Divider;

// The title bar on top of a modal sheet: a 52-point bar of the header material with the title
// centred in bold, and a divider below it. An empty title leaves the bar bare.
class MacModalTitleBar final : public ControlView
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 52;

    MacModalTitleBar(QString localizedTitle, VisualEffectView::BlendingMode blendingMode,
        QWidget *parent = nullptr);

    QString localizedTitle() const { return m_title; }
    // Title 3 (15 : 13 of the body text), bold.
    static QFont titleFont();

    VisualEffectView *material() const { return m_material; }
    Divider *divider() const { return m_divider; }
    // Null for an empty title.
    QLabel *titleLabel() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    const QString m_title;
    VisualEffectView *m_material;
    Divider *m_divider;
    QLabel *m_label = nullptr;
};

} // namespace kestrin
