#include "ContactSheet.h"
#include "ControlsFixture.h"

#include "Kestrin/controls/MacListItemBadgeView.h"
#include "Kestrin/controls/MacModalBottomBar.h"
#include "Kestrin/controls/MacModalContentBackground.h"
#include "Kestrin/controls/MacModalTitleBar.h"
#include "Kestrin/controls/MacSettingsListBackground.h"
#include "Kestrin/controls/MacSettingsListHeaderFooterBackground.h"
#include "Kestrin/controls/MacSettingsListItemBackground.h"
#include "Kestrin/controls/MacSettingsListStroke.h"
#include "Kestrin/controls/MonoWidthControlLabel.h"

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
        auto *w = new QWidget(parent);
        w->resize(262, 152);
        const QRect frame(1, 1, 260, 150);
        auto *background = new MacSettingsListBackground(6, w);
        background->setGeometry(frame);
        const char *names[] = {"Display", "Sound", "Pointer", "Shortcuts", "Updates"};
        const char *values[] = {"9", "100", "42", "7", "1000"};
        for (int i = 0; i < 5; ++i) {
            const QRect rowRect(frame.left(), frame.top() + 5 + i * 28, frame.width(), 28);
            auto *row = new MacSettingsListItemBackground(i, selected == i, w);
            row->setGeometry(rowRect.adjusted(5, 0, -5, 0));
            auto *name = new QLabel(QString::fromLatin1(names[i]), w);
            name->setGeometry(rowRect.adjusted(14, 0, -120, 0));
            QPalette p = name->palette();
            p.setColor(QPalette::WindowText,
                selected == i && isActive(ControlEnvironment::of(w).activeState)
                    ? QColor(Qt::white)
                    : ControlEnvironment::of(w).primaryColor());
            name->setPalette(p);
            if (i % 2 == 0) {
                auto *badge = new MacListItemBadgeView(
                    i == 0 ? QStringLiteral("default") : QStringLiteral("new"), selected == i, w);
                badge->resize(badge->sizeHint());
                badge->move(rowRect.left() + 100, rowRect.center().y() - badge->height() / 2);
            }
            auto *label = new MonoWidthControlLabel(
                QString::fromLatin1(values[i]), &width, Qt::AlignRight | Qt::AlignVCenter, w);
            label->move(rowRect.right() - 70, rowRect.top() + 6);
            label->resize(60, 16);
        }
        auto *stroke = new MacSettingsListStroke(6, w);
        stroke->setGeometry(MacSettingsListStroke::geometryFor(frame));
        return w;
    }
};

TEST_F(ListsContactSheet, Render)
{
    kestrintest::ContactSheet lightSheet(QStringLiteral("controls-lists-light.png"), 3);
    kestrintest::ContactSheet darkSheet(QStringLiteral("controls-lists-dark.png"), 3);
    std::vector<std::unique_ptr<SharedWidth>> widths;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        kestrintest::ContactSheet &sheet = scheme == ColorScheme::light ? lightSheet : darkSheet;
        for (const ControlActiveState state :
            {ControlActiveState::key, ControlActiveState::inactive}) {
            QWidget frame;
            ControlEnvironment::setColorScheme(&frame, scheme);
            ControlEnvironment::setActiveState(&frame, state);
            const QString suffix = state == ControlActiveState::key ? QStringLiteral(", active")
                                                                    : QStringLiteral(", inactive");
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
            QWidget *none = list(&frame, std::nullopt, *widths.back());
            none->show();
            add(QStringLiteral("list, nothing selected"), none, none->size());

            auto *badges = new QWidget(&frame);
            int x = 6;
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
                auto *item = new MacModalContentItemBackground(content);
                item->setGeometry(16, 16, 168, 58);
                add(QStringLiteral("item on content"), content, {200, 90});
            }
        }
    }
    for (const auto *sheet : {&lightSheet, &darkSheet}) {
        const QString path = sheet->save();
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
}

} // namespace
