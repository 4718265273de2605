#pragma once

#include "Kestrin/controls/ControlEnvironment.h"
#include "Kestrin/foundation/ColorAppearance.h"

#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace kestrintest {

// A fake clock with its animator, an empty desktop (so the accent is the bundle's own), and a
// host widget whose overrides pin the environment: light, key window, regular size.
class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kestrin::ColorAppearance::installDefaults(&defaults);
        kestrin::ControlEnvironment::setColorScheme(&host, kestrin::ColorScheme::light);
        kestrin::ControlEnvironment::setActiveState(&host, kestrin::ControlActiveState::key);
        kestrin::ControlEnvironment::setControlSize(&host, kestrin::ControlSize::regular);
    }
    void TearDown() override { kestrin::ColorAppearance::installDefaults(nullptr); }

    // The widget as it paints now, at scale 1.
    static QImage render(QWidget &view)
    {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
    QWidget host;
};

// Colours compared channel by channel within `tolerance`.
inline ::testing::AssertionResult near(QColor actual, QColor expected, int tolerance = 8)
{
    const int d = std::max({std::abs(actual.red() - expected.red()),
        std::abs(actual.green() - expected.green()), std::abs(actual.blue() - expected.blue()),
        std::abs(actual.alpha() - expected.alpha())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "got " << actual.name(QColor::HexArgb).toStdString() << ", expected "
        << expected.name(QColor::HexArgb).toStdString();
}

} // namespace kestrintest
