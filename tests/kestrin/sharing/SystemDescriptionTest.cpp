/*
 * Checks how the PRETTY_NAME value is read from os-release contents, and that the running system
 * reports a non-empty OS and hardware name. The table covers double, single and no quotes,
 * backslash escapes inside double quotes, trimmed indentation and CRLF, and the last of repeated
 * keys winning. It also checks that a missing, empty or commented-out key, empty input, or bytes
 * that are not UTF-8 give no result. Control characters are dropped, while the printable rest of
 * an escape sequence stays.
 */
#include "Kestrin/sharing/SystemDescription.h"

#include <gtest/gtest.h>

using kestrin::SystemDescription;

TEST(SystemDescription, PrettyNameFromOsRelease)
{
    struct Case
    {
        QByteArray contents;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
            QStringLiteral("Debian GNU/Linux 12 (bookworm)")},
        {"PRETTY_NAME='Single quoted $HOME'\n", QStringLiteral("Single quoted $HOME")},
        {"PRETTY_NAME=Unquoted\n", QStringLiteral("Unquoted")},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\$5 \\\\ done\"\n",
            QStringLiteral("Say \"hi\" $5 \\ done")},
        {"  PRETTY_NAME=\"Indented\"  \r\n", QStringLiteral("Indented")},
        {"PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Second\"\n", QStringLiteral("Second")},
        {"NAME=Nothing\n", std::nullopt},
        {"PRETTY_NAME=\"\"\n", std::nullopt},
        {"PRETTY_NAME=\"Bell\x07 and\x1b[31m escape\"\n", QStringLiteral("Bell and[31m escape")},
        {"PRETTY_NAME=\"Bad \xff\xfe bytes\"\n", std::nullopt},
        {"#PRETTY_NAME=\"Comment\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SystemDescription::prettyNameFromOsRelease(c.contents), c.expected)
            << c.contents.constData();
}

TEST(SystemDescription, RunningSystemAnswersSomething)
{
    EXPECT_FALSE(SystemDescription::operatingSystemName().isEmpty());
    EXPECT_FALSE(SystemDescription::hardwareName().isEmpty());
}
