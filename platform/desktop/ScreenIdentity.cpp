#include "platform/desktop/ScreenIdentity.h"

#include <QUuid>

namespace platform {

namespace {

const QUuid kEdidNamespace("{6c1f0a52-3f0e-4b8e-9d55-2a7be0c4d3a1}");
const QUuid kOutputNamespace("{0e7d3b9c-58a4-4f21-8c6e-91b2d4f7a630}");

QString text(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString screenUuidFromEdid(const QByteArray &edid)
{
    // Only the 128-byte base block: extension blocks may carry changing data on some sinks.
    return text(QUuid::createUuidV5(kEdidNamespace, edid.left(128)));
}

QString screenUuidFromName(const QString &outputName)
{
    return text(QUuid::createUuidV5(kOutputNamespace, outputName.toUtf8()));
}

} // namespace platform
