// Replays every corpus file through its harness's checks: CI runs each past failure again on
// every build, without libFuzzer.
#include "tests/fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace lumaro::fuzz {

namespace {

// A function-local static, so Registration objects built during static initialisation in other
// files find the map already constructed.
std::map<std::string, Entry> &harnesses()
{
    static std::map<std::string, Entry> all;
    return all;
}

// Names come out in the map's sorted order, giving a fixed test order.
std::vector<std::string> harnessNames()
{
    std::vector<std::string> names;
    for (const auto &[name, entry] : harnesses())
        names.push_back(name);
    return names;
}

} // namespace

Registration::Registration(const char *name, Entry entry)
{
    // emplace keeps the first entry when a name is registered twice.
    harnesses().emplace(name, entry);
}

namespace {

class Corpus : public ::testing::TestWithParam<std::string>
{
};

TEST_P(Corpus, EveryFilePassesTheHarnessChecks)
{
    prepare();
    const QString name = QString::fromStdString(GetParam());
    const QDir dir(QStringLiteral(LUMARO_FUZZ_CORPUS_DIR) + QLatin1Char('/') + name);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // An empty or missing corpus directory fails the test instead of passing with nothing run.
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << qPrintable(dir.path());
    const Entry entry = harnesses().at(GetParam());
    for (const QString &file : files) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
        const QByteArray input = f.readAll();
        try {
            entry(input);
        } catch (const CheckFailure &failure) {
            ADD_FAILURE() << qPrintable(name) << '/' << qPrintable(file) << ": "
                          << qPrintable(failure.message);
        }
    }
}

// Each harness name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(Harness, Corpus, ::testing::ValuesIn(harnessNames()),
    [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace

} // namespace lumaro::fuzz
