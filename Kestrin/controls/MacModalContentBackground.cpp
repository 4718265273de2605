/*
 * Builds the two sheet backgrounds from child views that are resized to cover the whole widget on
 * every resize: the content material with a dot pattern faded by an opacity effect, or the same
 * material with a white veil. Each environmentChanged passes the dark flag to the material, and
 * the item background also shows its veil only in the light scheme. Both constructors call
 * environmentChanged once so the initial state matches the environment.
 */
#include "Kestrin/controls/MacModalContentBackground.h"

#include "Kestrin/windows/ImagePattern.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace kestrin {

namespace {

// A flat fill of one colour that lets mouse events through, so the veil never takes clicks meant
// for the widgets beneath it.
class Veil final : public QWidget
{
public:
    Veil(QColor color, QWidget *parent) : QWidget(parent), m_color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

} // namespace

VisualEffectView *MacModalContentBackground::makeMaterial(QWidget *parent)
{
    auto *view = new VisualEffectView(VisualEffectView::BlendingMode::withinWindow,
        VisualEffectView::Material::contentBackground, std::nullopt, std::nullopt,
        VisualEffectView::DepthStyle::darken, VisualEffectView::DepthLevel::primary1, parent);
    view->setObjectName(QStringLiteral("material"));
    return view;
}

MacModalContentBackground::MacModalContentBackground(QWidget *parent)
    : ControlView(parent), m_material(makeMaterial(this)),
      m_pattern(new ImagePattern(Image::Pattern::dots3Opaque, this))
{
    m_pattern->setObjectName(QStringLiteral("pattern"));
    // The effect is parented to the pattern and then installed on it; its 0.06 opacity is what
    // turns the opaque dots faint.
    auto *opacity = new QGraphicsOpacityEffect(m_pattern);
    opacity->setOpacity(kPatternOpacity);
    m_pattern->setGraphicsEffect(opacity);
    environmentChanged();
}

void MacModalContentBackground::resizeEvent(QResizeEvent *event)
{
    m_material->setGeometry(rect());
    m_pattern->setGeometry(rect());
    ControlView::resizeEvent(event);
}

void MacModalContentBackground::environmentChanged()
{
    m_material->setInheritedDark(environment().isDark());
}

MacModalContentItemBackground::MacModalContentItemBackground(QWidget *parent)
    : ControlView(parent), m_material(MacModalContentBackground::makeMaterial(this)),
      m_veil(new Veil(QColor::fromRgbF(1, 1, 1, float(kLightVeilOpacity)), this))
{
    m_veil->setObjectName(QStringLiteral("lightVeil"));
    environmentChanged();
}

void MacModalContentItemBackground::resizeEvent(QResizeEvent *event)
{
    m_material->setGeometry(rect());
    m_veil->setGeometry(rect());
    ControlView::resizeEvent(event);
}

void MacModalContentItemBackground::environmentChanged()
{
    const ControlEnvironment env = environment();
    m_material->setInheritedDark(env.isDark());
    // Every scheme other than light, dark included, hides the veil.
    m_veil->setVisible(env.view.colorScheme == ColorScheme::light);
}

} // namespace kestrin
