/*
 * Builds the model with its caption from the common localization table and its starting value read
 * from the stored defaults. The setter writes the value under kDefaultsKey and logs it on every
 * call, but signals only when the value differs.
 */
#include "Kestrin/onboarding/OnboardingHelperModel.h"

#include "Kestrin/foundation/Lindra.h"
#include "platform/UserDefaults.h"

namespace kestrin {

OnboardingHelperModel::OnboardingHelperModel(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults),
      m_caption(localized(QStringLiteral("show_this_window_when_the_app_launches"),
          Lindra::LocalizationTable::common)),
      m_show(storedShowOnboardingWindowOnLaunch(defaults))
{
}

void OnboardingHelperModel::setShowOnboardingWindowOnLaunch(bool show)
{
    // The comparison runs before m_show is overwritten, so the signal fires only for a real
    // change.
    const bool changed = show != m_show;
    m_show = show;
    m_defaults.set(QString::fromLatin1(kDefaultsKey), show);
    m_log.debug("didSet showOnboardingWindowOnLaunch %{bool}d", show);
    if (changed)
        emit showOnboardingWindowOnLaunchChanged(show);
}

bool OnboardingHelperModel::storedShowOnboardingWindowOnLaunch(
    const platform::UserDefaults &defaults)
{
    // A missing or non-Boolean entry reads as true, so the window shows at launch until the user
    // turns it off.
    return defaults.boolean(QString::fromLatin1(kDefaultsKey)).value_or(true);
}

} // namespace kestrin
