/*
 * Builds the Appearance tab: a click preview canvas and a form of pickers, a segmented control,
 * checkboxes and colour wells, each kept in step with the `CursorModel` in `m_env` in both
 * directions. Pickers are made by `makeSettingsPicker` from a model getter, setter and change
 * signal, checkboxes go through `bindCheckBox`, and the border-style control and the wells are
 * wired by hand. The wells do not follow single signals: `refreshColors` reads their enabled state
 * and colour from the model and reruns after every colour or colour-flag change and every theme
 * change.
 */
#include "app/src/SettingsAppearanceView.h"

#include "app/src/SegmentedControl.h"
#include "app/src/SettingsForm.h"
#include "app/src/SettingsPicker.h"
#include "app/src/SettingsPreviewCanvasView.h"
#include "app/src/SettingsTexts.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/CustomColorWell.h"
#include "Sonvel/src/SoundEffectPlayer.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

namespace lumaro {

namespace {

// Each shape names the library image used for its picker entry; the switch covers the four shapes.
const char *shapeIcon(CircleShape shape)
{
    switch (shape) {
    case CircleShape::square:
        return "menu-image-shape-rectangle";
    case CircleShape::squircle:
        return "menu-image-shape-rounded-rectangle-secondary";
    case CircleShape::rhombus:
        return "menu-image-shape-rhombus";
    case CircleShape::circle:
        return "menu-image-shape-ellipse";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

QCheckBox *makeCheckBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    kestrin::AppStyle::applyTextFormat(
        *box, kestrin::AppStyle::TextFormat::primarySettingsDescription);
    return box;
}

// A checkbox bound both ways to a flag of the model.
template<typename Changed>
void bindCheckBox(QCheckBox *box, CursorModel &model, bool (CursorModel::*get)() const,
    void (CursorModel::*set)(bool), Changed changed)
{
    // The box takes the model's value before `toggled` is connected, so this first `setChecked`
    // writes nothing back.
    box->setChecked((model.*get)());
    QObject::connect(&model, changed, box, [box](bool value) {
        // Blocking `toggled` while the model's value is mirrored keeps a model change from being
        // written back into the model.
        const QSignalBlocker block(box);
        box->setChecked(value);
    });
    QObject::connect(
        box, &QCheckBox::toggled, &model, [&model, set](bool on) { (model.*set)(on); });
}

// The well and its checkbox share one margin-free row, 16 pixels apart, with a trailing stretch
// that keeps both against the left edge.
QWidget *colorRow(kestrin::CustomColorWell *well, QCheckBox *box, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(well);
    layout->addSpacing(16);
    layout->addWidget(box);
    layout->addStretch(1);
    return row;
}

} // namespace

QColor SettingsAppearanceView::primaryWellColor(const CursorModel &model)
{
    // Resolving the accent at call time gives the current accent, which is why a theme change has
    // to call this again.
    if (model.primaryCursorColorUsesAccent())
        return kestrin::Color::controlAccent().resolve();
    return model.primaryCursorColor().resolve();
}

SettingsAppearanceView::SettingsAppearanceView(
    const SettingsEnvironment &environment, QWidget *parent)
    : SettingsTabView(environment, parent)
{
    // The environment must carry a model; every binding below keeps a reference to it.
    CursorModel &model = *m_env.model;
    auto *canvas = new SettingsPreviewCanvasView(
        SettingsPreviewCanvasView::DemoType::clickDemo, m_env, this);
    canvas->setToolTip(SettingsTexts::common("appearance_preview"));
    auto *form = new SettingsForm(this);

    // Options follow the order of `allCases`, each with its title and its shape icon.
    std::vector<PickerOption<CircleShape>> shapes;
    for (CircleShape s : allCases<CircleShape>())
        shapes.push_back(
            {s, title(s), kestrin::Image::libraryAsset(QString::fromLatin1(shapeIcon(s))).icon()});
    std::vector<PickerOption<CircleLength>> lengths;
    for (CircleLength l : allCases<CircleLength>())
        lengths.push_back({l, title(l)});
    // The border widths, glows and click behaviours are listed by hand, which fixes their order
    // and texts.
    const std::vector<PickerOption<CircleBorderWidth>> widths {
        {CircleBorderWidth::thin, SettingsTexts::common("thin")},
        {CircleBorderWidth::regular, SettingsTexts::common("regular")},
        {CircleBorderWidth::medium, SettingsTexts::common("medium")},
        {CircleBorderWidth::bold, SettingsTexts::common("bold")},
        {CircleBorderWidth::heavy, SettingsTexts::common("heavy")},
    };
    const std::vector<PickerOption<CircleGlow>> glows {
        {CircleGlow::none, SettingsTexts::common("hidden")},
        {CircleGlow::decent, SettingsTexts::common("restraint")},
        {CircleGlow::shiny, SettingsTexts::common("shiny")},
        {CircleGlow::cyberpunk, SettingsTexts::own("cyberpunk")},
    };
    const std::vector<PickerOption<ClickBehavior>> clicks {
        {ClickBehavior::displayAnimated, SettingsTexts::common("animated")},
        {ClickBehavior::displayStatic, SettingsTexts::common("static")},
        {ClickBehavior::none, SettingsTexts::common("hidden")},
    };

    // One stack of rows; the click and colour rows stand 12 points further down.
    QGridLayout *rows = form->addSection();
    const QString shapeTitle = SettingsTexts::common("shape");
    m_shape = makeSettingsPicker(model, shapes, &CursorModel::circleShape,
        &CursorModel::setCircleShape, &CursorModel::circleShapeChanged, shapeTitle, form);
    form->addRow(rows, shapeTitle, m_shape);
    const QString sizeTitle = SettingsTexts::common("size");
    m_size = makeSettingsPicker(model, lengths, &CursorModel::circleLength,
        &CursorModel::setCircleLength, &CursorModel::circleLengthChanged, sizeTitle, form);
    form->addRow(rows, sizeTitle, m_size);
    const QString widthTitle = SettingsTexts::common("border_weight");
    m_borderWidth = makeSettingsPicker(model, widths, &CursorModel::circleBorderWidth,
        &CursorModel::setCircleBorderWidth, &CursorModel::circleBorderWidthChanged, widthTitle,
        form);
    form->addRow(rows, widthTitle, m_borderWidth);

    // Index 0 stands for solid and 1 for dashed; any style other than dashed shows as solid.
    m_borderStyle = new SegmentedControl(form);
    m_borderStyle->setAccessibleName(SettingsTexts::common("border_style"));
    m_borderStyle->addSegment(SettingsTexts::own("solid"));
    m_borderStyle->addSegment(SettingsTexts::own("dashed"));
    m_borderStyle->setCurrentIndex(model.circleStyle() == CircleStyle::dashed ? 1 : 0);
    // `activated` fires only for user choices, so the model-driven `setCurrentIndex` below cannot
    // loop back into the model.
    connect(m_borderStyle, &SegmentedControl::activated, &model, [&model](int index) {
        model.setCircleStyle(index == 1 ? CircleStyle::dashed : CircleStyle::solid);
    });
    // The sound plays for every style change while the tab is visible, whoever made it, and only
    // when a sound player is present.
    connect(&model, &CursorModel::circleStyleChanged, this, [this](CircleStyle style) {
        m_borderStyle->setCurrentIndex(style == CircleStyle::dashed ? 1 : 0);
        if (isVisible() && m_env.sounds)
            m_env.sounds->play(sonvel::SoundEffect::whoo5, kStyleSoundVolume);
    });
    m_borderStyle->setFixedWidth(SettingsForm::kControlMaxWidth);
    form->addRow(rows, SettingsTexts::common("border_style"), m_borderStyle);
    const QString glowTitle = SettingsTexts::own("glow");
    m_glow = makeSettingsPicker(model, glows, &CursorModel::circleGlow, &CursorModel::setCircleGlow,
        &CursorModel::circleGlowChanged, glowTitle, form);
    form->addRow(rows, glowTitle, m_glow);

    const QString clickTitle = SettingsTexts::own("click_style");
    m_click = makeSettingsPicker(model, clicks, &CursorModel::clickBehavior,
        &CursorModel::setClickBehavior, &CursorModel::clickBehaviorChanged, clickTitle, form);
    // The click-style row starts the second group, `kGroupTopPadding` (12) points lower.
    form->addRow(rows, clickTitle, m_click, kGroupTopPadding);
    m_perspective = makeCheckBox(SettingsTexts::own("display_perspective"), form);
    bindCheckBox(m_perspective, model, &CursorModel::clickUsesPerspective,
        &CursorModel::setClickUsesPerspective, &CursorModel::clickUsesPerspectiveChanged);
    // Perspective only applies while clicks are shown: the box starts disabled for
    // `ClickBehavior::none` and follows each later change.
    m_perspective->setEnabled(model.clickBehavior() != ClickBehavior::none);
    connect(&model, &CursorModel::clickBehaviorChanged, m_perspective,
        [this](ClickBehavior b) { m_perspective->setEnabled(b != ClickBehavior::none); });
    form->addControl(rows, m_perspective);

    m_primaryWell = new kestrin::CustomColorWell(SettingsTexts::own("primary_cursor_color"), form);
    // While the accent is in use the well's colour is not stored; otherwise it is saved as a fixed
    // colour. `refreshColors` also disables the well in that case.
    m_primaryWell->setWriter([&model](const QColor &c) {
        if (!model.primaryCursorColorUsesAccent())
            model.setPrimaryCursorColor(kestrin::DynamicColor::fixed(c));
    });
    m_accent = makeCheckBox(SettingsTexts::common("use_accent_color"), form);
    bindCheckBox(m_accent, model, &CursorModel::primaryCursorColorUsesAccent,
        &CursorModel::setPrimaryCursorColorUsesAccent,
        &CursorModel::primaryCursorColorUsesAccentChanged);
    // The colour group starts another 12 points lower, with its one title on the primary row.
    form->addRow(rows, SettingsTexts::common("colors"), colorRow(m_primaryWell, m_accent, form),
        kGroupTopPadding);

    m_leftWell = new kestrin::CustomColorWell(SettingsTexts::own("left_click_color"), form);
    // The left and right wells always write; their checkboxes only enable or disable them.
    m_leftWell->setWriter([&model](const QColor &c) {
        model.setLeftClickCursorColor(kestrin::DynamicColor::fixed(c));
    });
    m_leftEnabled = makeCheckBox(SettingsTexts::own("enable_left_click_color"), form);
    bindCheckBox(m_leftEnabled, model, &CursorModel::leftClickCursorColorEnabled,
        &CursorModel::setLeftClickCursorColorEnabled,
        &CursorModel::leftClickCursorColorEnabledChanged);
    // `addControl` places the row with no title, under the colour row above it.
    form->addControl(rows, colorRow(m_leftWell, m_leftEnabled, form));

    m_rightWell = new kestrin::CustomColorWell(SettingsTexts::own("right_click_color"), form);
    m_rightWell->setWriter([&model](const QColor &c) {
        model.setRightClickCursorColor(kestrin::DynamicColor::fixed(c));
    });
    m_rightEnabled = makeCheckBox(SettingsTexts::own("enable_right_click_color"), form);
    bindCheckBox(m_rightEnabled, model, &CursorModel::rightClickCursorColorEnabled,
        &CursorModel::setRightClickCursorColorEnabled,
        &CursorModel::rightClickCursorColorEnabledChanged);
    form->addControl(rows, colorRow(m_rightWell, m_rightEnabled, form));

    // A braced list in a range-for deduces a single element type, so the colour signals and the
    // flag signals each get their own loop. `refreshColors` takes no arguments, so it can serve
    // any of them.
    for (auto signal : {&CursorModel::primaryCursorColorChanged,
             &CursorModel::leftClickCursorColorChanged, &CursorModel::rightClickCursorColorChanged})
        connect(&model, signal, this, &SettingsAppearanceView::refreshColors);
    for (auto signal : {&CursorModel::primaryCursorColorUsesAccentChanged,
             &CursorModel::leftClickCursorColorEnabledChanged,
             &CursorModel::rightClickCursorColorEnabledChanged})
        connect(&model, signal, this, &SettingsAppearanceView::refreshColors);
    // This must follow the creation of all three wells, since `refreshColors` uses every one of
    // them.
    refreshColors();
    finishForm();
}

void SettingsAppearanceView::changeEvent(QEvent *event)
{
    // A new accent, or the desktop's light or dark: the wells show the colours as they are now.
    if (event->type() == QEvent::ThemeChange)
        refreshColors();
    SettingsTabView::changeEvent(event);
}

void SettingsAppearanceView::refreshColors()
{
    const CursorModel &model = *m_env.model;
    const bool accent = model.primaryCursorColorUsesAccent();
    // With the accent on, the well is disabled and drops opacity, showing the accent as it is now.
    m_primaryWell->setEnabled(!accent);
    m_primaryWell->setSupportsOpacity(!accent);
    m_primaryWell->setColor(primaryWellColor(model));
    m_leftWell->setEnabled(model.leftClickCursorColorEnabled());
    // The left and right wells show their resolved colour even while disabled.
    m_leftWell->setColor(model.leftClickCursorColor().resolve());
    m_rightWell->setEnabled(model.rightClickCursorColorEnabled());
    m_rightWell->setColor(model.rightClickCursorColor().resolve());
}

} // namespace lumaro
