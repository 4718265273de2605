#include "platform/qt/QtStatusItem.h"
#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using platform::QtStatusItem;

namespace {

// A trayer panel drawn in one flat colour.
std::unique_ptr<testsupport::ScopedProcess> flatTray(const char *tint)
{
    return testsupport::startTrayHost(
        {QStringLiteral("--transparent"), QStringLiteral("true"), QStringLiteral("--alpha"),
            QStringLiteral("0"), QStringLiteral("--tint"), QString::fromLatin1(tint)});
}

QIcon glyph()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

int panelGrey(const QtStatusItem &item)
{
    const auto background = item.panel().background;
    return background ? qGray(background->rgb()) : -1;
}

// Sets the tray manager's _NET_SYSTEM_TRAY_COLORS foreground, as a desktop's panel does.
void setTrayForeground(quint16 red, quint16 green, quint16 blue)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    auto intern = [c](const char *name) {
        auto *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    const xcb_atom_t selection = intern("_NET_SYSTEM_TRAY_S0");
    auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    ASSERT_TRUE(owner && owner->owner);
    const quint32 colours[12] {red, green, blue, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner->owner, intern("_NET_SYSTEM_TRAY_COLORS"),
        XCB_ATOM_CARDINAL, 32, 12, colours);
    xcb_flush(c);
    std::free(owner);
}

// The panel our icon sits in is read when the icon is embedded, and again when another panel
// takes over while the program runs; the tray manager's own foreground is followed as it is set.
TEST(X11TrayPanel, ReadsTheLightOrDarkPanelAroundTheIconAndFollowsChanges)
{
    auto tray = flatTray("0xeeeeee");
    ASSERT_TRUE(tray) << "trayer did not start";
    QtStatusItem item;
    int changes = 0;
    QObject::connect(&item, &platform::StatusItem::panelChanged, [&] { ++changes; });
    item.setIcon(glyph());
    item.setVisible(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return panelGrey(item) >= 0; }, 5000));
    EXPECT_FALSE(item.panel().hostDrawsIcon);
    EXPECT_GT(panelGrey(item), 200);
    EXPECT_FALSE(item.panel().foreground);

    setTrayForeground(0x1111, 0x2222, 0x3333);
    ASSERT_TRUE(testsupport::waitUntil([&] { return item.panel().foreground.has_value(); }));
    EXPECT_EQ(item.panel().foreground->rgb(), QColor(0x11, 0x22, 0x33).rgb());

    tray.reset();
    tray = flatTray("0x202020");
    ASSERT_TRUE(tray) << "trayer did not start again";
    const int before = changes;
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return panelGrey(item) >= 0 && panelGrey(item) < 64; }, 5000))
        << "grey " << panelGrey(item);
    EXPECT_GT(changes, before);
    // The new tray manager has set no colours.
    EXPECT_FALSE(item.panel().foreground);
}

} // namespace
