#pragma once

#include "Kestrin/displays/ScreenDevicesHelperModel.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeScreens.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace displaystest {

// A screen with a given global frame (y up); the first one listed is the primary.
// The top panel and dock shorten the work area.
inline platform::Screen screenAt(
    const QString &name, const QRectF &frame, double topPanel = 0, double dock = 0)
{
    platform::Screen s = platform::testing::FakeScreens::make(
        name, QRect(0, 0, int(frame.width()), int(frame.height())), 1.0, false);
    s.frame = frame;
    s.visibleFrame = frame.adjusted(0, dock, 0, -topPanel);
    return s;
}

// Fake screens, an in-memory store and a notification centre, with counters of saves and posts.
class DisplaysFixture : public ::testing::Test
{
protected:
    void setScreens(std::vector<platform::Screen> screens)
    {
        screens.front().isPrimary = true;
        fakeScreens.setArrangedScreens(std::move(screens));
    }
    // The main 1440×900 display and a 1920×1080 one at (−1920, −180).
    void setTwoScreens()
    {
        setScreens({screenAt(QStringLiteral("main"), {0, 0, 1440, 900}),
            screenAt(QStringLiteral("left"), {-1920, -180, 1920, 1080})});
    }
    kestrin::ScreenDevicesHelperModel &makeModel()
    {
        model = std::make_unique<kestrin::ScreenDevicesHelperModel>(
            fakeScreens, defaults, notifications);
        posts = 0;
        notifications.addObserver(
            kestrin::ScreenDevicesHelperModel::didChangeScreenDeviceConfigsNotification(), nullptr,
            [this](const QVariant &) { ++posts; });
        saves = std::make_unique<QSignalSpy>(&defaults, &platform::UserDefaults::valueChanged);
        return *model;
    }
    QString uuid(int index) const { return model->screenDevices().at(index).screenIdentifier; }
    QByteArray stored() const
    {
        return defaults.data(QStringLiteral("screenKeyConfigs")).value_or(QByteArray());
    }

    platform::testing::FakeScreens fakeScreens;
    platform::UserDefaults defaults;
    platform::NotificationCenter notifications;
    std::unique_ptr<kestrin::ScreenDevicesHelperModel> model;
    std::unique_ptr<QSignalSpy> saves;
    int posts = 0;
};

} // namespace displaystest
