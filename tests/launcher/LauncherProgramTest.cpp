#include "platform/BuildInfo.h"
#include "platform/desktop/XdgAutostartLoginItems.h"
#include "tests/support/XTestInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString launcherPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro-launcher");
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Installs the build into `prefix`. The install writes scratch files into the build folder, so
// only tests of this one executable, which run one after another, install.
void installInto(const QString &prefix)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(LUMARO_CMAKE_COMMAND),
        {QStringLiteral("--install"), QString::fromUtf8(platform::buildinfo::kBinaryDir),
            QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
}

} // namespace

// The real program: finds the main application's desktop file in the data folders, starts its
// command, and exits. The build's own program sits beside it, but an installed copy comes first.
TEST(LauncherProgram, StartsTheApplicationOfItsDesktopFileAndExits)
{
    if (!QFile::exists(launcherPath()))
        GTEST_SKIP() << "lumaro-launcher not built beside the tests";
    QTemporaryDir data;
    const QString marker = data.path() + QStringLiteral("/started");
    writeFile(data.path() + QStringLiteral("/applications/")
            + QString::fromUtf8(platform::buildinfo::kAppId) + QStringLiteral(".desktop"),
        "[Desktop Entry]\nType=Application\nName=Lumaro\nExec=/usr/bin/touch "
            + QFile::encodeName(marker) + "\n");
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), data.path() + QStringLiteral("/none"));
    launcher.setProcessEnvironment(env);
    launcher.start(launcherPath(), {});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitCode(), 0);
    // The started program runs detached.
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFile::exists(marker); }));
}

// A copy of the launcher alone in a folder: nothing installed, nothing beside it. It reports
// that and quits; its debug lines show only when QT_LOGGING_RULES asks for them.
TEST(LauncherProgram, QuitsWhenTheApplicationIsNowhereAndKeepsDebugLinesForWhoAsks)
{
    if (!QFile::exists(launcherPath()))
        GTEST_SKIP() << "lumaro-launcher not built beside the tests";
    QTemporaryDir data;
    const QString alone = data.filePath(QStringLiteral("alone/lumaro-launcher"));
    QDir().mkpath(QFileInfo(alone).absolutePath());
    ASSERT_TRUE(QFile::copy(launcherPath(), alone));
    const QString notFound = QStringLiteral("Unable to detect parent app '")
        + QString::fromUtf8(platform::buildinfo::kAppId) + QStringLiteral("'.");
    struct Case
    {
        const char *rules; // null: not set
        bool debugShown;
    };
    for (const Case c : {Case {nullptr, false}, Case {"*.debug=true", true}}) {
        SCOPED_TRACE(c.rules ? c.rules : "no rules");
        QProcess launcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_DATA_DIRS"), data.path() + QStringLiteral("/none"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (c.rules)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QString::fromUtf8(c.rules));
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::MergedChannels);
        launcher.start(alone, {});
        ASSERT_TRUE(launcher.waitForFinished(10000));
        EXPECT_EQ(launcher.exitCode(), 0);
        const QString output = QString::fromUtf8(launcher.readAll());
        EXPECT_TRUE(output.contains(notFound)) << qPrintable(output);
        EXPECT_EQ(output.contains(QStringLiteral("Terminate.")), c.debugShown)
            << qPrintable(output);
    }
}

TEST(XdgAutostart, EntryAppearsAndDisappearsWithTheSetting)
{
    platform::XdgAutostartLoginItems items(
        QStringLiteral("/opt/my apps/lumaro-launcher"), QStringLiteral("Lumaro"));
    const QString path
        = platform::XdgAutostartLoginItems::entryPath(QStringLiteral("app.lumaro.LumaroLauncher"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(
        path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    EXPECT_TRUE(items.setEnabled(QStringLiteral("app.lumaro.LumaroLauncher"), true));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/my apps/lumaro-launcher\"\n")))
        << qPrintable(entry);
    EXPECT_TRUE(items.setEnabled(QStringLiteral("app.lumaro.LumaroLauncher"), false));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(items.setEnabled(QStringLiteral("app.lumaro.LumaroLauncher"), false))
        << "already off";
}

TEST(XdgAutostart, RefusesIdsThatAreNotPlainNames)
{
    platform::XdgAutostartLoginItems items(
        QStringLiteral("/usr/bin/lumaro-launcher"), QStringLiteral("Lumaro"));
    for (const char *id : {"../evil", "a/b", "", ".hidden", "x y"})
        EXPECT_FALSE(items.setEnabled(QString::fromUtf8(id), true)) << id;
}

TEST(XdgAutostart, ExecValuesAreQuotedAndEscaped)
{
    using platform::XdgAutostartLoginItems;
    EXPECT_EQ(XdgAutostartLoginItems::execValue(QStringLiteral("/usr/bin/lumaro-launcher")),
        QStringLiteral("\"/usr/bin/lumaro-launcher\""));
    EXPECT_EQ(XdgAutostartLoginItems::execValue(QStringLiteral("/a$b/c\"d/100%")),
        QStringLiteral("\"/a\\\\$b/c\\\\\"d/100%%\""));
}

// Installed into a prefix that holds a blank, "%", a quote and "$": both programs land in the
// same folder (the login item names the launcher beside the program), the desktop file passes
// the validator, and the installed launcher starts the installed program through it.
TEST(LauncherInstall, BothProgramsLandInOneFolderAndTheLauncherStartsTheProgram)
{
    QTemporaryDir root;
    const QString prefix = root.path() + QStringLiteral("/my apps/100% \"sure\" $HOME");
    ASSERT_NO_FATAL_FAILURE(installInto(prefix));

    const QString bin = prefix + QStringLiteral("/" LUMARO_INSTALL_BINDIR);
    EXPECT_TRUE(QFileInfo(bin + QStringLiteral("/lumaro")).isExecutable());
    EXPECT_TRUE(QFileInfo(bin + QStringLiteral("/lumaro-launcher")).isExecutable());

    const QString data = prefix + QStringLiteral("/" LUMARO_INSTALL_DATADIR);
    // The bundles land where the installed program looks for them.
    for (const char *bundle : {"Kestrin_Kestrin.bundle", "Sonvel_Sonvel.bundle"})
        EXPECT_TRUE(
            QFileInfo(QDir(bin).filePath(QString::fromUtf8(platform::buildinfo::kBundlesFromBinDir)
                          + QLatin1Char('/') + QString::fromLatin1(bundle)))
                .isDir())
            << bundle;
    const QString desktopFile = data + QStringLiteral("/applications/")
        + QString::fromUtf8(platform::buildinfo::kAppId) + QStringLiteral(".desktop");
    const QString validator
        = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {desktopFile});
    ASSERT_TRUE(validate.waitForFinished(10000));
    // This validator knows the format up to version 1.4; the file is 1.5, whose
    // SingleMainWindow key it does not know yet.
    QStringList problems;
    for (const QString &line : QString::fromUtf8(validate.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty()
            || (line.contains(QLatin1String("\"1.5\"")) && line.contains(QLatin1String("Version")))
            || line.contains(QLatin1String("\"SingleMainWindow\"")))
            continue;
        problems << line;
    }
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));

    // The installed program stands in as a script that leaves a mark beside itself.
    const QString program = bin + QStringLiteral("/lumaro");
    QFile::remove(program);
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec touch \"$0.started\"\n");
    }
    QFile::setPermissions(
        program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), root.path() + QStringLiteral("/none"));
    launcher.setProcessEnvironment(env);
    launcher.start(bin + QStringLiteral("/lumaro-launcher"), {});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitCode(), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return QFile::exists(program + QStringLiteral(".started"));
    })) << "the launcher did not start "
        << qPrintable(program);
}

// A tray host recolours a symbolic icon through its fills, to suit its panel; a stroke keeps its
// own colour (or is not drawn at all), so every outline of the installed icons is a filled shape.
TEST(LauncherInstall, SymbolicIconsDrawWithFillsOnly)
{
    QTemporaryDir prefix;
    ASSERT_NO_FATAL_FAILURE(installInto(prefix.path()));
    const QDir apps(prefix.path() + QStringLiteral("/" LUMARO_INSTALL_DATADIR)
        + QStringLiteral("/icons/hicolor/symbolic/apps"));
    const QStringList icons
        = apps.entryList({QStringLiteral("*-symbolic.svg")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(icons.isEmpty()) << qPrintable(apps.path());
    for (const QString &icon : icons) {
        QFile file(apps.filePath(icon));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(icon);
        QXmlStreamReader svg(&file);
        int shapes = 0;
        while (!svg.atEnd()) {
            if (svg.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (svg.name() != QLatin1String("svg"))
                ++shapes;
            for (const QXmlStreamAttribute &attribute : svg.attributes()) {
                const bool stroked = attribute.name().startsWith(QLatin1String("stroke"))
                    || (attribute.name() == QLatin1String("style")
                        && attribute.value().contains(QLatin1String("stroke")));
                EXPECT_FALSE(stroked)
                    << qPrintable(icon) << ": <" << qPrintable(svg.name().toString()) << " "
                    << qPrintable(attribute.name().toString()) << "=\""
                    << qPrintable(attribute.value().toString()) << "\">";
            }
        }
        EXPECT_FALSE(svg.hasError()) << qPrintable(icon) << ": " << qPrintable(svg.errorString());
        EXPECT_GT(shapes, 0) << qPrintable(icon);
    }
}
