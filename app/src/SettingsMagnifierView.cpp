/*
 * Builds the Magnifier tab with three form sections. The first holds size, scale and quality
 * pickers bound to the model. The second holds key caps that choose the magnifier key, plus a
 * checkbox that disables the magnifier. The third holds a screen-capture status line with buttons
 * for the system settings and the tutorial. Model signals keep the caps and the enabled state in
 * step. The controller's popover flag drives presentTutorial. Per-cap popovers are tracked in
 * QPointer slots and are closed when the magnifier is disabled, when another cap is pressed, when
 * the pointer leaves a cap, or when the tab is hidden.
 */
#include "app/src/SettingsMagnifierView.h"

#include "app/src/KeyCapButton.h"
#include "app/src/PopoverWindow.h"
#include "app/src/SettingsController.h"
#include "app/src/SettingsForm.h"
#include "app/src/SettingsPicker.h"
#include "app/src/SettingsPreviewCanvasView.h"
#include "app/src/SettingsTexts.h"
#include "app/src/SettingsTutorialPopover.h"
#include "app/src/TutorialPictures.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/StringUtilities.h"
#include "Kestrin/foundation/UserInterfaceIdentifiers.h"
#include "Kestrin/windows/HelpButton.h"
#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/Scheduler.h"
#include "platform/desktop/ScreenCapture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {

// Creates a zero-margin vertical column and hands its layout back through the out parameter.
QWidget *column(QWidget *parent, QVBoxLayout **layout, int spacing)
{
    auto *widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

} // namespace

QString SettingsMagnifierView::keyPopoverMarkdown(const QString &keyName)
{
    // The result reads "<keep_holding> **<name>** <to_magnify>", so only the key name is bold.
    return SettingsTexts::own("keep_holding") + QStringLiteral(" **") + keyName
        + QStringLiteral("** ") + SettingsTexts::own("to_magnify");
}

QString SettingsMagnifierView::keyTooltip(const QString &keyName)
{
    return SettingsTexts::own("keep_holding") + QLatin1Char(' ') + keyName + QLatin1Char(' ')
        + SettingsTexts::own("to_magnify");
}

SettingsMagnifierView::SettingsMagnifierView(
    const SettingsEnvironment &environment, QWidget *parent)
    : SettingsTabView(environment, parent)
{
    // The model is dereferenced without a check, so the environment must carry one.
    CursorModel &model = *m_env.model;
    auto *canvas = new SettingsPreviewCanvasView(
        SettingsPreviewCanvasView::DemoType::magnifyDemo, m_env, this);
    canvas->setToolTip(SettingsTexts::own("magnifying_preview"));
    auto *form = new SettingsForm(this);

    // Lens settings.
    QGridLayout *lens = form->addSection();
    const std::vector<PickerOption<MagnifierLength>> sizes {
        {MagnifierLength::small, SettingsTexts::common("small")},
        {MagnifierLength::regular, SettingsTexts::common("regular")},
        {MagnifierLength::medium, SettingsTexts::common("medium")},
        {MagnifierLength::large, SettingsTexts::common("large")},
    };
    // The scales come from every case of the enum with its own title, while sizes and qualities
    // are fixed lists.
    std::vector<PickerOption<MagnifyingScale>> scales;
    for (MagnifyingScale s : allCases<MagnifyingScale>())
        scales.push_back({s, title(s)});
    const std::vector<PickerOption<MagnifyingQuality>> qualities {
        {MagnifyingQuality::crisp, SettingsTexts::common("crisp")},
        {MagnifyingQuality::smooth, SettingsTexts::common("smooth")},
    };
    const QString sizeTitle = SettingsTexts::own("magnifier_size");
    m_size = makeSettingsPicker(model, sizes, &CursorModel::magnifierLength,
        &CursorModel::setMagnifierLength, &CursorModel::magnifierLengthChanged, sizeTitle, form);
    form->addRow(lens, sizeTitle, m_size);
    const QString scaleTitle = SettingsTexts::own("magnifier_scale");
    m_scale = makeSettingsPicker(model, scales, &CursorModel::magnifyingScale,
        &CursorModel::setMagnifyingScale, &CursorModel::magnifyingScaleChanged, scaleTitle, form);
    form->addRow(lens, scaleTitle, m_scale);
    const QString qualityTitle = SettingsTexts::common("quality");
    m_quality = makeSettingsPicker(model, qualities, &CursorModel::magnifyingQuality,
        &CursorModel::setMagnifyingQuality, &CursorModel::magnifyingQualityChanged, qualityTitle,
        form);
    form->addRow(lens, qualityTitle, m_quality);

    // The key held to magnify.
    QGridLayout *keys = form->addSection();
    auto *capsRow = new QWidget(form);
    auto *capsLayout = new QHBoxLayout(capsRow);
    capsLayout->setContentsMargins(0, 0, 0, 0);
    capsLayout->setSpacing(6);
    // The loop index is captured by value, so each cap's lambdas refer to its own slot. m_caps[i]
    // always matches kKeyCaps[i], which refreshCaps and pressCap rely on.
    for (std::size_t i = 0; i < kKeyCaps.size(); ++i) {
        const QString name = SettingsTexts::common(kKeyCaps[i].nameKey);
        auto *cap = new KeyCapButton(
            kestrin::Image::libraryAsset(QString::fromLatin1(kKeyCaps[i].imageName)), name,
            capsRow);
        cap->setToolTip(keyTooltip(name));
        connect(cap, &QAbstractButton::clicked, this, [this, i] { pressCap(i); });
        connect(cap, &KeyCapButton::pointerLeft, this, [this, i] { closeKeyPopover(i); });
        capsLayout->addWidget(cap);
        m_caps[i] = cap;
    }
    capsLayout->addStretch(1);
    QLabel *keyLabel = form->addRow(keys, SettingsTexts::own("magnifying_key"), capsRow);
    keys->setAlignment(keyLabel, Qt::AlignRight | Qt::AlignVCenter);
    m_disable = new QCheckBox(SettingsTexts::own("disable_magnifier_entirely"), form);
    kestrin::AppStyle::applyTextFormat(
        *m_disable, kestrin::AppStyle::TextFormat::primarySettingsDescription);
    // Only the initial state is read here. Later changes arrive through the
    // magnifierDisabledChanged handler below.
    m_disable->setChecked(model.magnifierDisabled());
    // The model's change signal then calls refreshEnabled.
    connect(m_disable, &QCheckBox::toggled, &model,
        [&model](bool on) { model.setMagnifierDisabled(on); });
    form->addControl(keys, m_disable, 9);

    // Screen capture.
    QGridLayout *capture = form->addSection();
    QVBoxLayout *captureLayout = nullptr;
    // The status icon is 18 wide with 6 spacing, so the description and buttons are indented by 24
    // to line up with the status text.
    QWidget *captureColumn = column(form, &captureLayout, 0);
    auto *statusRow = new QWidget(captureColumn);
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(6);
    m_statusIcon = new QLabel(statusRow);
    m_statusIcon->setFixedSize(18, 18);
    m_statusText = new QLabel(statusRow);
    kestrin::AppStyle::applyTextFormat(
        *m_statusText, kestrin::AppStyle::TextFormat::primarySettingsValue);
    statusLayout->addWidget(m_statusIcon);
    statusLayout->addWidget(m_statusText);
    statusLayout->addStretch(1);
    captureLayout->addWidget(statusRow);
    captureLayout->addSpacing(8);

    auto *description
        = new QLabel(SettingsTexts::own("screen_recording_description"), captureColumn);
    kestrin::AppStyle::applyTextFormat(
        *description, kestrin::AppStyle::TextFormat::primarySettingsDescription);
    description->setWordWrap(true);
    description->setContentsMargins(24, 0, 0, 0);
    captureLayout->addWidget(description);
    captureLayout->addSpacing(13);

    auto *buttons = new QWidget(captureColumn);
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(24, 0, 0, 0);
    buttonsLayout->setSpacing(8);
    m_systemSettings = new QPushButton(
        SettingsTexts::common("system_preferences") + kestrin::Strings::localizedEllipsis(),
        buttons);
    connect(m_systemSettings, &QPushButton::clicked, this, [this] { openSystemSettings(); });
    // The button only toggles the controller's flag. The popover itself opens or closes through
    // presentsTutorialPopoverChanged and presentTutorial.
    m_help = new kestrin::HelpButton(
        [this] {
            if (m_env.controller)
                m_env.controller->togglePresentsTutorialPopover();
        },
        buttons);
    buttonsLayout->addWidget(m_systemSettings);
    buttonsLayout->addWidget(m_help);
    buttonsLayout->addStretch(1);
    captureLayout->addWidget(buttons);
    QLabel *captureLabel
        = form->addRow(capture, SettingsTexts::own("screen_recording"), captureColumn);
    // Top alignment keeps the label level with the status line, because the column is much taller
    // than one line.
    capture->setAlignment(captureLabel, Qt::AlignRight | Qt::AlignTop);
    capture->setAlignment(captureColumn, Qt::AlignLeft | Qt::AlignTop);
    // A fixed width makes the word-wrapped description break at 270 rather than grow.
    captureColumn->setFixedWidth(SettingsForm::kControlMaxWidth);

    m_lensControls = form;
    connect(&model, &CursorModel::magnifierKeyChanged, this, [this] { refreshCaps(); });
    connect(&model, &CursorModel::magnifierDisabledChanged, this, [this](bool disabled) {
        // Blocking signals stops the toggled connection from writing the same value back into the
        // model.
        const QSignalBlocker block(m_disable);
        m_disable->setChecked(disabled);
        refreshEnabled();
    });
    if (m_env.controller) {
        connect(m_env.controller, &SettingsController::presentsTutorialPopoverChanged, this,
            [this](bool presents) { presentTutorial(presents); });
    }
    // These calls bring the caps, the enabled state and the status in line with the model before
    // the first show.
    refreshCaps();
    refreshEnabled();
    refreshStatus();
    finishForm();
}

SettingsMagnifierView::~SettingsMagnifierView()
{
    // A QPointer to a popover that is already destroyed reads as null, and deleting null does
    // nothing.
    for (auto &popover : m_keyPopovers)
        delete popover;
    delete m_tutorial;
}

bool SettingsMagnifierView::presentsKeyPopover(std::size_t index) const
{
    return !m_keyPopovers[index].isNull();
}

PopoverWindow *SettingsMagnifierView::tutorialPopover() const
{
    return m_tutorial;
}

bool SettingsMagnifierView::captureAllowed() const
{
    // A missing capture service counts as denied. Access is queried on every call and never
    // cached.
    return m_env.capture && m_env.capture->preflightAccess();
}

void SettingsMagnifierView::refreshStatus()
{
    const bool allowed = captureAllowed();
    const kestrin::DynamicColor tint
        = allowed ? kestrin::Color::risingTrend() : kestrin::Color::fallingTrend();
    const kestrin::CatalogImage symbol = kestrin::Image::systemSymbol(
        allowed ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("xmark.seal.fill"));
    // A white mark on the coloured seal.
    const qreal dpr = devicePixelRatioF();
    // The mark is drawn in the 18 by 18 box: the check runs (5.6, 9.2) → (8.0, 11.6) → (12.4,
    // 6.6), and the cross joins the corners at 6.5 and 11.5.
    QPixmap icon = symbol.pixmap(QSizeF(18, 18), dpr, tint.resolve());
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath mark;
        if (allowed) {
            mark.moveTo(5.6, 9.2);
            mark.lineTo(8.0, 11.6);
            mark.lineTo(12.4, 6.6);
        } else {
            mark.moveTo(6.5, 6.5);
            mark.lineTo(11.5, 11.5);
            mark.moveTo(11.5, 6.5);
            mark.lineTo(6.5, 11.5);
        }
        p.drawPath(mark);
    }
    m_statusIcon->setPixmap(icon);
    m_statusIcon->setObjectName(
        allowed ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("xmark.seal.fill"));
    m_statusText->setText(SettingsTexts::common(allowed ? "access_granted" : "access_denied"));
}

void SettingsMagnifierView::refreshCaps()
{
    // A cap is selected only when its key equals the model's key, so a key that matches none
    // leaves every cap unselected.
    const ModifierKey key = m_env.model->magnifierKey();
    for (std::size_t i = 0; i < kKeyCaps.size(); ++i)
        m_caps[i]->setSelected(kKeyCaps[i].key == key);
}

void SettingsMagnifierView::refreshEnabled()
{
    const bool enabled = !m_env.model->magnifierDisabled();
    m_size->setEnabled(enabled);
    m_scale->setEnabled(enabled);
    m_quality->setEnabled(enabled);
    for (KeyCapButton *cap : m_caps)
        cap->setEnabled(enabled);
    // Disabling the magnifier closes every key popover, since their caps can no longer be pressed.
    if (!enabled)
        for (std::size_t i = 0; i < m_caps.size(); ++i)
            closeKeyPopover(i);
}

void SettingsMagnifierView::pressCap(std::size_t index)
{
    // Writing the key makes the model emit magnifierKeyChanged, which reselects the caps through
    // refreshCaps.
    m_env.model->setMagnifierKey(kKeyCaps[index].key);
    showKeyPopover(index);
    if (m_env.sounds)
        m_env.sounds->play(sonvel::SoundEffect::keyPush, kKeySoundVolume);
}

void SettingsMagnifierView::showKeyPopover(std::size_t index)
{
    // At most one key popover is open at a time. Pressing the cap whose popover is already open
    // keeps that popover.
    for (std::size_t i = 0; i < m_caps.size(); ++i)
        if (i != index)
            closeKeyPopover(i);
    if (m_keyPopovers[index])
        return;
    // The label has no parent. The popover is created with it as its content.
    auto *message = new QLabel;
    message->setTextFormat(Qt::MarkdownText);
    // An unparsable message still shows, as plain text.
    message->setText(keyPopoverMarkdown(m_caps[index]->keyName()));
    message->setContentsMargins(14, 10, 14, 10);
    kestrin::AppStyle::applyTextFormat(
        *message, kestrin::AppStyle::TextFormat::primarySettingsValue);
    QPalette palette = message->palette();
    palette.setColor(
        QPalette::WindowText, kestrin::Color::Semantic::readingTextPrimary().resolve());
    message->setPalette(palette);
    auto *popover = new PopoverWindow(PopoverWindow::Behavior::transient, message, this);
    m_keyPopovers[index] = popover;
    popover->showAt(m_caps[index]);
}

void SettingsMagnifierView::closeKeyPopover(std::size_t index)
{
    // The slot is cleared before hiding, so presentsKeyPopover is false at once. deleteLater puts
    // the destruction off until control returns to the event loop.
    if (PopoverWindow *popover = m_keyPopovers[index]) {
        m_keyPopovers[index] = nullptr;
        popover->hide();
        popover->deleteLater();
    }
}

void SettingsMagnifierView::openSystemSettings()
{
    // Access is requested even without a scheduler. Without one, the pane and the tutorial are
    // never opened.
    if (m_env.capture)
        m_env.capture->requestAccess();
    if (!m_env.scheduler)
        return;
    // Not cancelled: pressing twice runs the sequence twice.
    m_env.scheduler->after(kPrivacyPaneDelay, this, [this] {
        kestrin::PrivacyCategories::openSystemPreferencesPrivacyPane(
            kestrin::SystemPreferencesPrivacyCategory::ScreenRecording);
        // Because this is a toggle, a tutorial already showing at that moment is closed instead.
        m_env.scheduler->after(kTutorialDelay, this, [this] {
            if (m_env.controller)
                m_env.controller->togglePresentsTutorialPopover();
            refreshStatus();
            if (QWidget *w = window()) {
                w->raise();
                w->activateWindow();
            }
        });
    });
}

void SettingsMagnifierView::presentTutorial(bool presents)
{
    if (!presents) {
        if (m_tutorial) {
            // The flag is held while hiding so that the closed handler ignores this close.
            m_closingTutorial = true;
            m_tutorial->hide();
            m_tutorial->deleteLater();
            m_tutorial = nullptr;
            m_closingTutorial = false;
        }
        return;
    }
    // When the tab is hidden, the controller's flag stays true, and showEvent presents the
    // tutorial later.
    if (m_tutorial || !isVisible())
        return; // shown when the tab comes on screen
    const std::vector<SettingsTutorialPopover::TutorialStep> steps {
        {SettingsTexts::settings("tutorial_step_session"),
            QString::fromLatin1(TutorialPictures::kSession)},
        {SettingsTexts::settings("tutorial_step_extensions"),
            QString::fromLatin1(TutorialPictures::kExtensions)},
        {SettingsTexts::settings("tutorial_step_status"),
            QString::fromLatin1(TutorialPictures::kStatus)},
    };
    // The popover opens at step kTutorialInitialStep of the three steps.
    auto *content = new SettingsTutorialPopover(
        SettingsTexts::own("setup_screen_recording"), steps, kTutorialInitialStep);
    m_tutorial = new PopoverWindow(PopoverWindow::Behavior::dismissable, content, this);
    // A user dismissal drops the popover and clears the controller's flag, so the next help press
    // opens it again. The resulting presentTutorial(false) finds m_tutorial null and does nothing.
    connect(m_tutorial, &PopoverWindow::closed, this, [this] {
        if (m_closingTutorial)
            return;
        // Dismissed by a click outside.
        if (m_tutorial)
            m_tutorial->deleteLater();
        m_tutorial = nullptr;
        // The flag is checked first, so no change signal is sent when it is already false.
        if (m_env.controller && m_env.controller->presentsTutorialPopover())
            m_env.controller->setPresentsTutorialPopover(false);
    });
    m_tutorial->showAt(m_help);
}

void SettingsMagnifierView::showEvent(QShowEvent *event)
{
    SettingsTabView::showEvent(event);
    // The status is read again on every show, because access may have changed in the system
    // settings while the tab was hidden.
    refreshStatus();
    if (m_env.controller && m_env.controller->presentsTutorialPopover())
        presentTutorial(true);
}

void SettingsMagnifierView::hideEvent(QHideEvent *event)
{
    SettingsTabView::hideEvent(event);
    // Hiding closes only the key popovers. The tutorial is left to the controller's flag.
    for (std::size_t i = 0; i < m_caps.size(); ++i)
        closeKeyPopover(i);
}

} // namespace lumaro
