/*
 * Checks the menu actions CommandGroupItem builds: about items that run a callback, an about item
 * that sends a method name to the focused widget chain, feedback items that open a mailto link
 * through a workspace, and a review item. Texts are compared with strings from the common
 * localization table through the common helper, and mail links are taken apart with queryValue.
 * FirstResponder is a window whose slot counts calls, so a call by name becomes visible; because
 * it declares Q_OBJECT inside this source file, the moc output is included at the end.
 */
#include "Kestrin/about/CommandGroupItem.h"

#include "Kestrin/foundation/Lindra.h"

#include "platform/BuildInfo.h"
#include "platform/testing/RecordingWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QUrlQuery>
#include <QWidget>

#include <gtest/gtest.h>

using kestrin::CommandGroupItem;

namespace {

QString common(const char *key)
{
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::common);
}

// FullyDecoded turns percent escapes back into characters, so subject and body compare with plain
// strings.
QString queryValue(const QUrl &url, const char *name)
{
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// Window at the top of the focus chain that answers orderFrontAboutPanel by counting.
class FirstResponder : public QWidget
{
    Q_OBJECT
public:
    int shown = 0;
public slots:
    // Declared as a slot so it is listed in the meta-object and can be found by its name.
    void orderFrontAboutPanel() { ++shown; }
};

} // namespace

TEST(CommandGroupItem, AboutItemsReadAboutAndTheName)
{
    QObject owner;
    int runs = 0;
    QAction *about = CommandGroupItem::button(
        QStringLiteral("Lumaro"), [&] { ++runs; }, &owner);
    // The text is the localized "about" word, a space and the name; no shortcut is set.
    EXPECT_EQ(about->text(), common("about") + QStringLiteral(" Lumaro"));
    EXPECT_TRUE(about->shortcut().isEmpty());
    about->trigger();
    EXPECT_EQ(runs, 1);

    // A name with "&" is shown as written, not as a mnemonic.
    QAction *amp = CommandGroupItem::button(QStringLiteral("Me & You"), {}, &owner);
    // The ampersand is doubled so the menu shows it instead of taking it as a mnemonic.
    EXPECT_EQ(amp->text(), common("about") + QStringLiteral(" Me && You"));
    // With an empty action, triggering must do nothing and not crash.
    amp->trigger(); // no action: nothing happens
}

TEST(CommandGroupItem, AboutButtonReachesTheFocusedChain)
{
    FirstResponder window;
    auto *child = new QWidget(&window);
    window.show();
    // Focus on a child inside the active window makes the chain start at the child and reach the
    // window that has the slot.
    child->setFocusPolicy(Qt::StrongFocus);
    child->setFocus();
    QApplication::setActiveWindow(&window);

    QObject owner;
    QAction *about = CommandGroupItem::aboutButton(
        QStringLiteral("Lumaro"), QByteArrayLiteral("orderFrontAboutPanel"), &owner);
    EXPECT_EQ(about->text(), common("about") + QStringLiteral(" Lumaro"));
    about->trigger();
    EXPECT_EQ(window.shown, 1);

    // Nobody answers an unknown method; nothing breaks.
    CommandGroupItem::aboutButton(
        QStringLiteral("Lumaro"), QByteArrayLiteral("noSuchMethod"), &owner)
        ->trigger();
    // An unknown method name reaches nobody, so the count stays at one.
    EXPECT_EQ(window.shown, 1);
}

TEST(CommandGroupItem, FeedbackItemsOpenAMailToSupport)
{
    struct Case
    {
        const char *key;
        bool footer;
        // Both feedback builders share this signature, so one table drives them.
        QAction *(*build)(const QString &, bool, platform::Workspace &, QObject *);
    };
    const Case cases[] = {
        {"request_feature", false, &CommandGroupItem::requestFeatureButton},
        {"report_problem", true, &CommandGroupItem::reportProblemButton},
    };
    for (const Case &c : cases) {
        QObject owner;
        platform::testing::RecordingWorkspace workspace;
        QAction *item = c.build(QStringLiteral("Lumaro"), c.footer, workspace, &owner);
        EXPECT_EQ(item->text(), common(c.key)) << c.key;
        EXPECT_FALSE(item->icon().isNull()) << c.key;
        EXPECT_TRUE(item->shortcut().isEmpty());

        item->trigger();
        ASSERT_EQ(workspace.opened.size(), 1) << c.key;
        const QUrl &url = workspace.opened.front();
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_EQ(url.path(), QString::fromUtf8(platform::buildinfo::kSupportEmail));
        // The subject is the name, an arrow and the localized item text.
        EXPECT_EQ(queryValue(url, "subject"), QStringLiteral("Lumaro \u2192 ") + common(c.key));
        const QString body = queryValue(url, "body");
        // With the footer the body starts with a line break and a separator line; without it the
        // body is empty.
        EXPECT_EQ(body.startsWith(u"\r\n\u2014\r\nI am using "), c.footer) << c.key;
        EXPECT_EQ(body.isEmpty(), !c.footer) << c.key;
    }
}

TEST(CommandGroupItem, WriteReviewRunsItsAction)
{
    QObject owner;
    int runs = 0;
    QAction *review = CommandGroupItem::writeReviewButton([&] { ++runs; }, &owner);
    EXPECT_EQ(review->text(), common("write_review"));
    EXPECT_FALSE(review->icon().isNull());
    review->trigger();
    EXPECT_EQ(runs, 1);
}

#include "CommandGroupItemTest.moc"
