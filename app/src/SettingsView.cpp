#include "app/src/SettingsView.h"

#include "Kestrin/foundation/Geometry.h"

#include "app/src/SettingsAppearanceView.h"
#include "app/src/SettingsBehaviorView.h"
#include "app/src/SettingsController.h"
#include "app/src/SettingsForm.h"
#include "app/src/SettingsMagnifierView.h"
#include "app/src/WindowFit.h"
#include "engine/src/Model.h"

#include "Ambrel/src/AppStoreHelper.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/ContentScrollArea.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace lumaro {

namespace {

std::size_t indexOf(PrimaryTabIdentifier tab)
{
    return std::size_t(tab);
}

} // namespace

SettingsView::SettingsView(const SettingsEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_env(environment)
{
    setWindowTitle(CursorModel::settingsWindowTitle());
    setObjectName(QString::fromLatin1("settingsWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("settingsTabBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    barLayout->setSpacing(4);
    barLayout->addStretch(1);
    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    for (const auto &entry : kPrimaryTabs) {
        auto *button = new QToolButton(bar);
        button->setText(primaryTabTitle(entry.tab));
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setMinimumWidth(84);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: none; border-radius: 7px; padding: 4px 10px; }"
                           "QToolButton:hover { background: palette(midlight); }"
                           "QToolButton:checked { background: palette(mid); font-weight: 600; }"));
        m_buttons->addButton(button, int(entry.tab));
        m_tabButtons[indexOf(entry.tab)] = button;
        barLayout->addWidget(button);
    }
    barLayout->addStretch(1);
    refreshTabIcons();
    layout->addWidget(bar);
    layout->addWidget(SettingsForm::makeDivider(this));

    m_stack = new QStackedWidget(this);
    m_appearance = new SettingsAppearanceView(m_env, m_stack);
    m_magnifier = new SettingsMagnifierView(m_env, m_stack);
    m_behavior = new SettingsBehaviorView(m_env, m_stack);
    m_stack->addWidget(m_appearance);
    m_stack->addWidget(m_magnifier);
    m_stack->addWidget(m_behavior);
    for (SettingsTabView *page :
        {static_cast<SettingsTabView *>(m_appearance), static_cast<SettingsTabView *>(m_magnifier),
            static_cast<SettingsTabView *>(m_behavior)}) {
        connect(page, &SettingsTabView::heightHintChanged, this, [this, page] {
            if (page == currentTab())
                fitToCurrentTab();
        });
    }
    m_pageScroll = new kestrin::ContentScrollArea(m_stack, this);
    m_pageScroll->setObjectName(QStringLiteral("settingsPageScroll"));
    layout->addWidget(m_pageScroll);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setFixedWidth(kWidth);
    // The checked state, not the click: an assistive tool's action toggles the button without
    // clicking it, and the keyboard and the mouse end in the same state.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        if (const auto tab = primaryTabFromRaw(id); tab && m_env.controller)
            m_env.controller->setSelectedTab(*tab);
    });
    if (m_env.controller) {
        connect(m_env.controller, &SettingsController::selectedTabChanged, this,
            [this](PrimaryTabIdentifier tab) {
                selectTab(tab);
                // The prompt decides later whether its rules allow asking.
                if (m_env.storeHelper && m_env.scheduler)
                    m_env.storeHelper->requestReviewAfterDelay(
                        false, m_env.scheduler->clock().monotonic() + kReviewDelay);
            });
    }
    selectTab(
        m_env.controller ? m_env.controller->selectedTab() : PrimaryTabIdentifier::appearance);
}

void SettingsView::refreshTabIcons()
{
    // Symbols drawn in the text colour, which changes with the desktop's light or dark. The
    // application's palette is read: a hidden window's own may not have taken it up yet.
    const QColor ink = QApplication::palette(this).color(QPalette::WindowText);
    for (const auto &entry : kPrimaryTabs) {
        QToolButton *button = m_tabButtons[indexOf(entry.tab)];
        if (!button)
            continue;
        const kestrin::CatalogImage symbol
            = kestrin::Image::systemSymbol(QString::fromLatin1(entry.symbolName));
        QIcon icon;
        icon.addPixmap(symbol.pixmap(QSizeF(22, 22), 2.0, ink));
        button->setIcon(icon);
    }
}

void SettingsView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange) {
        refreshTabIcons();
        // A style sheet resolves its palette() colours when it polishes the widget: the tab
        // buttons would keep the old text and background colours.
        for (QToolButton *button : m_tabButtons) {
            if (!button)
                continue;
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
    }
    QWidget::changeEvent(event);
}

SettingsTabView *SettingsView::tab(PrimaryTabIdentifier tab) const
{
    switch (tab) {
    case PrimaryTabIdentifier::appearance:
        return m_appearance;
    case PrimaryTabIdentifier::magnifier:
        return m_magnifier;
    case PrimaryTabIdentifier::behavior:
        return m_behavior;
    }
    return m_appearance;
}

SettingsTabView *SettingsView::currentTab() const
{
    return static_cast<SettingsTabView *>(m_stack->currentWidget());
}

QToolButton *SettingsView::tabButton(PrimaryTabIdentifier tab) const
{
    return m_tabButtons[indexOf(tab)];
}

void SettingsView::selectTab(PrimaryTabIdentifier selected)
{
    m_tabButtons[indexOf(selected)]->setChecked(true);
    SettingsTabView *page = tab(selected);
    // Only the shown tab counts for the window's height.
    for (int i = 0; i < m_stack->count(); ++i) {
        QWidget *w = m_stack->widget(i);
        w->setSizePolicy(
            QSizePolicy::Preferred, w == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_stack->setCurrentWidget(page);
    fitToCurrentTab();
}

void SettingsView::fitToCurrentTab()
{
    SettingsTabView *page = currentTab();
    if (!page)
        return;
    page->setAvailableWindowSpace(m_available);
    const int pageHeight = page->sizeHint().height();
    m_stack->setFixedHeight(pageHeight);
    // Only where even the shortened form leaves the tab too tall does the whole tab scroll.
    const bool scrolls = m_pageRoom > 0 && pageHeight > m_pageRoom;
    m_pageScroll->setFixedHeight(scrolls ? m_pageRoom : pageHeight);
    const int before = height();
    adjustSize();
    setFixedWidth(kWidth);
    if (isVisible() && height() != before)
        m_placement.begin();
}

void SettingsView::setAvailableWindowSpaceOnScreen(const QRectF &rect)
{
    if (rect.isEmpty())
        return; // no screen: keep the last one
    // The scroll rule leaves chromeHeight + 310 points to what surrounds the scroll area. Our
    // chrome (menu bar, tab bar, the window manager's frame) is taller than the chrome that
    // constant stands for, so the difference comes off the usable height; otherwise a tall form
    // pushes the window past the bottom of the screen.
    QRectF available = rect;
    std::optional<double> minimum = SettingsTabView::kMinimumScrollHeight;
    if (SettingsTabView *page = currentTab(); page && page->scrollArea()) {
        const int decoration = decorationHeight();
        const double aroundPage = std::max(0, sizeHint().height() - m_pageScroll->maximumHeight());
        const double aroundScroll
            = std::max(0, page->sizeHint().height() - page->scrollArea()->height());
        const double extra = decoration + aroundPage + aroundScroll
            - SettingsTabView::kReservedHeight - kestrin::Geometry::chromeHeight;
        if (extra > 0)
            available.setHeight(std::max(0.0, rect.height() - extra));
        m_pageRoom = std::max(0, int(rect.height() - decoration - aroundPage));
        // A screen too small for the window at the tabs' sizes: the form's minimum gives way
        // first, then the form is shown whole and the whole tab scrolls.
        const double formRoom = m_pageRoom - aroundScroll;
        if (formRoom < SettingsTabView::kSmallestScrollHeight)
            minimum.reset();
        else if (formRoom < SettingsTabView::kMinimumScrollHeight)
            minimum = std::floor(formRoom);
    }
    m_available = available;
    for (const auto &entry : kPrimaryTabs) {
        tab(entry.tab)->setMinimumScrollHeight(minimum);
        tab(entry.tab)->setAvailableWindowSpace(available);
    }
    fitToCurrentTab();
}

int SettingsView::decorationHeight() const
{
    return lumaro::decorationHeight(this);
}

void SettingsView::readScreen()
{
    if (const QScreen *screen = this->screen())
        setAvailableWindowSpaceOnScreen(QRectF(screen->availableGeometry()));
}

bool SettingsView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // The frame comes off the usable height once it is known.
        m_placement.frameMayHaveChanged([this] { readScreen(); });
        break;
    default:
        break;
    }
    return handled;
}

void SettingsView::present()
{
    readScreen();
    show();
    raise();
    activateWindow();
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    readScreen();
    m_placement.begin();
    // A lambda cannot be a unique connection: connect once per native window instead.
    QWindow *handle = windowHandle();
    if (handle && handle != m_screenWatchedWindow) {
        m_screenWatchedWindow = handle;
        connect(handle, &QWindow::screenChanged, this, [this] { readScreen(); });
    }
}

} // namespace lumaro
