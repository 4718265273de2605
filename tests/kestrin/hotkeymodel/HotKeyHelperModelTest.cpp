/*
 * Checks the hot-key model against an empty settings store and a fake clock. It covers what the
 * model reads from saved values and how each setter publishes its change at once. Saving, logging
 * and reporting happen 500 ms after the last change of that setting. It also covers how a choice
 * is described with modifier symbols and what is kept when the model is destroyed with work
 * pending. The fixture's report callback stamps every report with the fake clock's monotonic time,
 * so tests check when work ran by advancing that clock.
 */
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <gtest/gtest.h>

#include <memory>

using kestrin::HotKeyHelperModel;
using platform::testing::VirtualTime;
namespace modifier = hotkey::modifier;

namespace {

// One call of the model's report callback, with what it passed and when it came.
struct Report
{
    double at;
    hotkey::ModifierFlags flags;
    QString character;
};

class HotKeyHelperModelTest : public ::testing::Test
{
protected:
    // Each call builds a fresh model on the same store and clock, and every model reports into the
    // same list.
    std::unique_ptr<HotKeyHelperModel> makeModel()
    {
        return std::make_unique<HotKeyHelperModel>(
            defaults, time, [this](hotkey::ModifierFlags flags, const QString &character) {
                // The clock is read when the callback runs, so the stamp shows when the delayed
                // work ran, not when the setter was called.
                reports.push_back({time.monotonic(), flags, character});
            });
    }

    VirtualTime time;
    platform::UserDefaults defaults;
    std::vector<Report> reports;
};

} // namespace

TEST_F(HotKeyHelperModelTest, FreshStore)
{
    auto model = makeModel();
    EXPECT_EQ(model->modifierFlags(), 0u);
    EXPECT_EQ(model->character(), "m");
    EXPECT_FALSE(model->hotKeyDescription());
    time.advance(5);
    EXPECT_TRUE(reports.empty()); // nothing is reported while being built
}

// Only true Boolean values turn a modifier on: the integer 1 and the string "true" leave Control
// and Option off. A stored character that is not a string, such as 7, falls back to "m".
TEST_F(HotKeyHelperModelTest, ReadsTheSavedChoiceAndFallsBackOnOtherKinds)
{
    defaults.set("hotKeyModifierShift", true);
    defaults.set("hotKeyModifierControl", 1); // not a Boolean
    defaults.set("hotKeyModifierOption", "true");
    defaults.set("hotKeyModifierCommand", true);
    defaults.set("hotKeyCharacter", "w"); // not offered by the picker, used as stored
    auto model = makeModel();
    EXPECT_EQ(model->modifierFlags(), modifier::kShift | modifier::kCommand);
    EXPECT_EQ(model->character(), "w");

    defaults.set("hotKeyCharacter", 7);
    EXPECT_EQ(makeModel()->character(), "m");
}

// Command goes on at 0 and back off at 0.3, which restarts the 500 ms wait. At 0.799 nothing is
// saved yet, and the single run comes at 0.8 with flags 0, saving false. The will-change signal
// fires at once, on the setter call.
TEST_F(HotKeyHelperModelTest, PublishesAtOnceAndSavesAndReports500msAfterTheLastChange)
{
    auto model = makeModel();
    int willChange = 0;
    QObject::connect(model.get(), &HotKeyHelperModel::objectWillChange, [&] { ++willChange; });
    platform::testing::LogCapture logs;

    model->setCommandKey(true);
    EXPECT_TRUE(model->commandKey());
    EXPECT_EQ(willChange, 1);
    time.advance(0.3);
    model->setCommandKey(false); // toggled back within 500 ms: one run
    time.advance(0.499);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(defaults.contains("hotKeyModifierCommand"));
    time.advance(0.001);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_DOUBLE_EQ(reports[0].at, 0.8);
    EXPECT_EQ(reports[0].flags, 0u);
    EXPECT_EQ(defaults.boolean("hotKeyModifierCommand"), false);
    EXPECT_EQ(logs.messages("HotKeyHelperModel", platform::LogLevel::Debug),
        QStringList {"didSet commandKey 'false'"});
}

// Shift and the character each wait on their own timer. Shift's run at 0.5 already sees "F5"
// because the whole choice is read when the work runs. The character's run follows at 0.8, and the
// log lines come in run order.
TEST_F(HotKeyHelperModelTest, IndependentQueuersReportTheWholeCurrentChoice)
{
    auto model = makeModel();
    platform::testing::LogCapture logs;
    model->setShiftKey(true);
    time.advance(0.3);
    model->setCharacter("F5");
    time.advance(0.2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_DOUBLE_EQ(reports[0].at, 0.5);
    EXPECT_EQ(reports[0].flags, modifier::kShift);
    EXPECT_EQ(reports[0].character, "F5"); // read when the work runs
    time.advance(0.3);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_DOUBLE_EQ(reports[1].at, 0.8);
    EXPECT_EQ(reports[1].flags, modifier::kShift);
    EXPECT_EQ(defaults.string("hotKeyCharacter"), "F5");
    EXPECT_EQ(defaults.boolean("hotKeyModifierShift"), true);
    EXPECT_EQ(logs.messages("HotKeyHelperModel"),
        (QStringList {"didSet shiftKey 'true'", "didSet character 'F5'"}));
}

// Four setters called at the same instant give four runs at 0.5. The last of them reports all four
// flags.
TEST_F(HotKeyHelperModelTest, EachSetterSavesUnderItsKey)
{
    auto model = makeModel();
    platform::testing::LogCapture logs;
    model->setShiftKey(true);
    model->setControlKey(true);
    model->setOptionKey(true);
    model->setCommandKey(true);
    time.advance(0.5);
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.back().flags,
        modifier::kShift | modifier::kControl | modifier::kOption | modifier::kCommand);
    for (const char *key : {"hotKeyModifierShift", "hotKeyModifierControl", "hotKeyModifierOption",
             "hotKeyModifierCommand"})
        EXPECT_EQ(defaults.boolean(key), true) << key;
    EXPECT_EQ(logs.messages("HotKeyHelperModel"),
        (QStringList {"didSet shiftKey 'true'", "didSet controlKey 'true'",
            "didSet optionKey 'true'", "didSet commandKey 'true'"}));
}

// The setter does not compare with the old value, so storing the default "m" again still saves and
// reports.
TEST_F(HotKeyHelperModelTest, SettingTheSameValueStillSavesAndReports)
{
    auto model = makeModel();
    model->setCharacter("m");
    time.advance(0.5);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(defaults.string("hotKeyCharacter"), "m");
}

// Descriptions are current right after the setters, with no wait. Control comes before Option and
// Shift before Command, and the character is upper-cased: "f5" becomes "F5".
TEST_F(HotKeyHelperModelTest, Descriptions)
{
    auto model = makeModel();
    model->setControlKey(true);
    model->setOptionKey(true);
    model->setCharacter("f5");
    EXPECT_EQ(model->hotKeyDescription(), QString::fromUtf8("⌃⌥F5"));
    model->setControlKey(false);
    model->setOptionKey(false);
    model->setShiftKey(true);
    model->setCharacter("/");
    EXPECT_EQ(model->hotKeyDescription(), QString::fromUtf8("⇧/"));
    model->setCommandKey(true);
    model->setCharacter("m");
    EXPECT_EQ(model->hotKeyDescription(), QString::fromUtf8("⇧⌘M"));
}

// "w" and "F11" are not offered in this list, even though the model uses them as stored.
TEST_F(HotKeyHelperModelTest, AllowedCharacters)
{
    const QStringList &list = HotKeyHelperModel::allowedCharacter();
    EXPECT_EQ(list.size(), 51);
    EXPECT_FALSE(list.contains("w"));
    EXPECT_FALSE(list.contains("F11"));
    EXPECT_EQ(list.indexOf("x"), 22);
    EXPECT_EQ(list.indexOf("0"), 34);
    EXPECT_EQ(list.at(36), "\\");
    EXPECT_EQ(list.last(), "F12");
}

// Destroying the model saves the pending option and character at once. No report follows, even
// after a second passes.
TEST_F(HotKeyHelperModelTest, PendingChangeIsSavedWhenTheModelGoesAway)
{
    auto model = makeModel();
    model->setOptionKey(true);
    model->setCharacter("k");
    model.reset();
    EXPECT_EQ(defaults.boolean("hotKeyModifierOption"), true);
    EXPECT_EQ(defaults.string("hotKeyCharacter"), "k");
    time.advance(1);
    EXPECT_TRUE(reports.empty()); // the owner is gone: nothing to report to
}
