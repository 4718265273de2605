/*
 * Builds and paints the value field. The constructor puts an optional prefix, a frameless line
 * edit, an optional suffix and empty reserved boxes in one row. It then creates the stepper and
 * context buttons outside the layout, and placeButtons sets their geometry over the reserved space
 * on each resize and show. Focus reaches the field through the line edit's event filter, and
 * setFocused is the only place m_isFocused changes; it notifies the owner and the arrow-key
 * observer, retargets the two animated ring values and recolours the texts. Colours come from
 * look(), taken again whenever focus, window activation or the environment changes.
 */
#include "Kestrin/windows/ValueField.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/VisualEffectView.h"
#include "platform/desktop/LocalKeyMonitor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace kestrin {

namespace {

// A stepper chevron or the context button: a differently rounded plate filled with the inner
// action gradient, a symbol on it. It never takes focus.
class InnerButton final : public QAbstractButton
{
public:
    // The shape gives each plate its own corner radii, and gradientUpwards picks which end of the
    // plate is faded. The symbol name doubles as the accessible name.
    InnerButton(DifferentlyRoundedRectangle shape, bool gradientUpwards, QString symbol,
        double symbolSize, const ViewEnvironment *environment, QWidget *parent)
        : QAbstractButton(parent), m_shape(shape), m_gradientUpwards(gradientUpwards),
          m_symbol(std::move(symbol)), m_symbolSize(symbolSize), m_environment(environment)
    {
        // A click on a NoFocus button leaves focus in the line edit, so stepping does not send it
        // a FocusOut that would end editing.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(m_symbol);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorAppearance appearance = m_environment->appearance();
        const QColor surface = Color::Semantic::controlInnerActionSurface().resolve(appearance);
        QColor faded = surface;
        faded.setAlphaF(surface.alphaF() * 0.7);
        const QRectF r(rect());
        // The gradient runs from the faded colour at 0 to the full surface at 1. The up chevron
        // (false) is faded at its top and the down chevron (true) at its bottom, so both are
        // strongest at the seam between them.
        QLinearGradient gradient(m_gradientUpwards ? r.bottomLeft() : r.topLeft(),
            m_gradientUpwards ? r.topLeft() : r.bottomLeft());
        gradient.setColorAt(0, faded);
        gradient.setColorAt(1, surface);
        painter.fillPath(m_shape.path(r), gradient);
        // Pressing darkens the plate with black at alpha 30 of 255, drawn over the gradient.
        if (isDown())
            painter.fillPath(m_shape.path(r), QColor(0, 0, 0, 30));
        const double side = m_symbolSize;
        // The glyph is a square of symbolSize centred on the plate: on a 24 × 14 plate with size 8
        // it sits at (8, 3), 8 × 8.
        const QRectF glyph(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        Image::systemSymbol(m_symbol).paint(
            painter, glyph, ViewEnvironment::primaryColor(m_environment->colorScheme));
    }

private:
    DifferentlyRoundedRectangle m_shape;
    bool m_gradientUpwards;
    QString m_symbol;
    double m_symbolSize;
    const ViewEnvironment *m_environment;
};

// Holds kInnerButtonWidth of the row so the stretching line edit stops short of the trailing
// buttons. It paints nothing, and mouse events pass to the field beneath it.
QWidget *reservedBox(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("reservedBox"));
    box->setFixedWidth(int(ValueField::kInnerButtonWidth));
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

QFont fieldFont()
{
    // Body size, monospaced, medium weight.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(AppStyle::baseFont(AppStyle::BaseFont::body).pointSizeF());
    font.setWeight(QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void setTextColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

ValueField::Look ValueField::look(
    bool focused, ControlActiveState state, ColorSchemeContrast contrast)
{
    // Emphasis needs both focus and an active state. A focused field whose app has no active
    // window keeps the plain label colours.
    const bool active = state != ControlActiveState::inactive;
    const bool emphasized = focused && active;
    Look l;
    // Focused in a key window: accent text (pressed), accent affixes, focus-indicator ring at
    // opacity 1 and an accent border at 0.7. Unfocused: primary and secondary label colours.
    l.text = emphasized ? Color::controlAccent(SystemEffect::pressed)
                        : Color::Semantic::labelTextPrimary();
    l.affix = emphasized ? Color::controlAccent(SystemEffect::none)
                         : Color::Semantic::labelTextSecondary();
    l.ringColor = active ? Color::Semantic::keyboardFocusIndicatorColor()
                         : Color::Semantic::unemphasizedSelectedContentBackgroundColor();
    // An unfocused but active field still gets ringOpacity 1, and the animated colour opacity of 0
    // hides the ring then. With inactive, ringOpacity 0 hides the ring even while focused.
    l.ringOpacity = active ? 1 : 0;
    // Increased contrast wins over emphasis for the border.
    if (contrast == ColorSchemeContrast::increased)
        l.border = Color::Semantic::labelTextSecondary();
    else if (emphasized)
        l.border = Color::controlAccent(SystemEffect::none).withOpacity(0.7);
    else
        l.border = Color::Semantic::controlBorder();
    return l;
}

ValueField::RingTarget ValueField::ringTarget(bool focused)
{
    // On gaining focus the ring goes from width 32 and opacity 0 to width 8 and opacity 1, closing
    // in onto the outline as it fades in.
    return focused ? RingTarget {kFocusedRingWidth, 1} : RingTarget {kUnfocusedRingWidth, 0};
}

std::optional<platform::Animation> ValueField::ringAnimation(bool focused, bool reduceMotion)
{
    if (reduceMotion)
        return std::nullopt;
    // Losing focus uses the same curve with a zero duration.
    return platform::Animation::timingCurve(0.25, 1.0, 0.5, 1.0, focused ? 0.3 : 0.0);
}

ValueField::ValueField(Parameters parameters, platform::LocalKeyMonitor &keyMonitor,
    platform::Animator &animator, QWidget *parent)
    : QWidget(parent), m_parameters(std::move(parameters))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const RingTarget rest = ringTarget(false);
    // Both values start at their unfocused rest, so a field that never gains focus draws no ring.
    m_ringWidth = new platform::AnimatedReal(&animator, rest.lineWidth, this);
    m_ringOpacity = new platform::AnimatedReal(&animator, rest.colorOpacity, this);
    // Each animation step repaints the field.
    connect(m_ringWidth, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    connect(m_ringOpacity, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));

    // Created once for the field's life, with the callbacks it was made with.
    m_observer = new ArrowKeyObserver(keyMonitor, m_parameters.upArrowKeyAction,
        m_parameters.downArrowKeyAction, m_parameters.shiftUpArrowKeyAction,
        m_parameters.shiftDownArrowKeyAction, this);
    m_observer->setScope(this);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    // The row sits inside the ring margin plus padding: 4 + 8 = 12 on each side and 4 + 6 = 10
    // above and below.
    row->setContentsMargins(kRingMargin + kHorizontalPadding, kRingMargin + kVerticalPadding,
        kRingMargin + kHorizontalPadding, kRingMargin + kVerticalPadding);
    row->setAlignment(Qt::AlignTop);
    const QFont font = fieldFont();

    const auto affix = [&](const QString &text, bool leading) {
        auto *label = new QLabel(text, this);
        label->setFont(font);
        label->setObjectName(leading ? QStringLiteral("prefix") : QStringLiteral("suffix"));
        // The padding goes on the side that faces the text: the prefix's right, the suffix's left.
        label->setContentsMargins(leading ? 0 : kAffixPadding, 0, leading ? kAffixPadding : 0, 0);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The filter turns a press on the label into focus on the line edit.
        label->installEventFilter(this);
        return label;
    };
    if (m_parameters.prefix) {
        m_prefix = affix(*m_parameters.prefix, true);
        row->addWidget(m_prefix);
    }

    m_textField = new QLineEdit(this);
    m_textField->setFont(font);
    m_textField->setFrame(false);
    m_textField->setPlaceholderText(m_parameters.localizedTitle);
    m_textField->setAccessibleName(m_parameters.localizedTitle);
    m_textField->setAutoFillBackground(false);
    m_textField->setAttribute(Qt::WA_TranslucentBackground);
    m_textField->setTextMargins(0, 0, 0, 0);
    m_textField->setContentsMargins(0, 0, 0, 0);
    switch (m_parameters.alignment) {
    case TextAlignment::leading:
        m_textField->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        break;
    case TextAlignment::center:
        m_textField->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    case TextAlignment::trailing:
        m_textField->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        break;
    }
    // Completion and correction stay off: QLineEdit offers neither unless given a completer.
    m_textField->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    if (m_parameters.text.get)
        m_textField->setText(m_parameters.text.get());
    // textEdited fires only for user edits, not for setText, so textDidChange's own update is
    // never written back through the binding.
    connect(m_textField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_parameters.text.set)
            m_parameters.text.set(text);
    });
    // The field learns focus changes only through this filter, so setFocused follows the line
    // edit's FocusIn and FocusOut.
    m_textField->installEventFilter(this);
    row->addWidget(m_textField, 1);

    if (m_parameters.suffix) {
        m_suffix = affix(*m_parameters.suffix, false);
        row->addWidget(m_suffix);
    }

    const bool hasContext = m_parameters.contextButtonSystemImage
        && !m_parameters.contextButtonSystemImage->isEmpty();
    // Each trailing button group gets one box: stepper first, then context, matching placeButtons,
    // which puts the context button rightmost.
    if (m_parameters.showsStepper)
        m_reserved.push_back(reservedBox(this));
    if (hasContext)
        m_reserved.push_back(reservedBox(this));
    for (QWidget *box : m_reserved)
        row->addWidget(box);

    if (m_parameters.showsStepper) {
        // The two chevrons share one column: the up one is rounded on one pair of corners and the
        // down one on the other, so together they read as one rounded plate.
        m_stepUp = new InnerButton({kInnerRadius, kInnerRadius, 0, 0, 0}, false,
            QStringLiteral("chevron.up"), 8, &m_environment, this);
        m_stepDown = new InnerButton({0, 0, kInnerRadius, kInnerRadius, 0}, true,
            QStringLiteral("chevron.down"), 8, &m_environment, this);
        m_stepUp->setObjectName(QStringLiteral("stepUp"));
        m_stepDown->setObjectName(QStringLiteral("stepDown"));
        connect(m_stepUp, &QAbstractButton::clicked, this, [this] {
            if (m_parameters.stepUpAction)
                m_parameters.stepUpAction();
        });
        connect(m_stepDown, &QAbstractButton::clicked, this, [this] {
            if (m_parameters.stepDownAction)
                m_parameters.stepDownAction();
        });
    }
    if (hasContext) {
        // Created after the reserved boxes, the buttons are stacked above them.
        m_context = new InnerButton({kInnerRadius, kInnerRadius, kInnerRadius, kInnerRadius, 0},
            false, *m_parameters.contextButtonSystemImage, 10, &m_environment, this);
        m_context->setObjectName(QStringLiteral("context"));
        connect(m_context, &QAbstractButton::clicked, this, [this] {
            if (m_parameters.contextButtonAction)
                m_parameters.contextButtonAction();
        });
    }

    // Another of our windows gaining or losing focus moves this one between active and inactive.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        // Focus may have moved inside the window while it was inactive, without a focus event.
        if (m_isFocused && window()->focusWidget() != m_textField)
            setFocused(false);
        refreshColors();
        update();
    });
    refreshColors();
}

void ValueField::setEnvironment(const ViewEnvironment &environment)
{
    // An equal environment skips recolouring and repainting.
    if (m_environment == environment)
        return;
    m_environment = environment;
    refreshColors();
    update();
}

void ValueField::textDidChange()
{
    if (!m_parameters.text.get)
        return;
    const QString text = m_parameters.text.get();
    // Calling setText only on a real difference leaves the cursor and undo history alone when the
    // owner re-reports the same text.
    if (text != m_textField->text())
        m_textField->setText(text);
}

ControlActiveState ValueField::controlActiveState() const
{
    // Key when this field's window is active, active when another of the app's windows is, and
    // inactive when none is.
    if (window()->isActiveWindow())
        return ControlActiveState::key;
    return QApplication::activeWindow() ? ControlActiveState::active : ControlActiveState::inactive;
}

ValueField::Look ValueField::currentLook() const
{
    return look(m_isFocused, controlActiveState(), m_environment.colorSchemeContrast);
}

QRectF ValueField::surfaceRect() const
{
    // A 200 × 40 widget gives a surface at (4, 4), 192 × 32.
    return QRectF(rect()).adjusted(kRingMargin, kRingMargin, -kRingMargin, -kRingMargin);
}

void ValueField::setFocused(bool focused)
{
    // Repeated calls are no-ops, so callbacks fire once per change.
    if (m_isFocused == focused)
        return;
    m_isFocused = focused;
    // The owner hears focus, then the observer is updated, then editing is reported, and only then
    // does the ring start moving.
    if (m_parameters.onFocusChanged)
        m_parameters.onFocusChanged(focused);
    m_observer->setIsFocused(focused);
    if (m_parameters.onEditingChanged)
        m_parameters.onEditingChanged(focused);
    const RingTarget target = ringTarget(focused);
    // With reduce motion there is no animation, so the ring values are set to their targets at
    // once.
    const auto animation = ringAnimation(focused, m_environment.reduceMotion);
    m_ringWidth->setTarget(target.lineWidth, animation);
    m_ringOpacity->setTarget(target.colorOpacity, animation);
    refreshColors();
    update();
}

void ValueField::refreshColors()
{
    const Look l = currentLook();
    const ColorAppearance appearance = m_environment.appearance();
    setTextColor(m_textField, QPalette::Text, l.text.resolve(appearance));
    // A transparent base keeps the line edit from painting over the material surface.
    setTextColor(m_textField, QPalette::Base, Qt::transparent);
    QColor placeholder = Color::Semantic::labelTextSecondary().resolve(appearance);
    setTextColor(m_textField, QPalette::PlaceholderText, placeholder);
    for (QLabel *label : {m_prefix, m_suffix}) {
        if (label)
            setTextColor(label, QPalette::WindowText, l.affix.resolve(appearance));
    }
}

void ValueField::placeButtons()
{
    const QRectF surface = surfaceRect();
    const double pad = 2;
    double trailing = surface.right();
    const double top = surface.top() + pad;
    // Buttons sit 2 points inside the surface at the top, bottom and right. A 32-point surface
    // gives them 28 points of height.
    const double height = std::max(0.0, surface.height() - 2 * pad);
    if (m_context) {
        // The context button takes the rightmost slot, and trailing moves left so the stepper sits
        // beside it.
        const double x = trailing - pad - kInnerButtonWidth;
        m_context->setGeometry(QRectF(x, top, kInnerButtonWidth, height).toRect());
        trailing = x;
    }
    if (m_stepUp && m_stepDown) {
        const double x = trailing - pad - kInnerButtonWidth;
        // The stepper column keeps a 1-point gap between its halves: 28 points of height give two
        // chevrons of 13.5 each, the lower one starting 14.5 below the top.
        const double half = std::max(0.0, (height - 1) / 2);
        m_stepUp->setGeometry(QRectF(x, top, kInnerButtonWidth, half).toRect());
        m_stepDown->setGeometry(QRectF(x, top + half + 1, kInnerButtonWidth, half).toRect());
    }
}

void ValueField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are outside the layout, so each resize must place them again.
    placeButtons();
}

void ValueField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Syncs the observer with the field's focus each time it is shown, then places the buttons for
    // the shown size.
    m_observer->setIsFocused(m_isFocused);
    placeButtons();
}

void ValueField::changeEvent(QEvent *event)
{
    // Window activation changes controlActiveState, which the look depends on.
    if (event->type() == QEvent::ActivationChange) {
        refreshColors();
        update();
    } else if (event->type() == QEvent::ThemeChange) {
        // A desktop theme change moves the environment to the desktop's values, which recolours
        // and repaints through setEnvironment.
        setEnvironment(m_environment.followingDesktop());
    }
    QWidget::changeEvent(event);
}

bool ValueField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField) {
        if (event->type() == QEvent::FocusIn) {
            setFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            // Another window becoming active, or a popup such as the field's own context menu
            // opening, leaves the field its window's focus widget: editing goes on, and the
            // inactive look stands in meanwhile.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Any other reason, such as a click or Tab into another widget, ends focus.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                setFocused(false);
        }
    } else if ((watched == m_prefix || watched == m_suffix)
        && event->type() == QEvent::MouseButtonPress) {
        // A tap on the prefix or suffix focuses the field.
        m_textField->setFocus(Qt::MouseFocusReason);
        // Returning true consumes the press, so the label gets no press of its own.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ValueField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorAppearance appearance = m_environment.appearance();
    const Look l = currentLook();
    const QRectF surface = surfaceRect();
    const QPainterPath continuous = ContinuousCorners::path(surface, kCornerRadius);

    // Shadow, half a point down, its 0.5 blur a soft half-point rim.
    QColor shadow = Color::Semantic::controlShadow().resolve(appearance);
    QColor soft = shadow;
    soft.setAlphaF(shadow.alphaF() * 0.5);
    // The rim is the surface grown by 0.5 on each side, with radius + 0.5, drawn at half the
    // shadow's alpha beneath the full shadow.
    painter.fillPath(
        ContinuousCorners::path(
            surface.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5), kCornerRadius + 0.5),
        soft);
    painter.fillPath(continuous.translated(0, 0.5), shadow);

    // Focus ring, centred on the outline; the widget's margin clips its wider states.
    const double ringAlpha = std::clamp(m_ringOpacity->value(), 0.0, 1.0) * l.ringOpacity;
    // The ring's alpha is the animated colour opacity times the look's: halfway through gaining
    // focus in a key window it is 0.5 × 1. Inactive gives 0, and the stroke is skipped.
    if (ringAlpha > 0) {
        QColor ring = l.ringColor.resolve(appearance);
        ring.setAlphaF(ring.alphaF() * ringAlpha);
        QPen pen(ring, m_ringWidth->value(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // The stroke is drawn before the surface, so the surface covers its inner half. At the
        // focused width of 8, the 4 points that show fit the ring margin exactly.
        painter.strokePath(continuous, pen);
    }

    // Surface: the content material darkened by black at 0.2, circular corners.
    QPainterPath circular;
    circular.addRoundedRect(surface, kCornerRadius, kCornerRadius);
    // The fill uses plain circular corners while the shadow, ring and border follow the continuous
    // outline.
    painter.fillPath(circular,
        VisualEffectView::materialColor(
            VisualEffectView::Material::contentBackground, m_environment.isDark()));
    // The 51 of 255 is the black at 0.2.
    painter.fillPath(circular, QColor(0, 0, 0, 51));

    if (m_parameters.showsBorder) {
        QPen pen(l.border.resolve(appearance), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // The border is stroked last, over the surface and the inner half of the ring.
        painter.strokePath(continuous, pen);
    }
}

} // namespace kestrin
