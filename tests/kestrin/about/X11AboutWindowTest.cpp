/*
 * Renders a full about view on a real X server and checks the pixels the server shows: header,
 * buttons, the footer under hover and the acknowledgements sheet. Animations run on a virtual
 * clock, stepped by hand before each grab, followed by a short real wait so repaints arrive.
 * grabAndKeep reads a window's image from its screen and saves a copy when an environment variable
 * names a folder; distinctColours counts colours on a coarse grid to tell painted areas from a
 * flat fill.
 */
#include "Kestrin/about/AboutFooter.h"
#include "Kestrin/about/AboutView.h"
#include "Kestrin/about/Acknowledgements.h"
#include "Kestrin/about/AcknowledgementsSheet.h"
#include "Kestrin/foundation/Lindra.h"

#include "platform/Animation.h"
#include "platform/testing/VirtualTime.h"

#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString common(const char *key)
{
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::common);
}

// What the X server shows of a window, saved when LUMARO_SCREENSHOT_DIR names a folder.
QImage grabAndKeep(QWidget *window, const char *name)
{
    // Pending paint events are processed first, so the grab shows the latest frame.
    QCoreApplication::processEvents();
    const QImage image = window->screen()->grabWindow(window->winId()).toImage();
    // With the variable unset or empty, nothing is saved.
    const QByteArray dir = qgetenv("LUMARO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        // mkpath also creates missing parent folders.
        QDir().mkpath(QString::fromLocal8Bit(dir));
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
    }
    return image;
}

int distinctColours(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    // Every second pixel in each direction is sampled, a quarter of the area; both edges are
    // inclusive.
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

TEST(X11AboutWindow, ShowsHeaderButtonsAndFooter)
{
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    platform::BundleInfo bundle;
    bundle.copyright = QStringLiteral("Copyright © 2026 Lumaro. All rights reserved.");
    kestrin::AboutView view(std::nullopt, std::nullopt, QStringLiteral("Lumaro"),
        QStringLiteral("1.0.0"), QStringLiteral("1"), std::nullopt,
        kestrin::AboutView::ButtonConfig(common("action_review"), QStringLiteral("star.fill"), {}),
        std::vector<kestrin::AboutView::ButtonConfig> {
            {common("legal_and_privacy"), QStringLiteral("star.fill"), {}}},
        kestrin::AboutView::AcknowledgementsConfig {common("acknowledgements"),
            kestrin::bundledAcknowledgements().value_or(QString()), common("ok")},
        animator, nullptr, bundle, kestrin::ViewEnvironment {});
    view.setWindowTitle(QStringLiteral(" "));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Let the icon finish turning to its front.
    for (int i = 0; i < 80; ++i)
        time.advance(1.0 / 60);
    // Eighty steps of 1/60 s move the virtual clock about 1.33 s; the real wait then lets the
    // repaints reach the server.
    QTest::qWait(50);

    const QImage shot = grabAndKeep(&view, "about.png");
    // The grab is in device pixels, so the expected width is the view's width times the device
    // pixel ratio.
    ASSERT_EQ(shot.width(), qRound(kestrin::AboutView::kWidth * view.devicePixelRatioF()));
    // The header carries the icon and its pattern; the lower block the buttons and footer.
    EXPECT_GT(distinctColours(shot, QRect(0, 0, shot.width(), 270)), 40);
    // The last content button is the legal one, since the acknowledgements button comes first.
    const QPushButton *legal = view.contentButtons().back();
    const QRect buttonArea(legal->mapTo(&view, QPoint(0, 0)), legal->size());
    // More than four colours in the button shows that text and face were drawn, not just fill.
    EXPECT_GT(distinctColours(shot, buttonArea), 4);

    // Under the pointer the footer turns to the maker's logo.
    view.footer()->hoverChanged(true);
    // Twenty frames, about a third of a second, let the footer's hover animation run.
    for (int i = 0; i < 20; ++i)
        time.advance(1.0 / 60);
    const QImage hovered = grabAndKeep(&view, "about-footer-hovered.png");
    const QRect footerArea(view.footer()->mapTo(&view, QPoint(0, 0)), view.footer()->size());
    // The footer region must look different once hovered.
    EXPECT_NE(hovered.copy(footerArea), shot.copy(footerArea));
    view.footer()->hoverChanged(false);

    // The first content button opens the acknowledgements sheet, which is grabbed once exposed.
    view.contentButtons().front()->click();
    kestrin::AcknowledgementsSheet *sheet = view.acknowledgementsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::qWait(50);
    grabAndKeep(sheet, "about-acknowledgements.png");
    // Return closes the sheet and turns the view's flag off.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_FALSE(view.showAcknowledgements());
}
