/*
 * Gives each test its own temporary directory laid out like a root file system. Tests write files
 * into it, remove them and plant symbolic links, and the directory goes away with the object.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

// A prepared file-system tree standing in for /proc, /sys and /dev.
class FakeRoot
{
public:
    QString path() const { return m_dir.path(); }

    void write(const QString &relative, const QByteArray &content)
    {
        const QString file = m_dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // ASSERT_TRUE in a void member returns from this method only, so the calling test goes on
        // after the failure is recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        f.write(content);
    }
    void remove(const QString &relative)
    {
        QFile::remove(m_dir.path() + QLatin1Char('/') + relative);
    }
    void link(const QString &relative, const QString &target)
    {
        const QString file = m_dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        // symlink refuses a name that already exists, so any earlier file or link at that path is
        // removed first.
        QFile::remove(file);
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()),
            0)
            << file.toStdString();
    }

private:
    QTemporaryDir m_dir;
};
