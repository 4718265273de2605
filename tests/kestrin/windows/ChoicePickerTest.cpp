// The choice pop-up in a scrolling form: the wheel steps it only when the user gave it the focus,
// and otherwise scrolls the form; keys step it whenever it has the focus.
#include "Kestrin/windows/ChoicePicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

using kestrin::ChoicePicker;

namespace {

// A picker at the top of a form taller than its scroll area, and a field before it in the focus
// chain, which takes the focus when the window is first activated.
struct Form
{
    QScrollArea scroll;
    QWidget *content = new QWidget;
    QLineEdit *field = new QLineEdit(content);
    ChoicePicker *picker = new ChoicePicker(content);
    QWidget elsewhere; // another window

    Form()
    {
        for (const char *text : {"Small", "Regular", "Medium", "Large"})
            picker->addItem(QString::fromLatin1(text));
        auto *column = new QVBoxLayout(content);
        column->addWidget(picker);
        column->addWidget(field);
        column->addSpacing(1000);
        scroll.setWidget(content);
        scroll.setWidgetResizable(true);
        scroll.resize(300, 200);
        scroll.show();
        activate(&scroll);
    }

    static void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
    }

    QScrollBar *bar() const { return scroll.verticalScrollBar(); }

    // As from the window system, so that an event the picker leaves goes on to the scroll area.
    void wheelOverPicker() const
    {
        const QPointF at = QRectF(picker->rect()).center();
        QWheelEvent wheel(at, picker->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(picker, &wheel);
    }

    // A click gives the focus and opens the list, which then closes.
    void clickPicker()
    {
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
        picker->hidePopup();
        // The offscreen platform leaves the closed list the active window.
        activate(&scroll);
    }

    // The focus goes to the list while it is open, and comes back from it when it closes.
    void openAndCloseList()
    {
        picker->showPopup();
        picker->hidePopup();
        activate(&scroll);
    }

    // A click opens the list, where Return picks its last entry.
    void clickAndPick()
    {
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
        QAbstractItemView *list = picker->view();
        list->setCurrentIndex(picker->model()->index(picker->count() - 1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        activate(&scroll);
    }

    void leaveAndReturn()
    {
        activate(&elsewhere);
        activate(&scroll);
    }
};

TEST(ChoicePicker, TheWheelStepsOnlyAPopUpTheUserGaveTheFocus)
{
    using Step = std::function<void(Form &)>;
    const auto focus
        = [](Qt::FocusReason reason) { return [reason](Form &f) { f.picker->setFocus(reason); }; };
    const auto away = [](Form &f) { f.field->setFocus(Qt::TabFocusReason); };
    const Step tab = focus(Qt::TabFocusReason);
    // A stacked page's change hands the focus over with a plain setFocus().
    const Step pageChange = focus(Qt::OtherFocusReason);
    const Step click = &Form::clickPicker;
    const Step list = &Form::openAndCloseList;
    const Step reactivate = &Form::leaveAndReturn;
    const Step pick = &Form::clickAndPick;
    const Step leave = [](Form &f) { Form::activate(&f.elsewhere); };
    const Step activateAgain = [](Form &f) { Form::activate(&f.scroll); };
    const struct
    {
        const char *how;
        std::vector<Step> steps;
        bool wheelSteps;
    } cases[] {
        {"never focused", {}, false},
        {"a click", {click}, true},
        {"Tab", {tab}, true},
        {"Backtab", {focus(Qt::BacktabFocusReason)}, true},
        {"a shortcut", {focus(Qt::ShortcutFocusReason)}, true},
        {"a page change", {pageChange}, false},
        {"the window's first activation", {focus(Qt::ActiveWindowFocusReason)}, false},
        {"Tab, then its list opened and closed", {tab, list}, true},
        {"Tab, then the window left and activated again", {tab, reactivate}, true},
        {"a page change, then the window left and activated again", {pageChange, reactivate},
            false},
        {"a page change, then its list opened and closed", {pageChange, list}, false},
        {"Tab, then away and back by a page change", {tab, away, pageChange}, false},
        {"a click, then away and back by a page change", {click, away, pageChange}, false},
        {"a page change, then a click on it", {pageChange, click}, true},
        {"a click, then a choice from its list", {pick}, true},
        // The program focuses it while another window is active: no focus-in until its window
        // is activated again.
        {"a click, then away, then a page change while inactive",
            {click, away, leave, pageChange, activateAgain}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        Form f;
        for (const Step &step : c.steps)
            step(f);
        ASSERT_EQ(f.picker->hasFocus(), !c.steps.empty());
        f.picker->setCurrentIndex(1);
        f.bar()->setValue(0);
        f.wheelOverPicker();
        if (c.wheelSteps) {
            EXPECT_EQ(f.picker->currentIndex(), 2);
            EXPECT_EQ(f.bar()->value(), 0);
        } else {
            EXPECT_EQ(f.picker->currentIndex(), 1);
            EXPECT_GT(f.bar()->value(), 0) << "the form did not scroll";
        }
    }
}

TEST(ChoicePicker, KeysStepAFocusedPopUpWhoeverFocusedIt)
{
    for (Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::TabFocusReason}) {
        SCOPED_TRACE(int(reason));
        Form f;
        f.picker->setFocus(reason);
        f.picker->setCurrentIndex(1);
        QTest::keyClick(f.picker, Qt::Key_Down);
        EXPECT_EQ(f.picker->currentIndex(), 2);
        QTest::keyClick(f.picker, Qt::Key_Up);
        EXPECT_EQ(f.picker->currentIndex(), 1);
    }
}

} // namespace
