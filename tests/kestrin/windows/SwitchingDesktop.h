#pragma once

#include "Kestrin/foundation/ColorAppearance.h"

#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <memory>

namespace kestrintest {

// A desktop whose appearance and accessibility settings a test switches while views are open:
// it fills a store through a real settings provider, which announces each change to every
// widget as a theme change. No store is installed by hand, as in the application.
class SwitchingDesktop
{
public:
    SwitchingDesktop()
    {
        auto source = std::make_unique<Source>();
        m_source = source.get();
        std::vector<std::unique_ptr<platform::DesktopSettingsProvider::Source>> sources;
        sources.push_back(std::move(source));
        m_provider
            = std::make_unique<platform::DesktopSettingsProvider>(m_defaults, std::move(sources));
    }

    // Changes the desktop and delivers the announcements, as the event loop would.
    void set(bool dark, bool increasedContrast = false, bool reduceMotion = false)
    {
        m_source->settings.prefersDark = dark;
        m_source->settings.increasedContrast = increasedContrast;
        m_source->settings.reduceMotion = reduceMotion;
        m_source->changed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ThemeChange);
    }

    platform::UserDefaults &defaults() { return m_defaults; }

private:
    class Source final : public platform::DesktopSettingsProvider::Source
    {
    public:
        platform::DesktopSettings read() override { return settings; }
        void setChangeHandler(std::function<void()> handler) override
        {
            changed = std::move(handler);
        }
        platform::DesktopSettings settings;
        std::function<void()> changed;
    };

    platform::UserDefaults m_defaults;
    Source *m_source = nullptr;
    std::unique_ptr<platform::DesktopSettingsProvider> m_provider;
};

} // namespace kestrintest
