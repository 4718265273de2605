#pragma once

#include "Kestrin/controls/ControlView.h"
#include "Kestrin/windows/VisualEffectView.h"

class QWidget;

namespace kestrin {

class ImagePattern;

// What lies behind a modal sheet's content area: the content material, darkened by the first
// level, with a faint dot pattern over it. The same in every scheme.
class MacModalContentBackground final : public ControlView
{
    Q_OBJECT
public:
    static constexpr double kPatternOpacity = 0.06;

    explicit MacModalContentBackground(QWidget *parent = nullptr);

    // The content material both sheet backgrounds share.
    static VisualEffectView *makeMaterial(QWidget *parent);

    VisualEffectView *material() const { return m_material; }
    ImagePattern *pattern() const { return m_pattern; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    VisualEffectView *m_material;
    ImagePattern *m_pattern;
};

// What lies behind one item in a modal sheet's content area: the content material, and in the
// light scheme white at 0.18 over it.
class MacModalContentItemBackground final : public ControlView
{
    Q_OBJECT
public:
    static constexpr double kLightVeilOpacity = 0.18;

    explicit MacModalContentItemBackground(QWidget *parent = nullptr);

    VisualEffectView *material() const { return m_material; }
    // Shown in the light scheme only.
    QWidget *lightVeil() const { return m_veil; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    VisualEffectView *m_material;
    QWidget *m_veil;
};

} // namespace kestrin
