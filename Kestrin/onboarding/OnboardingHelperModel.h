#pragma once

#include "platform/Logger.h"

#include <QObject>
#include <QString>

namespace platform {
class UserDefaults;
}

namespace kestrin {

// The onboarding window's "show at launch" switch and its caption. The choice is saved on every
// assignment, even of the value it already has.
class OnboardingHelperModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showOnboardingWindowOnLaunch READ showOnboardingWindowOnLaunch WRITE
            setShowOnboardingWindowOnLaunch NOTIFY showOnboardingWindowOnLaunchChanged)
public:
    static constexpr const char *kDefaultsKey = "showOnboardingWindowOnLaunch";

    explicit OnboardingHelperModel(platform::UserDefaults &defaults, QObject *parent = nullptr);

    const QString &showWindowOnLaunchCaption() const { return m_caption; }

    bool showOnboardingWindowOnLaunch() const { return m_show; }
    void setShowOnboardingWindowOnLaunch(bool show);

    // The stored choice without a model: true when absent or not a Boolean.
    static bool storedShowOnboardingWindowOnLaunch(const platform::UserDefaults &defaults);

signals:
    void showOnboardingWindowOnLaunchChanged(bool show);

private:
    platform::UserDefaults &m_defaults;
    QString m_caption;
    bool m_show;
    platform::Logger m_log {QStringLiteral("OnboardingHelperModel")};
};

} // namespace kestrin
