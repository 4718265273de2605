/*
 * Builds the settings list and modal sheet widgets for each colour scheme and active state, and
 * saves them to one contact sheet per scheme. The only assertion is that each saved file loads as
 * an image. list and framedList put together whole lists from backgrounds, rows, badges, value
 * labels, bars and the outline. A fresh frame widget for each scheme and state carries the
 * environment overrides that its children read. Each list's SharedWidth is kept in a vector for
 * the whole test, so it outlives the frames that hold its labels.
 */
#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/MacListHeaderFooterButtonStyle.h"
#include "Kestrin/controls/MacListItemBadgeView.h"
#include "Kestrin/controls/MacModalBottomBar.h"
#include "Kestrin/controls/MacModalContentBackground.h"
#include "Kestrin/controls/MacModalTitleBar.h"
#include "Kestrin/controls/MacSettingsListBackground.h"
#include "Kestrin/controls/MacSettingsListBottomBarWrapper.h"
#include "Kestrin/controls/MacSettingsListHeaderFooterBackground.h"
#include "Kestrin/controls/MacSettingsListItemBackground.h"
#include "Kestrin/controls/MacSettingsListStroke.h"
#include "Kestrin/controls/MacSettingsListTopBarWrapper.h"
#include "Kestrin/controls/MonoWidthControlLabel.h"
#include "Kestrin/controls/StyledButton.h"

#include <QEnterEvent>

#include <QLabel>
#include <QPushButton>

#include <memory>
#include <vector>

using namespace kestrin;

namespace {

class ListsContactSheet : public kestrintest::ControlsTest
{
protected:
    // A settings list as a caller stacks it: background, striped rows with badges and value
    // labels, the outline over it all.
    QWidget *list(QWidget *parent, std::optional<int> selected, SharedWidth &width)
    {
        // The 1 px inset on each side gives the 260x150 list frame a margin in the container.
        auto *w = new QWidget(parent);
        w->resize(262, 152);
        const QRect frame(1, 1, 260, 150);
        auto *background = new MacSettingsListBackground(6, w);
        background->setGeometry(frame);
        const char *names[] = {"Display", "Sound", "Pointer", "Shortcuts", "Updates"};
        const char *values[] = {"9", "100", "42", "7", "1000"};
        for (int i = 0; i < 5; ++i) {
            // Rows are 28 px tall from 5 px below the frame top. Row i starts at 6 + 28i, so row 4
            // spans 118 to 146, inside the frame.
            const QRect rowRect(frame.left(), frame.top() + 5 + i * 28, frame.width(), 28);
            // If selected is nullopt it equals no index, so no row is selected.
            auto *row = new MacSettingsListItemBackground(i, selected == i, w);
            row->setGeometry(rowRect.adjusted(5, 0, -5, 0));
            auto *name = new QLabel(QString::fromLatin1(names[i]), w);
            name->setGeometry(rowRect.adjusted(14, 0, -120, 0));
            QPalette p = name->palette();
            // The text is white only on the selected row while the environment is active.
            // Otherwise it uses the environment's primary colour. This is read once, when the list
            // is built.
            p.setColor(QPalette::WindowText,
                selected == i && isActive(ControlEnvironment::of(w).activeState)
                    ? QColor(Qt::white)
                    : ControlEnvironment::of(w).primaryColor());
            name->setPalette(p);
            // Badges go on rows 0, 2 and 4. Row 0 says "default" and the others say "new". Each
            // badge is centred vertically on its row.
            if (i % 2 == 0) {
                auto *badge = new MacListItemBadgeView(
                    i == 0 ? QStringLiteral("default") : QStringLiteral("new"), selected == i, w);
                badge->resize(badge->sizeHint());
                badge->move(rowRect.left() + 100, rowRect.center().y() - badge->height() / 2);
            }
            // Every value label in one list gets the same SharedWidth pointer.
            auto *label = new MonoWidthControlLabel(
                QString::fromLatin1(values[i]), &width, Qt::AlignRight | Qt::AlignVCenter, w);
            label->move(rowRect.right() - 70, rowRect.top() + 6);
            label->resize(60, 16);
        }
        // Created last, so Qt stacks it above every earlier sibling.
        auto *stroke = new MacSettingsListStroke(6, w);
        stroke->setGeometry(MacSettingsListStroke::geometryFor(frame));
        return w;
    }

    // The same list framed by its title bar and its bar of buttons.
    QWidget *framedList(QWidget *parent, SharedWidth &width)
    {
        auto *w = new QWidget(parent);
        w->resize(262, 222);
        const QRect frame(1, 1, 260, 220);
        auto *background = new MacSettingsListBackground(5, w);
        background->setGeometry(frame);
        const char *names[] = {"Built-in Display", "Studio Display", "Projector"};
        const char *values[] = {"1", "12", "100"};
        for (int i = 0; i < 3; ++i) {
            // Rows of 40 px begin 40 px below the frame top, at 41, 81 and 121, and end at 161.
            // That leaves room above and below for the bars, which are given the whole frame.
            const QRect rowRect(frame.left(), frame.top() + 40 + i * 40, frame.width(), 40);
            // Row 1 is the selected one, matching its white label.
            auto *row = new MacSettingsListItemBackground(i, i == 1, w);
            row->setGeometry(rowRect);
            auto *name = new QLabel(QString::fromLatin1(names[i]), w);
            name->setGeometry(rowRect.adjusted(12, 0, -120, 0));
            QPalette p = name->palette();
            p.setColor(QPalette::WindowText,
                i == 1 && isActive(ControlEnvironment::of(w).activeState)
                    ? QColor(Qt::white)
                    : ControlEnvironment::of(w).primaryColor());
            name->setPalette(p);
            auto *label = new MonoWidthControlLabel(
                QString::fromLatin1(values[i]), &width, Qt::AlignRight | Qt::AlignVCenter, w);
            label->move(rowRect.right() - 60, rowRect.top() + 12);
            label->resize(50, 16);
        }
        auto *edit = new StyledButton(QStringLiteral("Edit"));
        edit->setButtonStyle(std::make_unique<MacListHeaderFooterButtonStyle>(2, 2, 2, 2));
        auto *top = new MacSettingsListTopBarWrapper(QStringLiteral("DISPLAYS"), {edit}, w);
        top->setGeometry(frame);
        // It has an expanding horizontal policy and sits between the minus button and Arrange….
        auto *spacer = new QWidget;
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *bottom = new MacSettingsListBottomBarWrapper(
            {new StyledButton(QString(), Image::systemSymbol(QStringLiteral("plus"))),
                new StyledButton(QString(), Image::systemSymbol(QStringLiteral("minus"))), spacer,
                new StyledButton(QStringLiteral("Arrange…"))},
            w);
        bottom->setGeometry(frame);
        auto *stroke = new MacSettingsListStroke(5, w);
        stroke->setGeometry(MacSettingsListStroke::geometryFor(frame));
        return w;
    }

    // Delivers the enter event straight to the widget, at (2, 2) in each coordinate space, so
    // hover happens with no real pointer.
    static void enter(QWidget &w)
    {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(&w, &e);
    }
};

TEST_F(ListsContactSheet, Render)
{
    kestrintest::ContactSheet lightSheet(QStringLiteral("controls-lists-light.png"), 3);
    kestrintest::ContactSheet darkSheet(QStringLiteral("controls-lists-dark.png"), 3);
    // Declared outside both loops, so every SharedWidth lives until the test ends.
    std::vector<std::unique_ptr<SharedWidth>> widths;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        kestrintest::ContactSheet &sheet = scheme == ColorScheme::light ? lightSheet : darkSheet;
        for (const ControlActiveState state :
            {ControlActiveState::key, ControlActiveState::inactive}) {
            // A new frame for each scheme and state. Its overrides are what the children's
            // environment reports.
            QWidget frame;
            ControlEnvironment::setColorScheme(&frame, scheme);
            ControlEnvironment::setActiveState(&frame, state);
            const QString suffix = state == ControlActiveState::key ? QStringLiteral(", active")
                                                                    : QStringLiteral(", inactive");
            // Grows the frame to fit, then shows and renders the widget. Each sheet only ever
            // receives one scheme, so its file has a single band.
            auto add = [&](const QString &label, QWidget *w, QSize size) {
                w->resize(size);
                frame.resize(
                    std::max(frame.width(), size.width()), std::max(frame.height(), size.height()));
                w->show();
                sheet.add(label + suffix, *w);
            };
            widths.push_back(std::make_unique<SharedWidth>());
            // Shown once so the value labels measure themselves.
            QWidget *l = list(&frame, 1, *widths.back());
            frame.show();
            add(QStringLiteral("list, row 1 selected"), l, l->size());
            widths.push_back(std::make_unique<SharedWidth>());
            // Widgets added to a frame that is already visible stay hidden until shown, so this
            // and later pieces are shown explicitly.
            QWidget *none = list(&frame, std::nullopt, *widths.back());
            none->show();
            add(QStringLiteral("list, nothing selected"), none, none->size());

            widths.push_back(std::make_unique<SharedWidth>());
            QWidget *framed = framedList(&frame, *widths.back());
            framed->show();
            add(QStringLiteral("list with its bars"), framed, framed->size());

            {
                // Bar buttons at rest, under the pointer, pressed under it, and pressed away.
                QList<QWidget *> buttons;
                const char *titles[] = {"Rest", "Hover", "Pressed", "Pressed, away"};
                for (int i = 0; i < 4; ++i)
                    buttons.append(new StyledButton(QString::fromLatin1(titles[i])));
                auto *bar = new MacSettingsListBottomBarWrapper(buttons, &frame);
                bar->resize(280, 34);
                bar->show();
                // Buttons 1 and 2 get the pointer, and buttons 2 and 3 are held down. So button 3
                // is pressed with the pointer away.
                for (int i = 1; i < 3; ++i)
                    enter(*buttons[i]);
                static_cast<StyledButton *>(buttons[2])->setDown(true);
                static_cast<StyledButton *>(buttons[3])->setDown(true);
                add(QStringLiteral("bar buttons"), bar, {280, 34});
            }

            auto *badges = new QWidget(&frame);
            int x = 6;
            // Plates start 4 px left of their badge and are 96 px wide. Badges sit at x = 6 and
            // 106, and the long title starts at 206.
            for (const bool selected : {false, true}) {
                auto *plate = new MacSettingsListItemBackground(0, selected, badges);
                plate->setGeometry(x - 4, 0, 96, 30);
                auto *badge = new MacListItemBadgeView(
                    selected ? QStringLiteral("selected") : QStringLiteral("plain"), selected,
                    badges);
                badge->resize(badge->sizeHint());
                badge->move(x, 7);
                x += 100;
            }
            auto *elided
                = new MacListItemBadgeView(QStringLiteral("much too long a title"), false, badges);
            // The width is fixed at 70, and only the height comes from its size hint.
            elided->setGeometry(x, 7, 70, elided->sizeHint().height());
            add(QStringLiteral("badges: plain, selected, elided"), badges, {280, 30});

            auto *headerFooter = new MacSettingsListHeaderFooterBackground(&frame);
            add(QStringLiteral("header/footer background"), headerFooter, {200, 34});

            add(QStringLiteral("title bar"),
                new MacModalTitleBar(QStringLiteral("Rename Display"),
                    VisualEffectView::BlendingMode::withinWindow, &frame),
                {280, 53});
            add(QStringLiteral("title bar, empty title"),
                new MacModalTitleBar(
                    QString(), VisualEffectView::BlendingMode::withinWindow, &frame),
                {280, 53});
            auto *spacer = new QWidget;
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            add(QStringLiteral("bottom bar"),
                new MacModalBottomBar({spacer, new QPushButton(QStringLiteral("Cancel")),
                                          new QPushButton(QStringLiteral("Rename"))},
                    &frame),
                {280, 53});
            add(QStringLiteral("content background"), new MacModalContentBackground(&frame),
                {200, 90});
            add(QStringLiteral("content item background"),
                new MacModalContentItemBackground(&frame), {200, 90});
            {
                // Items on the content background, as a sheet shows them.
                auto *content = new MacModalContentBackground(&frame);
                content->resize(200, 90);
                // Inset 16 px on each side: 200 − 32 = 168 wide and 90 − 32 = 58 high.
                auto *item = new MacModalContentItemBackground(content);
                item->setGeometry(16, 16, 168, 58);
                add(QStringLiteral("item on content"), content, {200, 90});
            }
        }
    }
    for (const auto *sheet : {&lightSheet, &darkSheet}) {
        // The path is printed if the file does not load.
        const QString path = sheet->save();
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
}

} // namespace
