/*
 * Gathers appearance and accessibility preferences from four desktop sources: the settings portal
 * over D-Bus, XSETTINGS, GNOME's gsettings tool and KDE's kdeglobals file. It publishes the merged
 * result into the global domain of a UserDefaults. Each source holds or reads its own partial
 * DesktopSettings and calls a shared change handler when something arrives; the provider then
 * re-reads every source and merges them in list order, where the first source with a value for a
 * field wins. Global keys are rewritten only when their value differs, and a real change also
 * posts a theme change to every widget and emits settingsChanged. The provider's store is kept in
 * a process-wide atomic pointer for filledDefaults().
 */
#include "platform/desktop/DesktopSettingsProvider.h"

#include "platform/UserDefaults.h"
#include "platform/x11/XSettings.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <atomic>

namespace platform {

namespace {

// D-Bus coordinates of the desktop settings portal; only the appearance namespace is ever applied.
constexpr const char *kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char *kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char *kPortalInterface = "org.freedesktop.portal.Settings";
constexpr const char *kAppearance = "org.freedesktop.appearance";

// A value inside a portal variant may arrive wrapped once more (the older Read method).
QVariant unwrap(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    // A variant still inside an undecoded QDBusArgument is extracted and unwrapped recursively, so
    // a doubly wrapped value also comes out plain.
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto arg = v.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::VariantType) {
            QDBusVariant inner;
            arg >> inner;
            return unwrap(inner.variant());
        }
    }
    return v;
}

std::optional<quint32> asUInt(const QVariant &value)
{
    const QVariant v = unwrap(value);
    // Only integral types count; anything else, such as a string or a double, reads as absent.
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        return quint32(v.toUInt());
    default:
        return std::nullopt;
    }
}

std::optional<QColor> asPortalColor(const QVariant &value)
{
    const QVariant v = unwrap(value);
    // The colour must arrive as a D-Bus structure; any other shape gives no colour.
    if (v.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto arg = v.value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    // A component still at -1 after the read fails the 0..1 check in accentFromPortal, so no
    // colour results.
    double r = -1, g = -1, b = -1;
    arg.beginStructure();
    arg >> r >> g >> b;
    arg.endStructure();
    return DesktopSettingsProvider::accentFromPortal(r, g, b);
}

// Fills the fields of one portal key into `settings`.
void applyPortalKey(DesktopSettings &settings, const QString &key, const QVariant &value)
{
    // Each recognised key overwrites only its own field, and an unreadable value clears that field
    // to unknown rather than keeping the earlier one; unknown keys are ignored.
    if (key == QLatin1String("color-scheme")) {
        const auto scheme = asUInt(value);
        settings.prefersDark
            = scheme ? DesktopSettingsProvider::prefersDarkFromPortal(*scheme) : std::nullopt;
    } else if (key == QLatin1String("accent-color")) {
        settings.accentColor = asPortalColor(value);
    } else if (key == QLatin1String("contrast")) {
        const auto contrast = asUInt(value);
        // Only 1 means increased contrast; every other number, 0 included, means normal.
        settings.increasedContrast = contrast ? std::optional<bool>(*contrast == 1) : std::nullopt;
    }
}

class PortalSource final : public QObject, public DesktopSettingsProvider::Source
{
    Q_OBJECT
public:
    // Without a session bus the source stays empty and never notifies, so the other sources decide
    // alone.
    PortalSource()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // The subscription is made before ReadAll is sent, so a change made while the first read
        // is in flight still arrives; the later ReadAll reply then overwrites the fields it
        // carries.
        bus.connect(QLatin1String(kPortalService), QLatin1String(kPortalPath),
            QLatin1String(kPortalInterface), QStringLiteral("SettingChanged"), this,
            SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kPortalService),
            QLatin1String(kPortalPath), QLatin1String(kPortalInterface), QStringLiteral("ReadAll"));
        // Only the appearance namespace is requested; onReadAll still skips any other namespace
        // that comes back.
        call << QStringList {QLatin1String(kAppearance)};
        // Asynchronous: a portal that is slow to start must not hold up the program.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
        // A call that gets no answer within the 5000 ms timeout ends as an error, which onReadAll
        // ignores.
        QObject::connect(
            watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
                // The watcher is freed with deleteLater, not delete, because it is the sender of
                // the signal being handled.
                w->deleteLater();
                onReadAll(*w);
            });
    }

    DesktopSettings read() override { return m_settings; }
    void setChangeHandler(std::function<void()> handler) override
    {
        m_handler = std::move(handler);
    }

public slots:
    // Applies one changed key on top of the state gathered so far, then notifies; changes in other
    // namespaces are dropped without a notification.
    void onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
    {
        if (ns != QLatin1String(kAppearance))
            return;
        applyPortalKey(m_settings, key, value.variant());
        if (m_handler)
            m_handler();
    }

private:
    void onReadAll(const QDBusPendingCallWatcher &watcher)
    {
        if (watcher.isError())
            return; // no portal: the other sources answer
        const QDBusMessage reply = watcher.reply();
        if (reply.arguments().isEmpty())
            return;
        const QVariant first = reply.arguments().constFirst();
        // The first argument must still be an undecoded QDBusArgument holding the nested map;
        // anything else leaves the settings as they are.
        if (first.userType() != qMetaTypeId<QDBusArgument>())
            return;
        // a{sa{sv}}
        const auto arg = first.value<QDBusArgument>();
        arg.beginMap();
        // Walks the outer map one namespace at a time; each inner map is applied key by key with
        // the same rules as a live change.
        while (!arg.atEnd()) {
            QString ns;
            QVariantMap values;
            arg.beginMapEntry();
            arg >> ns >> values;
            arg.endMapEntry();
            if (ns != QLatin1String(kAppearance))
                continue;
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                applyPortalKey(m_settings, it.key(), it.value());
        }
        arg.endMap();
        // The handler is called even when the reply held no appearance key, which costs one extra
        // merge and nothing more.
        if (m_handler)
            m_handler();
    }

    DesktopSettings m_settings;
    std::function<void()> m_handler;
};

bool desktopIs(const char *name)
{
    // XDG_CURRENT_DESKTOP may list several colon-separated names. Each is lower-cased and compared
    // exactly, so "ubuntu:GNOME" matches "gnome" but "gnome-classic" does not. Callers must pass
    // the name in lower case.
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP").toLower();
    for (const QByteArray &part : current.split(':')) {
        if (part == name)
            return true;
    }
    return false;
}

// GNOME keeps its settings in GSettings; read once through the gsettings tool (an argument
// list, no shell), asynchronously.
class GnomeSource final : public QObject, public DesktopSettingsProvider::Source
{
public:
    GnomeSource()
    {
        // Outside these desktops, or without a gsettings executable, the source stays empty and
        // never notifies.
        if (!(desktopIs("gnome") || desktopIs("unity") || desktopIs("budgie")
                || desktopIs("cinnamon") || desktopIs("pantheon")))
            return;
        m_tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        if (m_tool.isEmpty())
            return;
        // These are six independent processes; each reply is applied and notifies on its own, in
        // whatever order the processes finish.
        query("org.gnome.desktop.interface", "color-scheme");
        query("org.gnome.desktop.interface", "gtk-theme");
        query("org.gnome.desktop.interface", "enable-animations");
        query("org.gnome.desktop.interface", "accent-color");
        query("org.gnome.desktop.a11y.interface", "high-contrast");
        query("org.gnome.desktop.sound", "event-sounds");
    }

    ~GnomeSource() override
    {
        // A query still running when the program quits is simply dropped.
        for (QProcess *process : findChildren<QProcess *>()) {
            // The process is disconnected first, so its finished handler cannot run against a
            // source being destroyed; the killed process then gets up to 200 ms to end.
            process->disconnect(this);
            process->kill();
            process->waitForFinished(200);
        }
    }

    DesktopSettings read() override { return m_settings; }
    void setChangeHandler(std::function<void()> handler) override
    {
        m_handler = std::move(handler);
    }

private:
    void query(const char *schema, const char *key)
    {
        // The process is parented to this source, so the destructor finds it among the children
        // while it still runs.
        auto *process = new QProcess(this);
        const QString k = QLatin1String(key);
        QObject::connect(process, &QProcess::finished, this, [this, process, k](int code) {
            process->deleteLater();
            if (code != 0)
                return; // unknown schema or key on this GNOME: absent
            // A value wrapped in single quotes, e.g. 'prefer-dark', is stripped to prefer-dark;
            // bare values such as true stay as they are.
            QString value = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
            // The size check leaves a lone quote character alone, since it both starts and ends
            // with a quote.
            if (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))
                && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            apply(k, value);
            if (m_handler)
                m_handler();
        });
        process->start(m_tool, {QStringLiteral("get"), QLatin1String(schema), k});
    }

    void apply(const QString &key, const QString &value)
    {
        // Words other than the expected ones leave the field unknown; for example, a color-scheme
        // of default sets nothing.
        if (key == QLatin1String("color-scheme")) {
            if (value == QLatin1String("prefer-dark"))
                m_settings.prefersDark = true;
            else if (value == QLatin1String("prefer-light"))
                m_settings.prefersDark = false;
        } else if (key == QLatin1String("gtk-theme")) {
            // Dark is filled in only while nothing has decided yet, so an explicit prefer-light or
            // prefer-dark wins whichever reply arrives first. With color-scheme default and a
            // gtk-theme ending in -DARK (any case), the result is dark.
            if (!m_settings.prefersDark
                && value.endsWith(QLatin1String("-dark"), Qt::CaseInsensitive))
                m_settings.prefersDark = true;
        } else if (key == QLatin1String("enable-animations")) {
            // The value is inverted: animations disabled means reduce motion.
            if (value == QLatin1String("false"))
                m_settings.reduceMotion = true;
            else if (value == QLatin1String("true"))
                m_settings.reduceMotion = false;
        } else if (key == QLatin1String("high-contrast")) {
            if (value == QLatin1String("true") || value == QLatin1String("false"))
                m_settings.increasedContrast = value == QLatin1String("true");
        } else if (key == QLatin1String("event-sounds")) {
            if (value == QLatin1String("true") || value == QLatin1String("false"))
                m_settings.eventSounds = value == QLatin1String("true");
        } else if (key == QLatin1String("accent-color")) {
            // Fixed colours for the accent names; a name missing from the table leaves the accent
            // unknown.
            static const QHash<QString, QColor> named {
                {QStringLiteral("blue"), QColor(0x35, 0x84, 0xe4)},
                {QStringLiteral("teal"), QColor(0x21, 0x90, 0xa4)},
                {QStringLiteral("green"), QColor(0x3a, 0x94, 0x4a)},
                {QStringLiteral("yellow"), QColor(0xc8, 0x88, 0x00)},
                {QStringLiteral("orange"), QColor(0xed, 0x5b, 0x00)},
                {QStringLiteral("red"), QColor(0xe6, 0x2d, 0x42)},
                {QStringLiteral("pink"), QColor(0xd5, 0x61, 0x99)},
                {QStringLiteral("purple"), QColor(0x91, 0x41, 0xac)},
                {QStringLiteral("slate"), QColor(0x6f, 0x83, 0x96)},
            };
            if (named.contains(value))
                m_settings.accentColor = named.value(value);
        }
    }

    QString m_tool;
    DesktopSettings m_settings;
    std::function<void()> m_handler;
};

// KDE Plasma writes its choices to kdeglobals; the file is watched for changes.
class KdeSource final : public QObject, public DesktopSettingsProvider::Source
{
public:
    KdeSource()
    {
        // Outside KDE the path stays empty, nothing is watched, and read() returns empty settings.
        if (!desktopIs("kde"))
            return;
        m_path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/kdeglobals");
        m_watcher.addPath(m_path);
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
            // Editors replace the file; watch the new one.
            if (!m_watcher.files().contains(m_path))
                m_watcher.addPath(m_path);
            // This only notifies; the provider's refresh then calls read(), which parses the file
            // afresh.
            if (m_handler)
                m_handler();
        });
    }

    // Parses kdeglobals on every call instead of caching, so each refresh sees the file as it is
    // now.
    DesktopSettings read() override
    {
        DesktopSettings s;
        if (m_path.isEmpty() || !QFile::exists(m_path))
            return s;
        QSettings ini(m_path, QSettings::IniFormat);
        // "r,g,b" comes back as a list, or as one text when it was quoted.
        auto triple = [&ini](const QString &key) {
            const QVariant v = ini.value(key);
            return v.typeId() == QMetaType::QStringList ? v.toStringList()
                                                        : v.toString().split(QLatin1Char(','));
        };
        // QSettings reads the [General] group as the top level.
        const QStringList accent = triple(QStringLiteral("AccentColor"));
        // Each part must parse as an integer and is clamped into 0..255; for example, "300,-5,128"
        // gives 255,0,128. With fewer than three parts there is no accent.
        if (accent.size() >= 3) {
            bool ok[3];
            const int r = accent[0].toInt(&ok[0]), g = accent[1].toInt(&ok[1]),
                      b = accent[2].toInt(&ok[2]);
            if (ok[0] && ok[1] && ok[2])
                s.accentColor
                    = QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
        // The window background decides dark: lightness below 0.5 means dark, so 35,38,41 is dark.
        // A part that fails to parse counts as 0, and a part outside 0..255 makes the colour
        // invalid, which leaves dark unknown.
        const QStringList window = triple(QStringLiteral("Colors:Window/BackgroundNormal"));
        if (window.size() >= 3) {
            const QColor bg(window[0].toInt(), window[1].toInt(), window[2].toInt());
            if (bg.isValid())
                s.prefersDark = bg.lightnessF() < 0.5;
        }
        // A factor of exactly 0 means reduce motion and any other number, such as 0.5, means not;
        // a value that is not a number leaves it unknown.
        const QVariant factor = ini.value(QStringLiteral("KDE/AnimationDurationFactor"));
        if (factor.isValid()) {
            bool ok = false;
            const double f = factor.toDouble(&ok);
            if (ok)
                s.reduceMotion = f == 0.0;
        }
        return s;
    }
    void setChangeHandler(std::function<void()> handler) override
    {
        m_handler = std::move(handler);
    }

private:
    QString m_path;
    QFileSystemWatcher m_watcher;
    std::function<void()> m_handler;
};

// XSETTINGS of the running settings manager (GNOME, Xfce, MATE…): event sounds, and
// animations for reduce motion. Changes are followed through the manager's window.
class XSettingsSource final : public DesktopSettingsProvider::Source
{
public:
    // The watcher is created on the first handler and kept for later ones. Its signal always
    // reaches the current handler, so an empty handler silences it without tearing the watcher
    // down.
    void setChangeHandler(std::function<void()> handler) override
    {
        m_handler = std::move(handler);
        if (!m_watcher) {
            m_watcher = std::make_unique<x11::XSettingsWatcher>();
            QObject::connect(
                m_watcher.get(), &x11::XSettingsWatcher::changed, m_watcher.get(), [this] {
                    if (m_handler)
                        m_handler();
                });
        }
    }

    // Reads the current values afresh on each call; when readCurrent yields nothing, the result is
    // empty.
    DesktopSettings read() override
    {
        DesktopSettings s;
        const auto values = x11::XSettings::readCurrent();
        if (!values)
            return s;
        const QVariant sounds = values->value(QStringLiteral("Net/EnableEventSounds"));
        // Only integer entries count. A nonzero EnableEventSounds means on, and a zero
        // EnableAnimations means reduce motion.
        if (sounds.typeId() == QMetaType::LongLong)
            s.eventSounds = sounds.toLongLong() != 0;
        const QVariant animations = values->value(QStringLiteral("Gtk/EnableAnimations"));
        if (animations.typeId() == QMetaType::LongLong)
            s.reduceMotion = animations.toLongLong() == 0;
        return s;
    }

private:
    std::function<void()> m_handler;
    std::unique_ptr<x11::XSettingsWatcher> m_watcher;
};

// The store most recently filled by a live provider, or null; it is atomic so that
// filledDefaults() can be read from any thread.
std::atomic<UserDefaults *> g_filledDefaults {nullptr};

// What the desktop itself does when its theme changes: every widget gets a theme change and
// repaints. Posted, so that a change arriving while widgets are being built waits for the loop.
void announceThemeChange()
{
    // Without a QApplication there are no widgets to tell.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    for (QWidget *widget : QApplication::allWidgets())
        QCoreApplication::postEvent(widget, new QEvent(QEvent::ThemeChange));
}

} // namespace

// Field by field, a value already set here wins, and only unknown fields take other's. For
// example, {dark unknown, sounds off} merged with {dark yes, sounds on} gives dark yes, sounds
// off.
DesktopSettings DesktopSettings::mergedWith(const DesktopSettings &other) const
{
    DesktopSettings out = *this;
    if (!out.prefersDark)
        out.prefersDark = other.prefersDark;
    if (!out.accentColor)
        out.accentColor = other.accentColor;
    if (!out.increasedContrast)
        out.increasedContrast = other.increasedContrast;
    if (!out.reduceMotion)
        out.reduceMotion = other.reduceMotion;
    if (!out.eventSounds)
        out.eventSounds = other.eventSounds;
    return out;
}

// Each component must lie in 0..1: (0.2, 0.4, 1.0) is accepted, while (1.2, 0, 0) gives no colour.
// NaN fails both comparisons and is refused too.
std::optional<QColor> DesktopSettingsProvider::accentFromPortal(double r, double g, double b)
{
    auto inRange = [](double v) { return v >= 0.0 && v <= 1.0; };
    if (!inRange(r) || !inRange(g) || !inRange(b))
        return std::nullopt;
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// 1 maps to dark and 2 to light; every other value, 0 included, is unknown.
std::optional<bool> DesktopSettingsProvider::prefersDarkFromPortal(quint32 scheme)
{
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

DesktopSettingsProvider::DesktopSettingsProvider(UserDefaults &defaults, QObject *parent)
    : DesktopSettingsProvider(
        defaults,
        [] {
            // Order is priority: refresh merges front to back and the first source with a field
            // keeps it, so the portal outranks GNOME and KDE on appearance.
            std::vector<std::unique_ptr<Source>> sources;
            // Event sounds come from XSETTINGS first; the portal gives no such value, and
            // XSETTINGS gives nothing of appearance, so only GNOME's own copy is outranked.
            sources.push_back(std::make_unique<PortalSource>());
            sources.push_back(std::make_unique<XSettingsSource>());
            sources.push_back(std::make_unique<GnomeSource>());
            sources.push_back(std::make_unique<KdeSource>());
            return sources;
        }(),
        parent)
{
}

DesktopSettingsProvider::DesktopSettingsProvider(
    UserDefaults &defaults, std::vector<std::unique_ptr<Source>> sources, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_sources(std::move(sources))
{
    // Any source's notification triggers a full refresh that reads every source, not an update of
    // one field.
    for (auto &source : m_sources) {
        source->setChangeHandler([this] { refresh(); });
    }
    // The first refresh publishes what the sources know without waiting, such as the KDE file and
    // XSETTINGS; the portal and GNOME fill in later through their handlers.
    refresh();
    // The store is published only after the first refresh, so filledDefaults() never returns it
    // before it has received desktop values.
    g_filledDefaults.store(&m_defaults);
}

DesktopSettingsProvider::~DesktopSettingsProvider()
{
    UserDefaults *mine = &m_defaults;
    // The pointer is cleared only if it still holds this provider's store, so a newer provider's
    // registration is left in place.
    g_filledDefaults.compare_exchange_strong(mine, nullptr);
    // Handlers are emptied so that a late notification, such as a D-Bus reply, cannot reach this
    // provider while the sources are torn down.
    for (auto &source : m_sources)
        source->setChangeHandler({});
}

UserDefaults *DesktopSettingsProvider::filledDefaults()
{
    return g_filledDefaults.load();
}

void DesktopSettingsProvider::refresh()
{
    // Starts from all-unknown and folds in each source in turn.
    DesktopSettings merged;
    for (auto &source : m_sources)
        merged = merged.mergedWith(source->read());
    // The comparison covers every field, so any change counts. The defaults are reapplied every
    // time, but apply() touches only keys whose value differs.
    const bool changed = !(merged == m_current);
    m_current = merged;
    apply(m_defaults, m_current);
    if (changed) {
        m_log.debug("Desktop settings: dark %s, accent %s, contrast %s, reduce motion %s, "
                    "event sounds %s",
            m_current.prefersDark ? (*m_current.prefersDark ? "yes" : "no") : "unknown",
            m_current.accentColor ? m_current.accentColor->name() : QStringLiteral("none"),
            m_current.increasedContrast ? (*m_current.increasedContrast ? "high" : "normal")
                                        : "unknown",
            m_current.reduceMotion ? (*m_current.reduceMotion ? "yes" : "no") : "unknown",
            m_current.eventSounds ? (*m_current.eventSounds ? "on" : "off") : "unknown");
        // Widgets are told only on a real change, so a repeated notification with the same values
        // repaints nothing.
        announceThemeChange();
        emit settingsChanged();
    }
}

// The accent's own key holds the #rrggbb name; for example, QColor(255, 128, 0) is written as
// "#ff8000".
void DesktopSettingsProvider::apply(UserDefaults &defaults, const DesktopSettings &s)
{
    // A global key is written only when its value differs, so unchanged fields cause no
    // setGlobalValue call.
    auto set = [&defaults](const char *key, const QVariant &value) {
        const QString k = QLatin1String(key);
        // An unknown field whose key is already absent compares an invalid QVariant with an
        // invalid one, which is equal, so no call is made.
        if (defaults.globalObject(k) != value)
            defaults.setGlobalValue(k, value);
    };
    // Only the presence of the style counts for readers, so light is the key's absence.
    set(kInterfaceStyleKey,
        s.prefersDark.value_or(false) ? QVariant(QStringLiteral("Dark")) : QVariant());
    // 0 says "an accent is set" (never -1, which readers take for graphite); the colour itself
    // goes under our own key.
    set(kAccentColorKey, s.accentColor ? QVariant(qint64(0)) : QVariant());
    set(kDesktopAccentColorKey,
        s.accentColor ? QVariant(s.accentColor->name(QColor::HexRgb)) : QVariant());
    set(kEventSoundsKey, s.eventSounds ? QVariant(*s.eventSounds) : QVariant());
    set(kIncreaseContrastKey, s.increasedContrast ? QVariant(*s.increasedContrast) : QVariant());
    set(kReduceMotionKey, s.reduceMotion ? QVariant(*s.reduceMotion) : QVariant());
}

} // namespace platform

#include "DesktopSettingsProvider.moc"
