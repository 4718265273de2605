#pragma once

#include "Kestrin/foundation/LibraryResources.h"
#include "Kestrin/foundation/Lindra.h"

#include "platform/BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrintest {

// A temporary bundle folder with string tables written by the test.
class TemporaryBundle
{
public:
    explicit TemporaryBundle(const QString &name = QStringLiteral("Kestrin_Kestrin"))
        : m_path(m_dir.path() + QLatin1Char('/') + name + QStringLiteral(".bundle"))
    {
        QDir().mkpath(m_path);
    }
    void write(const QString &relativePath, const QByteArray &contents) const
    {
        const QString file = m_path + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contents);
    }
    void table(const QString &language, const QString &table, const QByteArray &contents) const
    {
        write(language + QStringLiteral(".lproj/") + table + QStringLiteral(".strings"), contents);
    }
    platform::Bundle bundle() const { return platform::Bundle::atPath(m_path); }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The shipped bundle from the source tree, so the checks see what will be installed.
inline platform::Bundle sourceLibraryBundle()
{
    return platform::Bundle::atPath(QString::fromUtf8(platform::buildinfo::kSourceDir)
        + QStringLiteral("/Kestrin/Kestrin_Kestrin.bundle"));
}

// Points the library at a bundle and English for the test's lifetime.
class LibraryBundleScope
{
public:
    explicit LibraryBundleScope(
        const platform::Bundle &bundle, const QStringList &languages = {QStringLiteral("en")})
    {
        kestrin::setLibraryResourcesForTesting(bundle);
        kestrin::Lindra::setPreferredLanguagesForTesting(languages);
    }
    ~LibraryBundleScope()
    {
        kestrin::setLibraryResourcesForTesting(std::nullopt);
        kestrin::Lindra::setPreferredLanguagesForTesting({});
    }
};

} // namespace kestrintest
