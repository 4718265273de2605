#pragma once

#include "Kestrin/onboarding/OnboardingToDoItemData.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;

namespace platform {
class Animator;
class Screens;
class UserDefaults;
} // namespace platform

namespace kestrin {

class AppIconAndNameHeader;
class ContentScrollArea;
class OnboardingHelperModel;
class OnboardingToDoItem;
class VisualEffectView;

// The welcome window's content: the header in welcome style, the caller's cards in order, and
// the switch that decides whether the window opens at every launch.
class OnboardingView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 428;
    static constexpr int kHeaderHeight = 274;
    static constexpr double kCardEdgePadding = 18;

    // `screens` lets the view keep its window centred at its width; without it the window is
    // left where it is.
    OnboardingView(std::optional<QImage> appIcon, std::optional<QImage> appIconBackside,
        QString appName, std::optional<QString> appVersion,
        std::vector<OnboardingToDoItemData> items, platform::UserDefaults &defaults,
        platform::Animator &animator, const platform::Screens *screens = nullptr,
        const ViewEnvironment &environment = ViewEnvironment::current(), QWidget *parent = nullptr);
    ~OnboardingView() override;

    const QString &caption() const { return m_caption; }
    AppIconAndNameHeader *header() const { return m_header; }
    const QList<OnboardingToDoItem *> &cards() const { return m_cards; }
    QCheckBox *showOnLaunchSwitch() const { return m_switch; }
    OnboardingHelperModel *onboardingHelperModel() const { return m_model; }
    // Holds everything above; it scrolls only where the window is given less than its height.
    ContentScrollArea *scrollArea() const { return m_scroll; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyEnvironment();

    ViewEnvironment m_environment;
    QString m_caption;
    OnboardingHelperModel *m_model = nullptr;
    AppIconAndNameHeader *m_header = nullptr;
    QList<OnboardingToDoItem *> m_cards;
    QCheckBox *m_switch = nullptr;
    VisualEffectView *m_section = nullptr;
    ContentScrollArea *m_scroll = nullptr;
};

} // namespace kestrin
