// The share picker: when it opens, what it offers for which items, and how a choice or a
// dismissal hands the binding back.
#include "Kestrin/sharing/MacSharePicker.h"
#include "Kestrin/sharing/MailComposer.h"

#include "platform/testing/LogCapture.h"
#include "platform/testing/RecordingWorkspace.h"
#include "platform/testing/VirtualTime.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

using kestrin::MacSharePickerViewModifier;
using platform::LogLevel;

namespace {

// Fixture for every picker test. It provides a shown 120 × 40 view to attach to, a log capture
// read through lines(), virtual time whose queued work runs only on runPending(), a workspace that
// records each URL it is asked to open, and the presented flag that the picker's binding reads and
// writes.
struct MacSharePickerTest : ::testing::Test
{
    void SetUp() override
    {
        view.setGeometry(100, 100, 120, 40);
        view.show();
    }

    // Builds a picker on the fixture's view. The binding's getter and setter are lambdas capturing
    // this, so a test sets presented = true before update() to ask for the menu, and a picker
    // clearing the flag shows up in presented. The edge defaults to the bottom.
    MacSharePickerViewModifier *attach(QVariantList items, Qt::Edge edge = Qt::BottomEdge)
    {
        return kestrin::macSharePicker(&view,
            {[this] { return presented; }, [this](bool on) { presented = on; }}, std::move(items),
            edge, time, workspace);
    }

    // Returns object names in menu order, so comparing against a list also checks that copy, email
    // and open come in that order.
    QStringList actionNames(const QMenu *menu) const
    {
        QStringList names;
        for (const QAction *action : menu->actions())
            names << action->objectName();
        return names;
    }

    // Returns the first action whose object name matches, or nullptr when the menu has none.
    QAction *action(const QMenu *menu, const QString &name) const
    {
        for (QAction *a : menu->actions()) {
            if (a->objectName() == name)
                return a;
        }
        return nullptr;
    }

    // Returns messages of every level logged under the MacSharePicker category.
    QStringList lines() const { return log.messages(QStringLiteral("MacSharePicker")); }

    platform::testing::LogCapture log;
    platform::testing::VirtualTime time;
    platform::testing::RecordingWorkspace workspace;
    QWidget view;
    bool presented = false;
};

} // namespace

TEST_F(MacSharePickerTest, CountsEveryEntryAndSharesTheNonEmptyOnesOneTurnLater)
{
    const QUrl url(QStringLiteral("https://lumaro.app/"));
    // Three entries: a string, a null QVariant and a URL. The count logged on presenting includes
    // the null one, but the email body joins only the string and the URL with a newline, under an
    // empty recipient and subject.
    auto *picker = attach({QStringLiteral("Hello"), QVariant(), url});
    picker->update();
    EXPECT_TRUE(lines().isEmpty()); // not presented yet

    presented = true;
    picker->update();
    EXPECT_EQ(lines(), QStringList {QStringLiteral("sharingItems count: '3'")});
    // The count is logged during update(), but the menu exists only after the queued step runs.
    EXPECT_EQ(picker->menu(), nullptr);
    time.runPending();
    QMenu *menu = picker->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(actionNames(menu),
        (QStringList {QStringLiteral("copy"), QStringLiteral("email"), QStringLiteral("open")}));

    // An update while the menu is open opens no second one.
    picker->update();
    time.runPending();
    EXPECT_EQ(picker->menu(), menu);

    // Choosing a service writes false through the binding, drops the menu and opens exactly one
    // URL.
    action(menu, QStringLiteral("email"))->trigger();
    EXPECT_FALSE(presented);
    EXPECT_EQ(picker->menu(), nullptr);
    EXPECT_EQ(workspace.opened,
        QList<QUrl> {kestrin::MailComposer::mailtoUrl(
            QString(), QString(), QStringLiteral("Hello\nhttps://lumaro.app/"))});
    EXPECT_TRUE(lines().contains(QStringLiteral("sharingServicePicker didChoose")));
}

TEST_F(MacSharePickerTest, NothingToShareLogsTheFaultAndKeepsTheBinding)
{
    // An empty list and a list holding only a null, an integer and a null image both count as
    // nothing to share: no menu, one fault logged, and presented left true.
    for (const QVariantList &items :
        {QVariantList {}, QVariantList {QVariant(), QVariant(42), QVariant(QImage())}}) {
        log.clear();
        auto *picker = attach(items);
        presented = true;
        picker->update();
        time.runPending();
        EXPECT_EQ(picker->menu(), nullptr);
        EXPECT_TRUE(presented);
        EXPECT_EQ(log.messages(QStringLiteral("MacSharePicker"), LogLevel::Fault),
            QStringList {QStringLiteral("No items to share.")});
        // Each round's picker is deleted before the next round attaches a new one to the same
        // view.
        delete picker;
    }
}

TEST_F(MacSharePickerTest, CopyFillsTheClipboardAndClearsTheBinding)
{
    QImage first(4, 4, QImage::Format_ARGB32);
    first.fill(Qt::red);
    QImage second(2, 2, QImage::Format_ARGB32);
    second.fill(Qt::blue);
    const QUrl url(QStringLiteral("https://lumaro.app/a"));
    auto *picker = attach({QStringLiteral("one"), first, url, second});
    presented = true;
    picker->update();
    time.runPending();
    ASSERT_NE(picker->menu(), nullptr);
    // Images cannot go into a message.
    EXPECT_EQ(actionNames(picker->menu()),
        (QStringList {QStringLiteral("copy"), QStringLiteral("open")}));

    action(picker->menu(), QStringLiteral("copy"))->trigger();
    EXPECT_FALSE(presented);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("one\nhttps://lumaro.app/a"));
    EXPECT_EQ(data->urls(), QList<QUrl> {url});
    // Only the first image's 4 × 4 size is expected here, so the second, 2 × 2 image is not what
    // lands on the clipboard.
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), first.size());
    EXPECT_TRUE(workspace.opened.isEmpty());
}

TEST_F(MacSharePickerTest, DismissingCountsAsAChoiceAndTrueAgainOpensAnew)
{
    auto *picker = attach({QUrl(QStringLiteral("https://lumaro.app/"))});
    presented = true;
    picker->update();
    time.runPending();
    QMenu *first = picker->menu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(actionNames(first),
        (QStringList {QStringLiteral("copy"), QStringLiteral("email"), QStringLiteral("open")}));
    // Hiding the menu is handled like a choice: the binding goes false and the menu is dropped,
    // but no URL opens.
    first->hide();
    EXPECT_FALSE(presented);
    EXPECT_EQ(picker->menu(), nullptr);
    EXPECT_TRUE(workspace.opened.isEmpty());

    // False: updates leave it closed.
    picker->update();
    time.runPending();
    EXPECT_EQ(picker->menu(), nullptr);

    presented = true;
    picker->update();
    time.runPending();
    ASSERT_NE(picker->menu(), nullptr);
    action(picker->menu(), QStringLiteral("open"))->trigger();
    EXPECT_EQ(workspace.opened, QList<QUrl> {QUrl(QStringLiteral("https://lumaro.app/"))});
    EXPECT_FALSE(presented);
}

// menuPosition places the menu's top-left corner relative to the anchor. With anchor (100, 300)
// and size 80 × 60, the bottom edge keeps (100, 300), the top edge subtracts the height to give y
// 240, and the left edge subtracts the width to give x 20. Left and right both centre vertically
// at 300 − 60 / 2 = 270.
TEST_F(MacSharePickerTest, MenuOpensFromTheViewsBottomLeftCornerTowardsTheEdge)
{
    const QPoint anchor(100, 300);
    const QSize size(80, 60);
    EXPECT_EQ(MacSharePickerViewModifier::menuPosition(anchor, size, Qt::BottomEdge), anchor);
    EXPECT_EQ(
        MacSharePickerViewModifier::menuPosition(anchor, size, Qt::TopEdge), QPoint(100, 240));
    EXPECT_EQ(
        MacSharePickerViewModifier::menuPosition(anchor, size, Qt::LeftEdge), QPoint(20, 270));
    EXPECT_EQ(
        MacSharePickerViewModifier::menuPosition(anchor, size, Qt::RightEdge), QPoint(100, 270));

    auto *picker = attach({QStringLiteral("text")}, Qt::BottomEdge);
    presented = true;
    picker->update();
    time.runPending();
    ASSERT_NE(picker->menu(), nullptr);
    // For the bottom edge, the anchor is the view's bottom-left corner, (0, 40) in view
    // coordinates, mapped to global coordinates.
    EXPECT_EQ(picker->menu()->pos(), view.mapToGlobal(QPoint(0, view.height())));
}
