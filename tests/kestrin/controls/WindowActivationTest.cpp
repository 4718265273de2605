// Controls inside a window follow that window's activation: when another window takes it away
// and when it comes back, what they show is what a control made in that state shows, and hover
// effects are out while the window is inactive.
#include "Kestrin/controls/ControlEnvironment.h"
#include "Kestrin/controls/CustomRoundButtonStyle.h"
#include "Kestrin/controls/MacCustomSliderKnob.h"
#include "Kestrin/controls/MacListItemBadgeView.h"
#include "Kestrin/controls/MacSettingsListItemBackground.h"
#include "Kestrin/controls/StorePurchaseButtonStyle.h"
#include "Kestrin/controls/StyledButton.h"
#include "Kestrin/foundation/ColorAppearance.h"

#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kestrin;

namespace {

class WindowActivation : public ::testing::Test
{
protected:
    void SetUp() override { ColorAppearance::installDefaults(&defaults); }
    void TearDown() override { ColorAppearance::installDefaults(nullptr); }

    // Lets posted repaints reach the window's backing store.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Places `widget` at `frame` with a palette that is the same in active and inactive windows,
    // as many desktop themes have: Qt then repaints nothing by itself when the window's
    // activation changes, and only what the control does about it shows.
    static void place(QWidget *widget, const QRect &frame)
    {
        QPalette palette = widget->palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
        }
        widget->setPalette(palette);
        widget->setGeometry(frame);
    }
    // The window as it was last painted (not painted afresh, as grab() would).
    static QImage onScreen(QWidget &window)
    {
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }

    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
};

TEST_F(WindowActivation, ControlsInAWindowFollowItsActivation)
{
    QWidget window;
    ControlEnvironment::setColorScheme(&window, ColorScheme::light);
    ControlEnvironment::setControlSize(&window, ControlSize::regular);
    window.resize(400, 240);
    // The keyboard focus sits elsewhere, as it does for all controls of a window but one: the
    // focus leaving a button repaints it whatever its look does.
    auto *focus = new QLineEdit(&window);
    focus->setGeometry(250, 200, 100, 24);

    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
    } controls[] {
        {"selected row background",
            [](QWidget *parent) { return new MacSettingsListItemBackground(2, true, parent); }},
        {"badge on a selected row",
            [](QWidget *parent) {
                return new MacListItemBadgeView(QStringLiteral("New"), true, parent);
            }},
        {"store purchase button",
            [this](QWidget *parent) {
                auto *button = new StyledButton(QStringLiteral("Buy"), parent);
                button->setButtonStyle(std::make_unique<StorePurchaseButtonStyle>(animator, false,
                    std::nullopt, StorePurchaseButtonStyle::SuffixPosition::trailing, false));
                return button;
            }},
    };
    constexpr int kRow = 50;
    const QSize size(100, 40);
    std::vector<QWidget *> made;
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        made.push_back(controls[i].make(&window));
        place(made.back(), QRect(QPoint(10, 10 + int(i) * kRow), size));
    }
    // Hover effects: a round button with the pointer over it and a knob the pointer entered.
    auto *round = new StyledButton(QStringLiteral("Glow"), &window);
    auto roundStyle = std::make_unique<CustomRoundButtonStyle>(animator);
    CustomRoundButtonStyle *glow = roundStyle.get();
    round->setButtonStyle(std::move(roundStyle));
    round->setGeometry(QRect(QPoint(250, 10), round->sizeHint()));
    auto *knob
        = new MacCustomSliderKnob(std::nullopt, 6, std::nullopt, std::nullopt, animator, &window);
    knob->move(250, 100);

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(focus->hasFocus());
    const QPointF overRound = QRectF(round->geometry()).center();
    QMouseEvent move(QEvent::MouseMove, overRound, window.mapToGlobal(overRound), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &move);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(knob, &enter);
    time.advance(1);
    ASSERT_EQ(glow->glowOpacity(), 1.0);
    ASSERT_EQ(knob->hoverProgress(), 1.0);
    settle();

    // Each control shows what one made now, beside it in the same window, shows.
    std::vector<QImage> shownWhenKey;
    const auto compareWithFresh = [&](const char *state) {
        SCOPED_TRACE(state);
        for (std::size_t i = 0; i < std::size(controls); ++i) {
            std::unique_ptr<QWidget> fresh(controls[i].make(&window));
            place(fresh.get(), QRect(QPoint(130, 10 + int(i) * kRow), size));
            fresh->show();
            settle();
            const QImage screen = onScreen(window);
            EXPECT_TRUE(screen.copy(made[i]->geometry()) == screen.copy(fresh->geometry()))
                << controls[i].name;
        }
    };
    compareWithFresh("active");
    const QImage active = onScreen(window);

    QWidget front;
    front.resize(80, 80);
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    ASSERT_FALSE(window.isActiveWindow());
    settle();
    compareWithFresh("deactivated");
    const QImage inactive = onScreen(window);
    for (std::size_t i = 0; i < std::size(controls); ++i) // the state shows at all
        EXPECT_FALSE(active.copy(made[i]->geometry()) == inactive.copy(made[i]->geometry()))
            << controls[i].name;
    EXPECT_EQ(glow->glowOpacity(), 0.0);
    EXPECT_EQ(knob->hoverProgress(), 0.0);
    EXPECT_FALSE(knob->isHovering());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    compareWithFresh("activated again");
    // The pointer is still over the round button: its glow is back. The knob waits for the
    // pointer to enter again.
    EXPECT_EQ(glow->glowOpacity(), 1.0);
    EXPECT_EQ(knob->hoverProgress(), 0.0);
}

} // namespace
