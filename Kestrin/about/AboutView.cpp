/*
 * Builds the About window's content from top to bottom: the icon-and-name header at a fixed
 * height, then a blurred lower block holding the optional claim, a centred column of large buttons
 * and the hover footer, and last a small title-bar button floating over the header's top-right
 * corner. Hover on that button reaches titleButtonHoverChanged through this view's event filter,
 * which retargets an animated value that drives the button's opacity effect. The acknowledgements
 * button toggles setShowAcknowledgements, which creates or closes a sheet and keeps the flag in
 * step with it through the sheet's finished signal. Theme changes re-resolve the claim's colour.
 */
#include "Kestrin/about/AboutView.h"

#include "Kestrin/about/AboutFooter.h"
#include "Kestrin/about/AcknowledgementsSheet.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/CenteredWindowOrigin.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/onboarding/AppIconAndNameHeader.h"
#include "Kestrin/onboarding/PlainToolTip.h"
#include "Kestrin/windows/VisualEffectView.h"
#include "Kestrin/windows/WindowHelper.h"

#include "platform/Animation.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The title-bar button comes out 16 + 2 × 5 = 26 pixels square: the symbol with 5 pixels on every
// side.
constexpr int kTitleButtonSymbol = 16;
constexpr int kTitleButtonPadding = 5;

QString buttonText(const QString &title)
{
    // A single '&' marks a mnemonic in button text, so each is doubled to show literally: "Terms &
    // Privacy" becomes "Terms && Privacy" and displays one ampersand.
    return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

QString AboutView::copyrightText(const platform::BundleInfo &bundle)
{
    return bundle.copyright.value_or(QStringLiteral("\u2013"));
}

AboutView::AboutView(std::optional<QImage> appIcon, std::optional<QImage> appIconBackside,
    QString appName, QString appVersion, QString appBuild, std::optional<QString> claim,
    std::optional<ButtonConfig> titleBarButtonConfig,
    std::optional<std::vector<ButtonConfig>> contentButtonConfigs,
    std::optional<AcknowledgementsConfig> acknowledgementConfig, platform::Animator &animator,
    const platform::Screens *screens, const platform::BundleInfo &bundle,
    const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_acknowledgementConfig(std::move(acknowledgementConfig)),
      m_titleBarButtonConfig(std::move(titleBarButtonConfig)), m_environment(environment)
{
    setObjectName(QStringLiteral("AboutView"));
    // Only the width is fixed; the height follows the layout, 274 for the header plus whatever the
    // lower block needs.
    setFixedWidth(kWidth);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_header = new AppIconAndNameHeader(std::move(appIcon), std::move(appIconBackside),
        std::nullopt, std::move(appName), std::move(appVersion), std::move(appBuild), animator,
        environment, this);
    m_header->setFixedHeight(kHeaderHeight);
    stack->addWidget(m_header);

    auto *lower = new VisualEffectView(VisualEffectView::BlendingMode::withinWindow,
        VisualEffectView::Material::sidebar, std::nullopt, std::nullopt,
        VisualEffectView::DepthStyle::neutral, VisualEffectView::DepthLevel::neutral, this);
    lower->setObjectName(QStringLiteral("lowerBlock"));
    auto *column = new QVBoxLayout(lower);
    column->setContentsMargins(18, 0, 18, 0);
    column->setSpacing(0);

    if (claim) {
        auto *claimLabel = new QLabel(lower);
        // m_claim stays null without a claim, which applyEnvironment relies on to skip colouring.
        m_claim = claimLabel;
        claimLabel->setObjectName(QStringLiteral("claim"));
        claimLabel->setTextFormat(Qt::PlainText);
        claimLabel->setText(*claim);
        claimLabel->setWordWrap(true);
        claimLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont font = AppStyle::baseFont(AppStyle::BaseFont::body);
        // Scales relative to the body font, so a 13-point body font becomes 16 points.
        font.setPointSizeF(font.pointSizeF() * 16.0 / 13.0);
        font.setWeight(QFont::Normal);
        claimLabel->setFont(font);
        claimLabel->setContentsMargins(16, 20, 16, 6);
        column->addWidget(claimLabel);
    }

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 20, 0, 22);
    buttons->setSpacing(kButtonSpacing);
    // The acknowledgements button is added before the caller's buttons so it sits at the top; its
    // action toggles, so a second press hides a shown sheet.
    if (m_acknowledgementConfig) {
        const ButtonConfig acknowledgements(m_acknowledgementConfig->title, QString(),
            [this] { setShowAcknowledgements(!m_showAcknowledgements); });
        buttons->addWidget(makeContentButton(acknowledgements, lower), 0, Qt::AlignHCenter);
    }
    if (contentButtonConfigs) {
        for (const ButtonConfig &config : *contentButtonConfigs)
            buttons->addWidget(makeContentButton(config, lower), 0, Qt::AlignHCenter);
    }
    column->addLayout(buttons);

    m_footer = new AboutFooter(
        copyrightText(bundle), QString::fromLatin1(kLogoImageName), environment, animator, lower);
    auto *footerBox = new QVBoxLayout;
    footerBox->setContentsMargins(0, 0, 0, 22);
    footerBox->addWidget(m_footer);
    column->addLayout(footerBox);
    stack->addWidget(lower);

    // The button is a child of this view but not in the layout, so it can overlap the header;
    // placeTitleButton positions it on every resize and raise keeps it above the header.
    if (m_titleBarButtonConfig) {
        m_titleButton = new QToolButton(this);
        m_titleButton->setObjectName(QStringLiteral("titleBarButton"));
        m_titleButton->setAutoRaise(true);
        m_titleButton->setIcon(Image::systemSymbol(m_titleBarButtonConfig->systemImage).icon());
        m_titleButton->setIconSize(QSize(kTitleButtonSymbol, kTitleButtonSymbol));
        m_titleButton->setFixedSize(kTitleButtonSymbol + 2 * kTitleButtonPadding,
            kTitleButtonSymbol + 2 * kTitleButtonPadding);
        m_titleButton->setToolTip(plainToolTip(m_titleBarButtonConfig->title));
        m_titleButton->setAccessibleName(m_titleBarButtonConfig->title);
        auto *opacity = new QGraphicsOpacityEffect(m_titleButton);
        // Starts at the same resting value as the animated number, so the first animation step
        // causes no jump.
        opacity->setOpacity(kTitleButtonRestingOpacity);
        m_titleButton->setGraphicsEffect(opacity);
        m_titleButtonOpacity
            = new platform::AnimatedReal(&animator, kTitleButtonRestingOpacity, this);
        connect(m_titleButtonOpacity, &platform::AnimatedReal::changed, opacity,
            [this, opacity] { opacity->setOpacity(m_titleButtonOpacity->value()); });
        connect(m_titleButton, &QToolButton::clicked, this, [this] {
            // An empty std::function is skipped rather than called.
            if (m_titleBarButtonConfig->action)
                m_titleBarButtonConfig->action();
        });
        // The filter lets this view see the button's Enter and Leave events without subclassing
        // the button.
        m_titleButton->installEventFilter(this);
        m_titleButton->raise();
    }

    // Runs after the claim label exists, since it colours that label.
    applyEnvironment();

    windowConfiguration(this, false, std::vector<WindowButton> {WindowButton::close},
        std::vector<WindowButton> {WindowButton::close}, true, false, false, std::nullopt);
    // Centring is attached only when a screens object is passed; the default null skips it.
    if (screens)
        CenteredWindowOrigin::attach(this, *screens, kWidth, std::nullopt, true);
}

// The header, footer and sheet follow the desktop on their own; the claim is this view's.
void AboutView::applyEnvironment()
{
    if (!m_claim)
        return;
    QPalette palette = m_claim->palette();
    palette.setColor(QPalette::WindowText,
        DynamicColor::named(QStringLiteral("readingTextTertiary"))
            .resolve(m_environment.appearance()));
    m_claim->setPalette(palette);
}

void AboutView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange) {
        // Takes the desktop's new appearance before re-resolving colours.
        m_environment = m_environment.followingDesktop();
        applyEnvironment();
    }
    QWidget::changeEvent(event);
}

AboutView::~AboutView() = default;

QPushButton *AboutView::makeContentButton(const ButtonConfig &config, QWidget *parent)
{
    auto *button = new QPushButton(buttonText(config.title), parent);
    button->setObjectName(QStringLiteral("contentButton"));
    QFont medium = AppStyle::baseFont(AppStyle::BaseFont::body);
    medium.setWeight(QFont::Medium);
    button->setFont(medium);
    // The platform's large control size.
    button->setMinimumHeight(30);
    // A floor only: short titles get 180 pixels, longer titles widen the button.
    button->setMinimumWidth(180);
    button->setAutoDefault(false);
    // The action is captured by value, so the button does not depend on config, which for the
    // acknowledgements button is a local that ends with the constructor.
    connect(button, &QPushButton::clicked, this, [action = config.action] {
        if (action)
            action();
    });
    // Appended in creation order, which matches the top-to-bottom order of the column.
    m_contentButtons << button;
    return button;
}

double AboutView::titleButtonOpacity() const
{
    // The target, not the drawn value: 1.0 while hovered, 0.64 at rest.
    return m_titleButtonHovering ? 1.0 : kTitleButtonRestingOpacity;
}

void AboutView::titleButtonHoverChanged(bool hovering)
{
    // Without the button the animated opacity was never created, so this return also avoids a null
    // dereference.
    if (!m_titleButton)
        return;
    // The flag and the target change inside the animation block, so the opacity moves over a
    // 0.2-second ease-in-out curve.
    platform::withAnimation(platform::Animation::easeInOut(0.2), [&] {
        m_titleButtonHovering = hovering;
        m_titleButtonOpacity->setTarget(titleButtonOpacity());
    });
}

bool AboutView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleButton) {
        if (event->type() == QEvent::Enter)
            titleButtonHoverChanged(true);
        else if (event->type() == QEvent::Leave)
            titleButtonHoverChanged(false);
    }
    // Never consumes the event, so the button still handles its own hover.
    return QWidget::eventFilter(watched, event);
}

void AboutView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs after the base resize so width() is current; at width 342 the 26-pixel button lands at
    // x = 316, y = 0.
    placeTitleButton();
}

void AboutView::placeTitleButton()
{
    if (m_titleButton)
        m_titleButton->move(width() - m_titleButton->width(), 0);
}

AcknowledgementsSheet *AboutView::acknowledgementsSheet() const
{
    // The cast holds because m_sheet is only ever set to an AcknowledgementsSheet; the QPointer
    // reads null once that sheet is destroyed.
    return static_cast<AcknowledgementsSheet *>(m_sheet.data());
}

void AboutView::setShowAcknowledgements(bool show)
{
    // An unchanged value returns without emitting, which also stops re-entry from the finished
    // handler.
    if (show == m_showAcknowledgements)
        return;
    m_showAcknowledgements = show;
    if (show) {
        auto *sheet = new AcknowledgementsSheet(m_acknowledgementConfig, m_environment, this);
        // The sheet deletes itself on close, and the QPointer then clears.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet = sheet;
        // However the sheet goes away, the flag follows.
        connect(sheet, &QDialog::finished, this, [this, sheet] {
            // Ignores a sheet that is no longer current: the hide path clears m_sheet before
            // closing, so that close does not call back in here.
            if (m_sheet == sheet)
                setShowAcknowledgements(false);
        });
        // open shows the sheet window-modal and returns at once; the result arrives through
        // finished.
        sheet->open();
    } else if (m_sheet) {
        QDialog *sheet = m_sheet;
        // Cleared before close so the finished handler sees a mismatch and does not recurse.
        m_sheet = nullptr;
        if (sheet->isVisible())
            sheet->close();
    }
    // Emitted for both showing and hiding, after the state has changed.
    emit showAcknowledgementsChanged(show);
}

} // namespace kestrin
