/*
 * Checks that the main bundle's info comes from the build, and that a named bundle is found in the
 * search paths. Resource paths must stay inside the bundle's own folder.
 */
#include "platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Bundle;

TEST(Bundle, InfoDictionaryComesFromTheBuild)
{
    const auto info = platform::BundleInfo::main();
    EXPECT_EQ(info.name, QStringLiteral("Lumaro"));
    ASSERT_TRUE(info.marketingVersion.has_value());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+(\.\d+)?$)"))
                    .match(*info.marketingVersion)
                    .hasMatch());
    ASSERT_TRUE(info.buildNumber.has_value());
    EXPECT_FALSE(info.buildNumber->isEmpty());
    ASSERT_TRUE(info.copyright.has_value());
    EXPECT_TRUE(info.copyright->contains(QStringLiteral("Lumaro")));
    EXPECT_TRUE(info.identifier.has_value());
}

TEST(Bundle, FindsBundlesInTheSearchPathsAndKeepsResourcesInside)
{
    QTemporaryDir dir;
    // A bundle is a folder named with .bundle after its name; secret.txt is placed beside it,
    // outside it.
    QDir(dir.path()).mkpath(QStringLiteral("Kestrin_Kestrin.bundle/images"));
    QFile f(dir.path() + QStringLiteral("/Kestrin_Kestrin.bundle/images/a.svg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile secret(dir.path() + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();

    Bundle::setSearchPaths({QStringLiteral("/nonexistent"), dir.path()});
    const auto bundle = Bundle::named(QStringLiteral("Kestrin_Kestrin"));
    ASSERT_TRUE(bundle.has_value());
    EXPECT_FALSE(bundle->resourcePath(QStringLiteral("images/a.svg")).isEmpty());
    EXPECT_TRUE(bundle->resourcePath(QStringLiteral("images/missing.svg")).isEmpty());
    // Parent steps, an absolute path and an empty path all give an empty result, even when the
    // file exists.
    for (const char *escape : {"../secret.txt", "images/../../secret.txt", "/etc/passwd", ""})
        EXPECT_TRUE(bundle->resourcePath(QString::fromLatin1(escape)).isEmpty()) << escape;
    for (const char *bad : {"Missing", "../Kestrin_Kestrin", ".hidden", ""})
        EXPECT_FALSE(Bundle::named(QString::fromLatin1(bad)).has_value()) << bad;
    // The search paths are reset so later tests do not see this temporary folder.
    Bundle::setSearchPaths({});
}
