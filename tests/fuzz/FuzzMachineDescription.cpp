// The machine's description files: DMI and device-tree names, the DRM card's ids and uevent, the
// PCI id database (read on a fake root), and os-release. The input holds the files one after the
// other, separated by a line "%%"; a missing part leaves its file out. What is read is one
// trimmed line of text without zeros, and written back alone it reads the same.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/MacDevice.h"
#include "Kestrin/sharing/SystemDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using kestrin::MacDevice;
using kestrin::SystemDescription;

const char *const kFiles[] = {"/sys/class/dmi/id/product_name",
    "/sys/firmware/devicetree/base/model", "/sys/class/dmi/id/product_serial",
    "/sys/class/drm/card0/device/vendor", "/sys/class/drm/card0/device/device",
    "/sys/class/drm/card0/device/uevent", "/usr/share/misc/pci.ids"};
constexpr int kFileCount = int(sizeof kFiles / sizeof *kFiles);

// The firmware readers take this much of a file.
constexpr qsizetype kReadBytes = 4096;

void put(const QString &root, const char *file, const std::optional<QByteArray> &contents)
{
    const QString path = root + QLatin1String(file);
    if (!contents) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    FUZZ_CHECK_MSG(f.open(QIODevice::WriteOnly | QIODevice::Truncate), path);
    f.write(*contents);
}

void checkLine(const QString &text)
{
    FUZZ_CHECK(!text.isEmpty());
    FUZZ_CHECK(text == text.trimmed());
    FUZZ_CHECK(!text.contains(QChar(0)));
}

// A firmware text read alone from the first of the reader's files gives itself again.
template<typename Read>
void checkReadsBack(const QString &root, const char *file, const QString &text, Read read)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    if (bytes.size() > kReadBytes)
        return;
    const QString alone = root + QStringLiteral("/alone");
    QDir(alone).removeRecursively();
    put(alone, file, bytes);
    FUZZ_CHECK_MSG(read(alone) == text, text);
}

void checkOsRelease(const QByteArray &contents)
{
    const auto name = SystemDescription::prettyNameFromOsRelease(contents);
    if (!name)
        return;
    checkLine(*name);
    for (const QChar c : *name)
        FUZZ_CHECK(c.category() != QChar::Other_Control);
    QString escaped;
    for (const QChar c : *name) {
        if (QStringLiteral("$\"\\`").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    const QByteArray written = "NAME=x\nPRETTY_NAME=\"" + escaped.toUtf8() + "\"\nID=x\n";
    FUZZ_CHECK_MSG(
        SystemDescription::prettyNameFromOsRelease(written) == name, QString::fromUtf8(written));
}

} // namespace

LUMARO_FUZZ_TARGET(machine_description)
{
    const QList<QByteArray> parts = input.split('\n');
    QList<QByteArray> files {QByteArray()};
    bool started = false;
    for (const QByteArray &line : parts) {
        if (line == "%%") {
            files << QByteArray();
            started = false;
            continue;
        }
        if (started)
            files.back() += '\n';
        files.back() += line;
        started = true;
    }

    const QString root = lumaro::fuzz::scratchDirectory() + QStringLiteral("/root");
    for (int i = 0; i < kFileCount; ++i)
        put(root, kFiles[i], i < files.size() ? std::optional(files[i]) : std::nullopt);

    if (const auto model = MacDevice::modelIdentifier(root)) {
        checkLine(*model);
        checkReadsBack(root, kFiles[0], *model,
            [](const QString &r) { return MacDevice::modelIdentifier(r); });
        (void)MacDevice::deviceType(model);
    }
    if (const auto serial = MacDevice::serialNumber(root)) {
        checkLine(*serial);
        checkReadsBack(
            root, kFiles[2], *serial, [](const QString &r) { return MacDevice::serialNumber(r); });
    }
    if (const auto gpu = MacDevice::gpuName(root)) {
        checkLine(*gpu);
        FUZZ_CHECK_MSG(!gpu->contains(QLatin1Char('\n')), *gpu);
    }
    if (files.size() > kFileCount)
        checkOsRelease(files[kFileCount]);
}
