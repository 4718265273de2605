#pragma once

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

namespace kestrintest {

// A PNG in a private folder and an SVG that shows it through <image xlink:href> by absolute
// path: bytes that, decoded as they come, would read a local file into the picture.
struct SvgNamingLocalFile
{
    QTemporaryDir dir;
    QByteArray svg;

    SvgNamingLocalFile()
    {
        QImage secret(8, 8, QImage::Format_ARGB32);
        secret.fill(QColor(12, 200, 34));
        const QString path = dir.filePath(QStringLiteral("secret.png"));
        secret.save(path, "PNG");
        svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" height=\"8\">"
              "<image x=\"0\" y=\"0\" width=\"8\" height=\"8\" xlink:href=\""
            + path.toUtf8() + "\"/></svg>";
    }
};

} // namespace kestrintest
