// The rename sheet driven by keys and clicks: what it shows, when it calls back, and that one
// Return renames once although both the field and the default button see it.
#include "ControlsFixture.h"

#include "Kestrin/controls/MacRenameSheet.h"
#include "Kestrin/foundation/AppStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

using namespace kestrin;

namespace {

// Each test starts from a shown, exposed sheet titled Rename layout for the name Desk, with focus
// in the field and every name given to the callback appended to calls in order.
class RenameSheet : public kestrintest::ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        sheet = std::make_unique<MacRenameSheet>(QStringLiteral("Rename layout"),
            QStringLiteral("Desk"), QStringLiteral("Layout name"),
            [this](const QString &name) { calls.push_back(name); });
        sheet->show();
        // Waits for the window to be exposed before activating and focusing it, so the key clicks
        // in the tests reach a visible, focused field.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        sheet->activateWindow();
        sheet->textField()->setFocus();
    }
    // Clears the field first, because it starts out holding the current name Desk and keyClicks
    // only appends.
    void type(const QString &text)
    {
        sheet->textField()->clear();
        QTest::keyClicks(sheet->textField(), text);
    }

    std::unique_ptr<MacRenameSheet> sheet;
    // Tests compare the whole vector to prove that a rename happened exactly once, or in a given
    // order.
    std::vector<QString> calls;
};

TEST_F(RenameSheet, ShowsTheNameTwiceTheTitleInTitle3AndLocalisedButtons)
{
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Rename layout"));
    EXPECT_EQ(sheet->currentNameLabel()->text(), QStringLiteral("Desk"));
    EXPECT_EQ(sheet->textField()->text(), QStringLiteral("Desk"));
    EXPECT_EQ(sheet->textField()->placeholderText(), QStringLiteral("Layout name"));
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename"));
    EXPECT_TRUE(sheet->renameButton()->isDefault());
    // The fixed width of 340 is also what the long-text test reads as MacRenameSheet::kWidth.
    EXPECT_EQ(sheet->width(), 340);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    const double body = AppStyle::baseFont(AppStyle::BaseFont::body).pointSizeF();
    // Title3 is pinned at 15/13 of the body size, and the title label must use exactly that size
    // at DemiBold weight.
    EXPECT_DOUBLE_EQ(AppStyle::baseFont(AppStyle::BaseFont::title3).pointSizeF(), body * 15 / 13);
    EXPECT_EQ(sheet->titleLabel()->font().pointSizeF(), body * 15 / 13);
    EXPECT_EQ(sheet->titleLabel()->font().weight(), QFont::DemiBold);
    // Secondary: the text colour at half opacity in the light scheme.
    EXPECT_EQ(sheet->currentNameLabel()->palette().color(QPalette::WindowText),
        ViewEnvironment::secondaryColor(ColorScheme::light));
}

TEST_F(RenameSheet, ReturnInTheFieldRenamesOnceAndCloses)
{
    type(QStringLiteral("Studio"));
    // Both the field and the default Rename button see this Return, yet calls must hold a single
    // name.
    QTest::keyClick(sheet->textField(), Qt::Key_Return);
    EXPECT_EQ(calls, std::vector<QString> {QStringLiteral("Studio")});
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // Whatever reaches it afterwards, it has renamed.
    sheet->rename();
    sheet->renameButton()->click();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(RenameSheet, AnEmptyReturnDoesNotCountSoTheNextNameRenamesExactlyOnce)
{
    // An empty field must neither rename nor close, and refused presses leave nothing pending: the
    // later Return with Office calls back once, not again for the earlier tries.
    type(QString());
    QTest::keyClick(sheet->textField(), Qt::Key_Return);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sheet->isVisible());
    sheet->renameButton()->click();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sheet->isVisible());

    // keyClicks appends to the still-empty field, so the text is exactly Office.
    QTest::keyClicks(sheet->textField(), QStringLiteral("Office"));
    QTest::keyClick(sheet->textField(), Qt::Key_Return);
    EXPECT_EQ(calls, std::vector<QString> {QStringLiteral("Office")});
}

TEST_F(RenameSheet, SpacesAreKeptAndOnlyAnEmptyFieldIsRefused)
{
    // Leading and trailing spaces reach the callback unchanged, and a field holding one space
    // still renames; only an empty string is refused.
    type(QStringLiteral("  Wide  "));
    sheet->renameButton()->click();
    EXPECT_EQ(calls, std::vector<QString> {QStringLiteral("  Wide  ")});

    // This sheet is never shown: rename() is called directly on a hidden sheet and still reaches
    // the callback.
    MacRenameSheet spaces(QStringLiteral("T"), QStringLiteral("x"), QString(),
        [this](const QString &name) { calls.push_back(name); });
    spaces.textField()->setText(QStringLiteral(" "));
    spaces.rename();
    EXPECT_EQ(calls.back(), QStringLiteral(" "));
}

TEST_F(RenameSheet, EscapeAndCancelCallNothing)
{
    type(QStringLiteral("Changed"));
    // Escape closes the sheet with Rejected, and calls stays empty even though the field was
    // edited.
    QTest::keyClick(sheet->textField(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);

    MacRenameSheet other(QStringLiteral("T"), QStringLiteral("x"), QString(),
        [this](const QString &name) { calls.push_back(name); });
    other.show();
    other.textField()->setText(QStringLiteral("y"));
    other.cancelButton()->click();
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(calls.empty());
}

// A rename that hides the sheet does not stop it for good: each new showing renames once more, by
// Return or by the button, giving three names in order.
TEST_F(RenameSheet, ShownAgainItRenamesAgain)
{
    type(QStringLiteral("Studio"));
    QTest::keyClick(sheet->textField(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());

    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    sheet->textField()->setFocus();
    type(QStringLiteral("Office"));
    QTest::keyClick(sheet->textField(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());

    // This time the button is clicked without waiting for exposure, and the click still renames.
    sheet->show();
    type(QStringLiteral("Hall"));
    sheet->renameButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(calls,
        (std::vector<QString> {
            QStringLiteral("Studio"), QStringLiteral("Office"), QStringLiteral("Hall")}));
}

TEST_F(RenameSheet, UnbrokenLongTextsWrapInsideTheWidthWithTheFieldCentred)
{
    // 62 W's with no break point, used as the title, as the name, or as both.
    const QString unbroken(62, QLatin1Char('W'));
    const struct
    {
        QString title, name;
    } cases[] = {{unbroken, QStringLiteral("Desk")}, {QStringLiteral("Rename"), unbroken},
        {unbroken, unbroken}};
    for (const auto &c : cases) {
        MacRenameSheet long_(c.title, c.name, QString(), [](const QString &) {});
        long_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&long_));
        EXPECT_EQ(long_.width(), MacRenameSheet::kWidth);
        const QRect field = long_.textField()->geometry();
        EXPECT_EQ(field.left(), MacRenameSheet::kPadding);
        // QRect::right() is left + width − 1, so left + right = kWidth − 1 holds only when the
        // space on the field's left equals the space on its right; with left = kPadding the field
        // is kWidth − 2 × kPadding wide.
        EXPECT_EQ(field.left() + field.right(), MacRenameSheet::kWidth - 1);
        for (QLabel *label : {long_.titleLabel(), long_.currentNameLabel()}) {
            EXPECT_LE(label->geometry().right(), MacRenameSheet::kWidth - MacRenameSheet::kPadding);
            EXPECT_GE(label->geometry().left(), MacRenameSheet::kPadding);
            // The wrapped lines fit the label's height, and nothing overlaps the field.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_LT(label->geometry().bottom(), field.top());
        }
        // Everything fits the sheet: the buttons are inside it.
        EXPECT_LE(long_.renameButton()->geometry().bottom(), long_.height() - 1);
    }
    // The long title takes more lines than a short one.
    MacRenameSheet longTitle(unbroken, QStringLiteral("x"), QString(), [](const QString &) {});
    // longTitle is never shown; heightForWidth at a fixed 304 compares the wrapped height of 62
    // W's with the fixture's short title.
    EXPECT_GT(
        longTitle.titleLabel()->heightForWidth(304), sheet->titleLabel()->heightForWidth(304));
}

} // namespace
