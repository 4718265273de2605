/*
 * Checks the settings widget that edits a hot-key model. It has four modifier caps labelled with
 * Linux key names, a character menu filled from the model's allowed list, and a description that
 * joins the key text with a localized phrase. While no modifier is on, the panel and caps are
 * dimmed and the menu is disabled. The picker writes to the model only on user actions and follows
 * model changes without writing them back. Saving and reporting stay with the model's 500 ms
 * delay, counted here by the fixture's report counter on a fake clock.
 */
#include "Kestrin/hotkeymodel/SettingsHotKeyPicker.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using kestrin::HotKeyHelperModel;
using kestrin::SettingsHotKeyPicker;
using Cap = SettingsHotKeyPicker::Cap;

namespace {

class SettingsHotKeyPickerTest : public ::testing::Test
{
protected:
    // The counter goes up once for each run of the model's delayed work. It ignores what was
    // reported.
    std::unique_ptr<HotKeyHelperModel> makeModel()
    {
        return std::make_unique<HotKeyHelperModel>(
            defaults, time, [this](hotkey::ModifierFlags, const QString &) { ++reports; });
    }

    platform::testing::VirtualTime time;
    platform::UserDefaults defaults;
    int reports = 0;
};

} // namespace

// With nothing on, the panel and every cap sit at half opacity. The key itself is absent, but the
// description text is not empty, and the label's tooltip repeats it.
TEST_F(SettingsHotKeyPickerTest, NoModifierOn)
{
    auto model = makeModel();
    SettingsHotKeyPicker picker(*model);
    EXPECT_DOUBLE_EQ(picker.panelOpacity(), 0.5);
    for (const Cap cap : {Cap::shift, Cap::control, Cap::option, Cap::command})
        EXPECT_DOUBLE_EQ(picker.capOpacity(cap), 0.5);
    EXPECT_FALSE(picker.characterMenu()->isEnabled());
    EXPECT_FALSE(SettingsHotKeyPicker::displayedHotKey(*model));
    EXPECT_FALSE(picker.descriptionText().isEmpty());
    EXPECT_EQ(picker.descriptionLabel()->toolTip(), picker.descriptionText());
}

// Cap labels follow the model's modifiers: option shows as "Alt" and command as "Super".
TEST_F(SettingsHotKeyPickerTest, CapsShowLinuxNamesAndToggleTheModel)
{
    auto model = makeModel();
    SettingsHotKeyPicker picker(*model);
    const std::pair<Cap, QString> names[] = {{Cap::shift, "Shift"}, {Cap::control, "Ctrl"},
        {Cap::option, "Alt"}, {Cap::command, "Super"}};
    for (const auto &[cap, name] : names)
        EXPECT_EQ(picker.capButton(cap)->text(), name);

    // A click sets the model at once and brings only that cap and the panel to full opacity. The
    // label shows the key text in bold.
    QTest::mouseClick(picker.capButton(Cap::command), Qt::LeftButton);
    EXPECT_TRUE(model->commandKey());
    EXPECT_DOUBLE_EQ(picker.capOpacity(Cap::command), 1.0);
    EXPECT_DOUBLE_EQ(picker.capOpacity(Cap::shift), 0.5);
    EXPECT_DOUBLE_EQ(picker.panelOpacity(), 1.0);
    EXPECT_TRUE(picker.characterMenu()->isEnabled());
    EXPECT_EQ(picker.descriptionText(),
        "Super+M "
            + kestrin::localized(
                "will_turn_the_app_on_or_off", kestrin::Lindra::LocalizationTable::common));
    EXPECT_TRUE(picker.descriptionLabel()->text().contains("<b>Super+M</b>"));
    EXPECT_EQ(reports, 0);
    // The click went through the model's setter, so the one report waits for its 500 ms delay.
    time.advance(0.5);
    EXPECT_EQ(reports, 1); // saved and reported by the model, later

    // A second click turns Command off again, which disables the menu once more.
    QTest::mouseClick(picker.capButton(Cap::command), Qt::LeftButton);
    EXPECT_FALSE(model->commandKey());
    EXPECT_FALSE(picker.characterMenu()->isEnabled());
}

// The 51 menu items are the allowed characters upper-cased, so "A" comes first. The stored "m"
// selects "M", and the tooltip repeats the current text.
TEST_F(SettingsHotKeyPickerTest, MenuOffersTheAllowedCharactersAndWritesTheChoice)
{
    auto model = makeModel();
    model->setShiftKey(true);
    SettingsHotKeyPicker picker(*model);
    QComboBox *menu = picker.characterMenu();
    ASSERT_EQ(menu->count(), 51);
    QStringList shown;
    for (int i = 0; i < menu->count(); ++i)
        shown << menu->itemText(i);
    EXPECT_FALSE(shown.contains("W"));
    EXPECT_FALSE(shown.contains("F11"));
    EXPECT_EQ(shown.first(), "A");
    EXPECT_EQ(menu->currentText(), "M");
    EXPECT_EQ(menu->toolTip(), "M");

    const int f12 = menu->findText("F12");
    // Emitting activated stands in for a user's pick, the only path by which the menu writes into
    // the model.
    emit menu->activated(f12); // as a user's choice
    EXPECT_EQ(model->character(), "F12");
    EXPECT_EQ(picker.descriptionText().left(10), "Shift+F12 ");
    emit menu->activated(menu->findText("A"));
    // The menu shows "A", but the model stores the list entry as written, "a".
    EXPECT_EQ(model->character(), "a"); // shown upper-cased, stored as listed
    time.advance(0.5);
    EXPECT_EQ(defaults.string("hotKeyCharacter"), "a");
}

// A stored "w" has no menu entry, so the menu starts with no selection. Building the picker causes
// no write.
TEST_F(SettingsHotKeyPickerTest, BuildingNeverWritesBack)
{
    defaults.set("hotKeyModifierCommand", true);
    defaults.set("hotKeyCharacter", "w"); // not in the menu
    auto model = makeModel();
    QSignalSpy characterChanges(model.get(), &HotKeyHelperModel::characterChanged);
    SettingsHotKeyPicker picker(*model);
    EXPECT_EQ(picker.characterMenu()->currentIndex(), -1);
    // Model changes that the picker follows do not come back as writes either.
    model->setCharacter("q");
    EXPECT_EQ(picker.characterMenu()->currentText(), "Q");
    model->setCharacter("F11");
    // "q" selects "Q", and "F11" clears the selection again. characterChanged counts only these
    // two model calls, and both fall within one 500 ms wait, giving a single report that saves
    // "F11".
    EXPECT_EQ(picker.characterMenu()->currentIndex(), -1);
    EXPECT_EQ(characterChanges.count(), 2);
    time.advance(1);
    EXPECT_EQ(defaults.string("hotKeyCharacter"), "F11");
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(picker.descriptionText().left(10), "Super+F11 ");
}

// The modifiers are set in a different order, but the text always reads Shift, Ctrl, Alt, Super,
// then the upper-cased character.
TEST_F(SettingsHotKeyPickerTest, DisplayedHotKeyListsShiftControlAltSuper)
{
    auto model = makeModel();
    model->setCommandKey(true);
    model->setShiftKey(true);
    model->setOptionKey(true);
    model->setControlKey(true);
    model->setCharacter("f5");
    EXPECT_EQ(SettingsHotKeyPicker::displayedHotKey(*model), "Shift+Ctrl+Alt+Super+F5");
}

// The settings form gives the picker at most 270 points: the caps and the whole menu fit, so
// the menu's arrow is not cut off.
TEST_F(SettingsHotKeyPickerTest, FitsTheSettingsColumn)
{
    // The widest choice checked here is a modifier plus "F12".
    auto model = makeModel();
    model->setShiftKey(true);
    model->setCharacter("F12");
    SettingsHotKeyPicker picker(*model);
    EXPECT_LE(picker.minimumSizeHint().width(), 270);
    picker.resize(270, picker.sizeHint().height());
    picker.show();
    QApplication::processEvents();
    const QComboBox *menu = picker.characterMenu();
    // The menu gets at least its size hint, and its right edge stays within the 270-point column.
    EXPECT_GE(menu->width(), menu->sizeHint().width());
    EXPECT_LE(menu->mapTo(&picker, QPoint(menu->width(), 0)).x(), 270);
}

// Pictures of the picker for a person to look at, written to the folder named by
// LUMARO_HOTKEY_SCREENSHOT_DIR (skipped without it): the fresh choice, Super+M, Shift+F12.
TEST_F(SettingsHotKeyPickerTest, Screenshots)
{
    // An empty or unset variable skips the test, so normal runs write no files.
    const QString folder = qEnvironmentVariable("LUMARO_HOTKEY_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "LUMARO_HOTKEY_SCREENSHOT_DIR not set";
    auto model = makeModel();
    SettingsHotKeyPicker picker(*model);
    picker.resize(270, picker.sizeHint().height());
    picker.show();
    // Pending events are processed first so the picker follows the model. It is then resized,
    // since its height hint can change with the text.
    const auto shoot = [&](const char *name) {
        QApplication::processEvents();
        picker.resize(270, picker.sizeHint().height());
        EXPECT_TRUE(picker.grab().toImage().save(folder + "/hotkey-picker-" + name + ".png"));
    };
    shoot("default");
    // These changes go straight to the model. Each shot shows the picker following them.
    model->setCommandKey(true);
    shoot("super-m");
    model->setCommandKey(false);
    model->setShiftKey(true);
    model->setCharacter("F12");
    shoot("shift-f12");
}
