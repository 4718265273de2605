/*
 * Builds the welcome window's content from top to bottom: a scroll area holding a fixed-height
 * header, then a backdrop section with one card per item in the given order, then the launch
 * switch below the cards. The switch and the helper model mirror each other both ways. The box
 * writes each toggle into the model, and the model's change signal sets the box under a signal
 * blocker so that the value is not written back. The section's material and the switch's text
 * colour come from the stored environment, applied once at construction and again on each desktop
 * theme change.
 */
#include "Kestrin/onboarding/OnboardingView.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/CenteredWindowOrigin.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/onboarding/AppIconAndNameHeader.h"
#include "Kestrin/onboarding/OnboardingHelperModel.h"
#include "Kestrin/onboarding/OnboardingToDoItem.h"
#include "Kestrin/windows/ContentScrollArea.h"
#include "Kestrin/windows/VisualEffectView.h"
#include "Kestrin/windows/WindowHelper.h"

#include <QCheckBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kestrin {

// m_caption is built in the initialiser list so that it is ready when it is passed to the header
// below.
OnboardingView::OnboardingView(std::optional<QImage> appIcon, std::optional<QImage> appIconBackside,
    QString appName, std::optional<QString> appVersion, std::vector<OnboardingToDoItemData> items,
    platform::UserDefaults &defaults, platform::Animator &animator,
    const platform::Screens *screens, const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment),
      m_caption(localized(QStringLiteral("welcome_to"), Lindra::LocalizationTable::common))
{
    setObjectName(QStringLiteral("OnboardingView"));
    setFixedWidth(kWidth);
    // Parented to the view, so the model is deleted with it.
    m_model = new OnboardingHelperModel(defaults, this);

    // The window is as high as its content; on a screen too small for it, the content scrolls.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("onboardingContent"));
    // The outer layout has no margins or spacing, so the scroll area fills the whole view.
    m_scroll = new ContentScrollArea(content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll);

    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_header = new AppIconAndNameHeader(std::move(appIcon), std::move(appIconBackside), m_caption,
        std::move(appName), std::move(appVersion), std::nullopt, animator, environment, content);
    m_header->setFixedHeight(kHeaderHeight);
    stack->addWidget(m_header);

    auto *section = new VisualEffectView(VisualEffectView::BlendingMode::withinWindow,
        VisualEffectView::Material::underPageBackground, std::nullopt, std::nullopt,
        VisualEffectView::DepthStyle::neutral, VisualEffectView::DepthLevel::neutral, content);
    section->setObjectName(QStringLiteral("cardSection"));
    m_section = section;
    // Each card keeps room for its box's shadow inside its bounds; the margins and spacing
    // take that room back, so that the boxes sit 20 from the edges and 10 apart.
    const QMargins room = OnboardingToDoItem::shadowRoom();
    auto *cards = new QVBoxLayout(section);
    // For instance, with a room of 3 on every side the side margins become 17, which puts each box
    // 17 + 3 = 20 from the edge. The bottom margin is a fixed 23 because it lies below the switch,
    // not below a card.
    cards->setContentsMargins(20 - room.left(), 20 - room.top(), 20 - room.right(), 23);
    // With a room of 3 above and below, the spacing is 4, so the boxes are 3 + 4 + 3 = 10 apart.
    // If the room adds up to more than 10, the spacing is clamped at 0 and the boxes end up
    // farther apart.
    cards->setSpacing(std::max(0, 10 - room.top() - room.bottom()));
    // The vector was taken by value, so moving out of its elements affects only this copy.
    for (OnboardingToDoItemData &item : items) {
        auto *card = new OnboardingToDoItem(
            std::move(item), kCardEdgePadding, environment, animator, section);
        m_cards << card;
        cards->addWidget(card);
    }

    m_switch = new QCheckBox(section);
    m_switch->setObjectName(QStringLiteral("showOnLaunchSwitch"));
    // The caption is shown as written: "&" would otherwise mark a mnemonic.
    m_switch->setText(QString(m_model->showWindowOnLaunchCaption())
                          .replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_switch->setFont(AppStyle::baseFont(AppStyle::BaseFont::body));
    // The box is checked before the connection below exists, so setting the initial state writes
    // nothing back to the model.
    m_switch->setChecked(m_model->showOnboardingWindowOnLaunch());
    connect(m_switch, &QCheckBox::toggled, m_model,
        [this](bool on) { m_model->setShowOnboardingWindowOnLaunch(on); });
    connect(m_model, &OnboardingHelperModel::showOnboardingWindowOnLaunchChanged, m_switch,
        [this](bool on) {
            // Without the blocker, toggled would fire and write the value back into the model.
            const QSignalBlocker block(m_switch);
            m_switch->setChecked(on);
        });
    auto *switchRow = new QVBoxLayout;
    // The last card already keeps its shadow room below its box, so that room comes off the 9. For
    // example, a bottom room of 3 leaves a margin of 6. With no cards there is no shadow room, so
    // the full 9 is used.
    switchRow->setContentsMargins(0, m_cards.isEmpty() ? 9 : std::max(0, 9 - room.bottom()), 0, 0);
    switchRow->addWidget(m_switch, 0, Qt::AlignHCenter);
    cards->addLayout(switchRow);
    stack->addWidget(section);
    // Must come after m_section and m_switch are created, because it dereferences both.
    applyEnvironment();

    windowConfiguration(this, false, std::vector<WindowButton> {WindowButton::close},
        std::vector<WindowButton> {WindowButton::close}, true, false, false, std::nullopt);
    // The same kWidth is passed here as to setFixedWidth, so the centring and the view's width
    // agree.
    if (screens)
        CenteredWindowOrigin::attach(this, *screens, kWidth, std::nullopt, false);
}

OnboardingView::~OnboardingView() = default;

// The header and the cards follow the desktop on their own; the section and switch are this
// view's.
void OnboardingView::applyEnvironment()
{
    // In light mode this matches the material given at construction; in dark mode it replaces it.
    m_section->setMaterial(m_environment.isDark()
            ? VisualEffectView::Material::windowBackground
            : VisualEffectView::Material::underPageBackground);
    // The palette is copied from the switch so that only the text colour changes.
    QPalette palette = m_switch->palette();
    palette.setColor(QPalette::WindowText,
        DynamicColor::named(QStringLiteral("readingTextSecondary"))
            .resolve(m_environment.appearance()));
    m_switch->setPalette(palette);
}

void OnboardingView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange) {
        // The stored environment is replaced by one that follows the desktop, then reapplied; the
        // base class still receives the event afterwards.
        m_environment = m_environment.followingDesktop();
        applyEnvironment();
    }
    QWidget::changeEvent(event);
}

} // namespace kestrin
