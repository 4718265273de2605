/*
 * Shows an OnboardingView window with three localized to-do cards, only the second of which has a
 * badge. It lets animations settle on virtual time and hovers the first card. Then it grabs the
 * window from the screen and clicks the third card through the window system. The grab is saved
 * only when a screenshot-directory environment variable is set. The assertions check the grab's
 * width and that exactly one action ran.
 */
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/onboarding/OnboardingToDoItem.h"
#include "Kestrin/onboarding/OnboardingView.h"

#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QDir>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Localized text for a key, from the common table unless another table is named.
QString text(const char *key,
    kestrin::Lindra::LocalizationTable table = kestrin::Lindra::LocalizationTable::common)
{
    return kestrin::localized(QString::fromLatin1(key), table);
}

} // namespace

TEST(X11OnboardingWindow, ShowsHeaderCardsAndSwitch)
{
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    platform::UserDefaults defaults;
    int opened = 0;
    std::vector<kestrin::OnboardingToDoItemData> items;
    items.emplace_back(QStringLiteral("menubar.arrow.up.rectangle"), text("look_at_the_status_bar"),
        text("look_at_the_status_bar_description"), text("show_menu"), false, [&] { ++opened; });
    items.emplace_back(QStringLiteral("a.magnify"), text("add_permissions"),
        text("screen_recording_description", kestrin::Lindra::LocalizationTable::lumaro),
        text("open_settings"), true, [&] { ++opened; });
    items.emplace_back(QStringLiteral("gearshape.2"), text("customize_everything"),
        text("customize_everything_description"), text("open_settings"), false, [&] { ++opened; });
    kestrin::OnboardingView view(std::nullopt, std::nullopt, QStringLiteral("Lumaro"),
        QStringLiteral("1"), std::move(items), defaults, animator, nullptr,
        kestrin::ViewEnvironment {});
    view.setWindowTitle(QStringLiteral(" "));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // 80 frames at 60 Hz, about 1.33 s of virtual time, for the view's animations to finish.
    for (int i = 0; i < 80; ++i)
        time.advance(1.0 / 60);
    // Hover the first card so its symbol shows at full strength.
    view.cards().front()->hoverChanged(true);
    // 20 more frames, about 0.33 s, for the hover change to settle.
    for (int i = 0; i < 20; ++i)
        time.advance(1.0 / 60);
    // A real wait plus event processing gives the window system time to repaint, which virtual
    // time does not drive.
    QTest::qWait(50);
    QCoreApplication::processEvents();

    // Grabs from the screen, so the image shows what the server actually displays, not an
    // offscreen render.
    const QImage shot = view.screen()->grabWindow(view.winId()).toImage();
    const QByteArray dir = qgetenv("LUMARO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/onboarding.png"));
    }
    // The grab is in device pixels; for example, at a ratio of 2 it must be twice kWidth.
    ASSERT_EQ(shot.width(), qRound(kestrin::OnboardingView::kWidth * view.devicePixelRatioF()));

    // A real click on the X server reaches the card under the pointer.
    QWidget *card = view.cards()[2];
    QTest::mouseClick(
        view.windowHandle(), Qt::LeftButton, {}, card->mapTo(&view, card->rect().center()));
    EXPECT_EQ(opened, 1);
}
