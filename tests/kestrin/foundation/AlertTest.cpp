/*
 * Tests the Alert helpers and the settings-window command. make builds a message box, or a
 * requested QMessageBox subclass, with a text, optional informative text, icon, one or two buttons
 * and an optional suppression checkbox. response reports which button was clicked. reviewRequest
 * describes a two-button alert whose action makeMessageBox runs only from the default button.
 * ApplicationActions sends the settings command through a CommandRouter and asks the presence to
 * activate only when its flag says so.
 */
#include "Kestrin/foundation/Alert.h"

#include "Kestrin/foundation/ApplicationActions.h"
#include "Kestrin/foundation/Lindra.h"
#include "platform/desktop/ApplicationPresence.h"

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// An empty subclass that checks make's template parameter sets the type of the returned pointer.
class CustomAlert : public QMessageBox
{
};

// Records each activate argument so a test can check whether activation happened and with which
// flag.
class RecordingPresence final : public platform::NullApplicationPresence
{
public:
    void activate(bool ignoringOtherApps) override { activations.push_back(ignoringOtherApps); }
    std::vector<bool> activations;
};

} // namespace

TEST(Alert, ButtonsTextsAndSuppression)
{
    // The final true adds a suppression checkbox; the later call with false has none.
    auto two = Alert::make(QStringLiteral("Quit?"), QStringLiteral("Unsaved work"),
        AlertStyle::critical, QStringLiteral("Quit"), QStringLiteral("Cancel"), true);
    ASSERT_EQ(two->buttons().size(), 2);
    EXPECT_EQ(two->defaultButton()->text(), QStringLiteral("Quit"));
    EXPECT_EQ(two->text(), QStringLiteral("Quit?"));
    EXPECT_EQ(two->informativeText(), QStringLiteral("Unsaved work"));
    EXPECT_EQ(two->icon(), QMessageBox::Critical);
    EXPECT_NE(two->checkBox(), nullptr);

    // std::nullopt for the informative text leaves it empty, and std::nullopt for the second label
    // leaves a single button.
    auto one = Alert::make<CustomAlert>(QStringLiteral("Done"), std::nullopt,
        AlertStyle::informational, QStringLiteral("OK"), std::nullopt, false);
    static_assert(std::is_same_v<decltype(one), std::unique_ptr<CustomAlert>>);
    EXPECT_EQ(one->buttons().size(), 1);
    EXPECT_TRUE(one->informativeText().isEmpty());
    EXPECT_EQ(one->checkBox(), nullptr);
    // make only builds the box; it never shows it.
    EXPECT_FALSE(one->isVisible());
}

TEST(Alert, ResponsesNameTheClickedButton)
{
    auto alert = Alert::make(QStringLiteral("?"), std::nullopt, AlertStyle::warning,
        QStringLiteral("First"), QStringLiteral("Second"), false);
    // Before any click, response returns 0.
    EXPECT_EQ(Alert::response(*alert), 0);
    for (QAbstractButton *b : alert->buttons()) {
        if (b->text() == QStringLiteral("Second"))
            b->click();
    }
    EXPECT_EQ(Alert::response(*alert), Alert::kSecondButtonReturn);
    // The default button is the first one, so clicking it switches the response back to
    // kFirstButtonReturn.
    alert->defaultButton()->click();
    EXPECT_EQ(Alert::response(*alert), Alert::kFirstButtonReturn);
}

TEST(Alert, ReviewRequestRunsItsActionOnlyFromThePrimaryButton)
{
    int runs = 0;
    const Alert::Description d = Alert::reviewRequest([&] { ++runs; });
    EXPECT_EQ(
        d.title, localized(QStringLiteral("review_question"), Lindra::LocalizationTable::common));
    EXPECT_EQ(
        d.message, localized(QStringLiteral("review_hint"), Lindra::LocalizationTable::common));
    EXPECT_EQ(d.primary.label,
        localized(QStringLiteral("action_review"), Lindra::LocalizationTable::common));
    EXPECT_EQ(d.secondary.label,
        localized(QStringLiteral("action_cancel"), Lindra::LocalizationTable::common));
    EXPECT_EQ(d.primary.role, Alert::Description::Button::Role::defaultAction);
    EXPECT_EQ(d.secondary.role, Alert::Description::Button::Role::cancel);

    auto box = Alert::makeMessageBox(d);
    ASSERT_EQ(box->buttons().size(), 2);
    // The escape button is the cancel role; clicking it must not run the action.
    box->escapeButton()->click();
    EXPECT_EQ(runs, 0);
    // The default button runs the action exactly once, and the box is not left visible.
    box->defaultButton()->click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(box->isVisible());
}

TEST(ApplicationActions, SettingsCommandIsSentAndActivationFollowsTheFlag)
{
    CommandRouter router;
    RecordingPresence presence;
    int opened = 0;
    // Sending the command with no handler registered is allowed and does not fail.
    ApplicationActions::openSettingsWindow(router, presence, false);
    EXPECT_TRUE(presence.activations.empty()) << "no handler: nothing fails, nothing activates";

    router.setHandler(
        ApplicationActions::showSettingsWindowCommand(), [&](QObject *) { ++opened; });
    ApplicationActions::openSettingsWindow(router, presence, false);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(presence.activations.empty());
    // Only with the flag true does the presence receive an activate call, with ignoringOtherApps
    // set.
    ApplicationActions::openSettingsWindow(router, presence, true);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(presence.activations, std::vector<bool> {true});
}
