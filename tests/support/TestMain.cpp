// The GoogleTest main of every test executable: offscreen Qt for the unit label, a real X server
// for the x11 label, and fresh temporary XDG folders so tests never touch a real home.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const QByteArray label = qgetenv("LUMARO_TEST_LABEL");
    if (label == "x11") {
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Desktop settings must not leak into tests through the platform theme.
    qputenv("QT_QPA_PLATFORMTHEME", "");
    qputenv("QT_LOGGING_RULES", qgetenv("QT_LOGGING_RULES").isEmpty()
                                    ? QByteArray("*.debug=false;qt.*=false")
                                    : qgetenv("QT_LOGGING_RULES"));

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lumaro-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char *dir : {"config", "data", "cache", "state", "runtime"}) {
        QDir(home.path()).mkpath(QString::fromLatin1(dir));
        QFile::setPermissions(home.path() + QLatin1Char('/') + QString::fromLatin1(dir),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_STATE_HOME", root + "/state");
    if (label != "dbus")
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");

    if (label == "x11" && qgetenv("DISPLAY").isEmpty()) {
        fprintf(stderr, "x11 tests need DISPLAY (scripts/test starts Xvfb)\n");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumaro-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
