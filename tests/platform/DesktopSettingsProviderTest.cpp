/*
 * Tests how DesktopSettingsProvider turns desktop preferences into UserDefaults keys from several
 * kinds of source: fake in-process sources, the desktop portal's Settings interface on the session
 * bus, GNOME's gsettings, KDE's kdeglobals file and an XSETTINGS manager on the X server. apply()
 * maps one DesktopSettings value onto the keys and removes the keys it has no value for. The
 * provider combines its sources in order, earlier ones winning, and applies again when a source
 * reports a change. XSettingsBlob builds the binary property that XSettings::parse reads.
 * FakePortal and FakeSettingsManager publish settings over D-Bus and X. Tests set
 * XDG_CURRENT_DESKTOP to the desktop they imitate, or empty.
 */
#include "platform/desktop/DesktopSettingsProvider.h"
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "platform/x11/XSettings.h"
#include "tests/support/XTestInput.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

using platform::DesktopSettings;
using platform::DesktopSettingsProvider;

namespace {

// A source whose answer the test edits directly; calling the stored handler stands in for a change
// notification.
class FakeSource final : public DesktopSettingsProvider::Source
{
public:
    explicit FakeSource(DesktopSettings s) : settings(std::move(s)) { }
    DesktopSettings read() override { return settings; }
    void setChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }
    DesktopSettings settings;
    std::function<void()> changed;
};

TEST(DesktopSettingsProvider, FillsTheGlobalKeysAsReadersExpect)
{
    platform::UserDefaults defaults;
    DesktopSettings s;
    s.prefersDark = true;
    s.accentColor = QColor(0x35, 0x84, 0xe4);
    s.eventSounds = false;
    s.increasedContrast = true;
    s.reduceMotion = false;
    // The accent 0x35, 0x84, 0xe4 becomes the name #3584e4, with AppleAccentColor set to 0 beside
    // it.
    DesktopSettingsProvider::apply(defaults, s);
    EXPECT_EQ(defaults.globalObject("AppleInterfaceStyle"), QVariant(QStringLiteral("Dark")));
    EXPECT_EQ(defaults.integer("AppleAccentColor"), 0);
    EXPECT_EQ(defaults.string(DesktopSettingsProvider::kDesktopAccentColorKey), "#3584e4");
    EXPECT_EQ(defaults.boolean("com.apple.sound.uiaudio.enabled"), false);
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kIncreaseContrastKey), true);
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kReduceMotionKey), false);

    // Light is the absence of the style; whatever the desktop does not say stays absent.
    DesktopSettings light;
    light.prefersDark = false;
    // Applying again replaces the first value: keys the new value has no answer for are removed,
    // including the accent, sound, contrast and motion keys set above.
    DesktopSettingsProvider::apply(defaults, light);
    for (const char *key : {"AppleInterfaceStyle", "AppleAccentColor",
             "com.apple.sound.uiaudio.enabled", DesktopSettingsProvider::kDesktopAccentColorKey,
             DesktopSettingsProvider::kIncreaseContrastKey,
             DesktopSettingsProvider::kReduceMotionKey})
        EXPECT_FALSE(defaults.contains(QString::fromLatin1(key))) << key;
}

TEST(DesktopSettingsProvider, EarlierSourcesWinAndChangesAreFollowed)
{
    platform::UserDefaults defaults;
    DesktopSettings portal;
    portal.prefersDark = false;
    DesktopSettings desktop;
    desktop.prefersDark = true;
    desktop.reduceMotion = true;
    auto first = std::make_unique<FakeSource>(portal);
    auto second = std::make_unique<FakeSource>(desktop);
    FakeSource *portalSource = first.get();
    std::vector<std::unique_ptr<DesktopSettingsProvider::Source>> sources;
    sources.push_back(std::move(first));
    sources.push_back(std::move(second));

    QStringList changedKeys;
    QObject::connect(&defaults, &platform::UserDefaults::valueChanged,
        [&](const QString &key) { changedKeys << key; });
    // The first source says light, so no style key is written although the second says dark; the
    // first says nothing about motion, so the second fills that key. Only keys whose value changes
    // are announced, hence the single entry.
    DesktopSettingsProvider provider(defaults, std::move(sources));
    EXPECT_FALSE(defaults.contains("AppleInterfaceStyle"));
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kReduceMotionKey), true);
    EXPECT_EQ(changedKeys, QStringList({DesktopSettingsProvider::kReduceMotionKey}));

    int emitted = 0;
    QObject::connect(&provider, &DesktopSettingsProvider::settingsChanged, [&] { ++emitted; });
    portalSource->settings.prefersDark = true;
    // The reported switch to dark adds the style key and fires settingsChanged once.
    portalSource->changed();
    EXPECT_EQ(defaults.globalObject("AppleInterfaceStyle"), QVariant(QStringLiteral("Dark")));
    EXPECT_EQ(emitted, 1);
    portalSource->changed(); // nothing new
    EXPECT_EQ(emitted, 1);
}

TEST(DesktopSettingsProvider, PortalValueMapping)
{
    // 1 and 2 map to dark and light; 0 and any other value give no answer.
    EXPECT_EQ(DesktopSettingsProvider::prefersDarkFromPortal(1), true);
    EXPECT_EQ(DesktopSettingsProvider::prefersDarkFromPortal(2), false);
    EXPECT_EQ(DesktopSettingsProvider::prefersDarkFromPortal(0), std::nullopt);
    EXPECT_EQ(DesktopSettingsProvider::prefersDarkFromPortal(7), std::nullopt);
    EXPECT_EQ(DesktopSettingsProvider::accentFromPortal(0.2, 0.4, 1.0),
        QColor::fromRgbF(0.2f, 0.4f, 1.0f));
    // The portal's "unset" is a colour outside 0…1.
    EXPECT_EQ(DesktopSettingsProvider::accentFromPortal(-1, -1, -1), std::nullopt);
    EXPECT_EQ(DesktopSettingsProvider::accentFromPortal(0.5, 1.5, 0.5), std::nullopt);
    // NaN is refused like an out-of-range component.
    EXPECT_EQ(DesktopSettingsProvider::accentFromPortal(std::nan(""), 0, 0), std::nullopt);
}

// An XSETTINGS blob as a settings manager writes it (little endian).
class XSettingsBlob
{
public:
    // A byte-order byte of 0 matches the little-endian words below. Then come three zero bytes, a
    // 32-bit word of 7 and the claimed count, which need not match the settings appended; the
    // header ends at offset 12.
    explicit XSettingsBlob(quint32 count)
    {
        m_data.append(char(0)).append(3, '\0');
        u32(7);
        u32(count);
    }
    XSettingsBlob &integer(const QByteArray &name, qint32 value)
    {
        header(0, name);
        u32(quint32(value));
        return *this;
    }
    XSettingsBlob &string(const QByteArray &name, const QByteArray &value)
    {
        header(1, name);
        u32(quint32(value.size()));
        // The string's 32-bit length, then its bytes padded to a multiple of four.
        m_data.append(value).append(pad(value.size()), '\0');
        return *this;
    }
    XSettingsBlob &colour(const QByteArray &name, quint16 r, quint16 g, quint16 b, quint16 a)
    {
        header(2, name);
        // Components go out in the order the loop lists them, red, blue, green, alpha, 16 bits
        // each.
        for (quint16 v : {r, b, g, a})
            u16(v);
        return *this;
    }
    QByteArray data() const { return m_data; }

private:
    // Zero bytes needed to reach a multiple of four: n = 5 gives 3, n = 4 gives 0.
    static int pad(qsizetype n) { return int((4 - n % 4) % 4); }
    // Each setting starts with a type byte (0 integer, 1 string, 2 colour, as the builders pass),
    // a zero byte, the name's 16-bit length, the padded name and a 32-bit word of 1.
    void header(char type, const QByteArray &name)
    {
        m_data.append(type).append('\0');
        u16(quint16(name.size()));
        m_data.append(name).append(pad(name.size()), '\0');
        u32(1);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_data.append(b, 2);
    }
    QByteArray m_data;
};

TEST(XSettings, ParsesEveryKindAndRejectsLies)
{
    const QByteArray blob = XSettingsBlob(3)
                                .integer("Net/EnableEventSounds", 0)
                                .string("Net/ThemeName", "Adwaita-dark")
                                .colour("Gtk/Color", 0xffff, 0, 0x8080, 0xffff)
                                .data();
    const auto parsed = platform::x11::XSettings::parse(blob);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value("Net/EnableEventSounds"), QVariant(qint64(0)));
    EXPECT_EQ(parsed->value("Net/ThemeName"), QVariant(QStringLiteral("Adwaita-dark")));
    // 0xffff in 16 bits comes out as 255 in the 8-bit red channel.
    EXPECT_EQ(parsed->value("Gtk/Color").value<QColor>().red(), 255);

    // Every truncation, a count larger than what follows, an unknown type, a huge string.
    for (qsizetype n = 0; n < blob.size(); ++n)
        EXPECT_FALSE(platform::x11::XSettings::parse(blob.left(n))) << n;
    // A count of 2 with one setting appended must be refused, not read past the end.
    EXPECT_FALSE(platform::x11::XSettings::parse(XSettingsBlob(2).integer("a", 1).data()));
    QByteArray badType = XSettingsBlob(1).integer("a", 1).data();
    // Offset 12 is the first setting's type byte, right after the 12-byte header; 9 is none of the
    // three types.
    badType[12] = 9;
    EXPECT_FALSE(platform::x11::XSettings::parse(badType));
    QByteArray hugeString = XSettingsBlob(1).string("a", "bc").data();
    // With name "a" the setting's header spans offsets 12 to 23, so 24 to 27 hold the string
    // length, here 0x7fffffff in little endian, far beyond the data.
    hugeString[24] = char(0xff);
    hugeString[25] = char(0xff);
    hugeString[26] = char(0xff);
    hugeString[27] = char(0x7f);
    EXPECT_FALSE(platform::x11::XSettings::parse(hugeString));
    // Twelve bytes of 5: an unknown byte order and a count of 0x05050505 with nothing following.
    EXPECT_FALSE(platform::x11::XSettings::parse(QByteArray(12, '\x05')));
}

// A stand-in for the desktop portal on the private session bus.
struct PortalColour
{
    double r = 0, g = 0, b = 0;
};

QDBusArgument &operator<<(QDBusArgument &arg, const PortalColour &c)
{
    // Marshalled as a D-Bus structure of three doubles, (ddd), the shape of the accent-color
    // value.
    arg.beginStructure();
    arg << c.r << c.g << c.b;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, PortalColour &c)
{
    arg.beginStructure();
    arg >> c.r >> c.g >> c.b;
    arg.endStructure();
    return arg;
}

} // namespace

// Q_DECLARE_METATYPE must stand at global scope, so the anonymous namespace is closed around these
// lines.
Q_DECLARE_METATYPE(PortalColour)
using SettingsMap = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(SettingsMap)

namespace {

// Answers ReadAll from appearance; Q_CLASSINFO names the interface under which the exported slots
// appear.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariantMap appearance;

public slots:
    SettingsMap ReadAll(const QStringList &namespaces)
    {
        SettingsMap out;
        // An empty list asks for every namespace, so the appearance map is returned then too.
        if (namespaces.isEmpty() || namespaces.contains("org.freedesktop.appearance"))
            out.insert("org.freedesktop.appearance", appearance);
        return out;
    }
};

class DBusDesktopSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The desktop name is emptied so that the runner's own desktop does not choose a source.
        qputenv("XDG_CURRENT_DESKTOP", "");
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        // Both types must be registered before a call or signal carries them.
        qDBusRegisterMetaType<PortalColour>();
        qDBusRegisterMetaType<SettingsMap>();
    }
    void startPortal(const QVariantMap &appearance)
    {
        portal.appearance = appearance;
        // A separate connection named fake-portal owns the portal's name and object, so TearDown
        // can drop them by that name.
        bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal"));
        ASSERT_TRUE(bus->registerObject(
            "/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus->registerService("org.freedesktop.portal.Desktop"));
    }
    void emitChange(const QString &key, const QVariant &value)
    {
        QDBusMessage message = QDBusMessage::createSignal(
            "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
        // SettingChanged carries the namespace, the key and the value wrapped in a variant.
        message << QStringLiteral("org.freedesktop.appearance") << key
                << QVariant::fromValue(QDBusVariant(value));
        bus->send(message);
    }
    void TearDown() override
    {
        // Only when startPortal ran; the name is released so the next test finds no portal.
        if (bus) {
            bus->unregisterService("org.freedesktop.portal.Desktop");
            bus->unregisterObject("/org/freedesktop/portal/desktop");
            QDBusConnection::disconnectFromBus("fake-portal");
        }
    }

    FakePortal portal;
    std::unique_ptr<QDBusConnection> bus;
};

TEST_F(DBusDesktopSettings, ReadsThePortalAndFollowsItsChanges)
{
    // color-scheme 1 asks for dark, contrast 1 for increased contrast, and the accent is the (0.2,
    // 0.4, 0.6) structure.
    startPortal({{"color-scheme", QVariant::fromValue(QDBusVariant(uint(1)))},
        {"accent-color",
            QVariant::fromValue(QDBusVariant(QVariant::fromValue(PortalColour {0.2, 0.4, 0.6})))},
        {"contrast", QVariant::fromValue(QDBusVariant(uint(1)))}});
    platform::UserDefaults defaults;
    DesktopSettingsProvider provider(defaults);
    // The portal answer arrives asynchronously, so the test waits for the first key.
    ASSERT_TRUE(testsupport::waitUntil([&] { return defaults.contains("AppleInterfaceStyle"); }));
    EXPECT_EQ(defaults.string("AppleInterfaceStyle"), "Dark");
    EXPECT_EQ(defaults.integer("AppleAccentColor"), 0);
    EXPECT_EQ(defaults.string(DesktopSettingsProvider::kDesktopAccentColorKey),
        QColor::fromRgbF(0.2f, 0.4f, 0.6f).name());
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kIncreaseContrastKey), true);

    // 2 switches to light, removing the style key; the out-of-range accent then removes both
    // accent keys.
    emitChange("color-scheme", uint(2));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !defaults.contains("AppleInterfaceStyle"); }));
    emitChange("accent-color", QVariant::fromValue(PortalColour {-1, -1, -1}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !defaults.contains("AppleAccentColor"); }));
    EXPECT_FALSE(defaults.contains(DesktopSettingsProvider::kDesktopAccentColorKey));
}

TEST_F(DBusDesktopSettings, WithoutAPortalNothingIsFilledAndNothingAlarmingLogged)
{
    platform::testing::LogCapture log;
    platform::UserDefaults defaults;
    DesktopSettingsProvider provider(defaults);
    // Give the refused call time to come back.
    testsupport::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(defaults.contains("AppleInterfaceStyle"));
    EXPECT_FALSE(defaults.contains("AppleAccentColor"));
    // A missing portal may only be logged at Debug level.
    for (const auto &record : log.records())
        EXPECT_TRUE(record.level == platform::LogLevel::Debug) << record.message.toStdString();
}

TEST(DesktopSettingsProvider, ReadsGnomeSettingsWhereThePortalIsSilent)
{
    if (QStandardPaths::findExecutable("gsettings").isEmpty())
        GTEST_SKIP() << "gsettings is not installed";
    // The in-memory backend answers with the schemas' defaults and never touches a real profile.
    qputenv("GSETTINGS_BACKEND", "memory");
    // A colon-separated desktop list that contains GNOME.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    platform::UserDefaults defaults;
    DesktopSettingsProvider provider(defaults);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return defaults.contains(DesktopSettingsProvider::kReduceMotionKey); }, 10000));
    // With the in-memory backend the value comes from the schema's defaults.
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kReduceMotionKey), false);
    // The environment is restored for the tests that follow.
    qunsetenv("GSETTINGS_BACKEND");
    qputenv("XDG_CURRENT_DESKTOP", "");
}

TEST(DesktopSettingsProvider, ReadsAndFollowsKdeGlobals)
{
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kdeglobals");
    QDir().mkpath(QFileInfo(path).path());
    auto write = [&](const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // 61,174,233 is #3daee9; with BreezeDark and a dark window background the style is dark, and
    // an animation factor of 0 turns reduce motion on.
    write("[General]\nAccentColor=61,174,233\nColorScheme=BreezeDark\n\n"
          "[Colors:Window]\nBackgroundNormal=32,35,38\n\n[KDE]\nAnimationDurationFactor=0\n");
    platform::UserDefaults defaults;
    DesktopSettingsProvider provider(defaults);
    // Read during construction: these checks do not wait.
    EXPECT_EQ(defaults.string(DesktopSettingsProvider::kDesktopAccentColorKey), "#3daee9");
    EXPECT_EQ(defaults.integer("AppleAccentColor"), 0);
    EXPECT_EQ(defaults.string("AppleInterfaceStyle"), "Dark");
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kReduceMotionKey), true);

    // The rewrite has no accent, a light background and a factor of 0.5, so the style and accent
    // keys go and reduce motion turns off; the provider notices the file change by itself.
    write("[Colors:Window]\nBackgroundNormal=239,240,241\n\n[KDE]\nAnimationDurationFactor=0.5\n");
    EXPECT_TRUE(testsupport::waitUntil([&] { return !defaults.contains("AppleInterfaceStyle"); }));
    EXPECT_FALSE(defaults.contains("AppleAccentColor"));
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kReduceMotionKey), false);
    // The file and the desktop name are restored so that other tests are unaffected.
    QFile::remove(path);
    qputenv("XDG_CURRENT_DESKTOP", "");
}

// A settings manager on its own X connection: owns _XSETTINGS_S0 and publishes a blob.
class FakeSettingsManager
{
public:
    // Borrows an XTestInput's X connection; without one, ok() is false and nothing is created.
    FakeSettingsManager() : m_input(nullptr)
    {
        m_c = m_input.connection();
        if (!m_c)
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        // A 1×1 input-only window on the root is enough to own the selection and carry the
        // property.
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = atom("_XSETTINGS_S0");
        m_settings = atom("_XSETTINGS_SETTINGS");
        // Owning _XSETTINGS_S0 makes this client the settings manager of screen 0; sync makes that
        // visible before the provider looks.
        xcb_set_selection_owner(m_c, m_window, m_selection, XCB_CURRENT_TIME);
        m_input.sync();
    }
    ~FakeSettingsManager()
    {
        // Destroying the window also ends its ownership of the selection.
        if (m_c) {
            xcb_destroy_window(m_c, m_window);
            m_input.sync();
        }
    }
    bool ok() const { return m_c != nullptr; }
    void publish(const QByteArray &blob)
    {
        // The whole blob replaces the property in one request, 8-bit format, typed as the
        // _XSETTINGS_SETTINGS atom itself.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, m_settings, m_settings, 8,
            uint32_t(blob.size()), blob.constData());
        m_input.sync();
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // The reply is released with std::free; a failed request yields XCB_ATOM_NONE.
        auto *reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    testsupport::XTestInput m_input;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_settings = 0;
};

TEST(X11DesktopSettings, EventSoundsAndAnimationsFollowTheSettingsManager)
{
    qputenv("XDG_CURRENT_DESKTOP", "");
    FakeSettingsManager manager;
    ASSERT_TRUE(manager.ok());
    manager.publish(XSettingsBlob(2)
                        .integer("Net/EnableEventSounds", 0)
                        .integer("Gtk/EnableAnimations", 0)
                        .data());
    platform::UserDefaults defaults;
    DesktopSettingsProvider provider(defaults);
    // Both integers are 0: event sounds off, and animations disabled, so reduce motion is on.
    EXPECT_EQ(defaults.boolean("com.apple.sound.uiaudio.enabled"), false);
    EXPECT_EQ(defaults.boolean(DesktopSettingsProvider::kReduceMotionKey), true);

    // The new blob drops Gtk/EnableAnimations, so the reduce-motion key disappears rather than
    // keeping its old value.
    manager.publish(XSettingsBlob(1).integer("Net/EnableEventSounds", 1).data());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return defaults.boolean("com.apple.sound.uiaudio.enabled") == true; }));
    EXPECT_FALSE(defaults.contains(DesktopSettingsProvider::kReduceMotionKey));
}

} // namespace

#include "DesktopSettingsProviderTest.moc"
