#pragma once

#include "app/src/SettingsEnvironment.h"
#include "app/src/WindowFit.h"
#include "engine/src/CursorSettings.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <QWindow>

#include <array>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace kestrin {
class ContentScrollArea;
}

namespace lumaro {

class SettingsAppearanceView;
class SettingsBehaviorView;
class SettingsMagnifierView;
class SettingsTabView;

// The settings window: three tabs (Appearance, Magnifier, Behavior) selected through the
// controller, 514 points wide, each tab as high as it needs.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 514;
    static constexpr double kReviewDelay = 1.0;
    // Until a screen says otherwise.
    static constexpr QRectF kInitialAvailableSpace {0, 0, 514, 242};

    explicit SettingsView(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    // Shows the window, brings it to the front and gives it the focus.
    void present();

    SettingsTabView *tab(PrimaryTabIdentifier tab) const;
    SettingsTabView *currentTab() const;
    SettingsAppearanceView *appearanceView() const { return m_appearance; }
    SettingsMagnifierView *magnifierView() const { return m_magnifier; }
    SettingsBehaviorView *behaviorView() const { return m_behavior; }
    QToolButton *tabButton(PrimaryTabIdentifier tab) const;
    // Scrolls the whole tab on a screen too small even for a shortened form.
    kestrin::ContentScrollArea *pageScrollArea() const { return m_pageScroll; }

    QRectF availableWindowSpaceOnScreen() const { return m_available; }
    // The usable area of the window's screen changed (tests hand one in).
    void setAvailableWindowSpaceOnScreen(const QRectF &rect);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<QWindow> m_screenWatchedWindow;
    void selectTab(PrimaryTabIdentifier tab);
    void refreshTabIcons();
    void fitToCurrentTab();
    void readScreen();
    // The height the window manager's frame adds around the window (0 until it is framed).
    int decorationHeight() const;

    SettingsEnvironment m_env;
    QStackedWidget *m_stack = nullptr;
    kestrin::ContentScrollArea *m_pageScroll = nullptr;
    QButtonGroup *m_buttons = nullptr;
    std::array<QToolButton *, 3> m_tabButtons {};
    SettingsAppearanceView *m_appearance = nullptr;
    SettingsMagnifierView *m_magnifier = nullptr;
    SettingsBehaviorView *m_behavior = nullptr;
    QRectF m_available = kInitialAvailableSpace;
    // The height the screen leaves for the tab; 0 while no screen is known.
    int m_pageRoom = 0;
    OnScreenPlacement m_placement {this, m_env.scheduler};
};

} // namespace lumaro
