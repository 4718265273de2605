#include "app/src/Application.h"

#include "platform/BuildInfo.h"

#include <QApplication>

namespace lumaro {

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(platform::buildinfo::kName));
    QApplication::setDesktopFileName(QString::fromUtf8(platform::buildinfo::kAppId));
    QApplication::setQuitOnLastWindowClosed(false);
    return app.exec();
}

} // namespace lumaro
