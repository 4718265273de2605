/*
 * Tests Logger. format fills printf-style specifiers plus %{bool}d, %{public}s and %{public}@. A
 * missing argument shows as "<missing>" and an invalid %c code point as U+FFFD. Text passed as an
 * argument is never read as a format, and a sink may log again while it handles a record.
 */
#include "platform/Logger.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Logger;

TEST(Logger, FormatsPrintfStyleWithTheLogExtensions)
{
    struct Case
    {
        QString expected;
        QString actual;
    };
    // For example, %c with 0xE9 gives "é", while -1 gives U+FFFD. %Lf accepts a plain double, and
    // NaN and infinity print as "nan" and "inf".
    const Case cases[] = {
        {"flag 'true'", Logger::format("flag '%{bool}d'", {true})},
        {"flag 'false'", Logger::format("flag '%{bool}d'", {0})},
        {"value '2.500000'", Logger::format("value '%f'", {2.5})},
        {"n=42 u=7 x=ff", Logger::format("n=%d u=%u x=%x", {42, 7u, 255})},
        {"[name] 5%", Logger::format("[%{public}s] 5%%", {QStringLiteral("name")})},
        {"missing <missing>", Logger::format("missing %s", {})},
        {"pi 3.14", Logger::format("pi %.2f", {3.14159})},
        {"long -5 big 18446744073709551615", Logger::format("long %ld big %llu", {-5L, ~0ULL})},
        {"char é bad \uFFFD", Logger::format("char %c bad %c", {0xE9, -1})},
        {"'CircleGlow' 2.000000", Logger::format("'%{public}@' %Lf", {"CircleGlow", 2.0})},
        {"nan inf", Logger::format("%.0f %.0f", {std::nan(""), HUGE_VAL})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Logger, OutsideTextIsNeverAFormat)
{
    platform::testing::LogCapture capture;
    Logger log(QStringLiteral("Test"));
    const QString hostile = QStringLiteral("%s%n%d %{bool}d");
    // The hostile string goes in only as the argument of "%s", so its own specifiers show
    // verbatim.
    log.error("%s", hostile);
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].message, hostile);
    EXPECT_EQ(capture.records()[0].category, QStringLiteral("Test"));
    EXPECT_EQ(capture.records()[0].level, platform::LogLevel::Error);
}

TEST(Logger, ASinkMayLogWithoutDeadlocking)
{
    Logger log(QStringLiteral("Test"));
    QStringList lines;
    // The sink is process-wide. The first record it receives triggers one more log call from
    // inside the sink.
    Logger::setSink([&](const platform::LogRecord &r) {
        lines << r.message;
        if (lines.size() == 1)
            log.debug("nested");
    });
    log.info("outer %{bool}d", false);
    // Clearing the sink keeps the lambda, which refers to this test's locals, from outliving them.
    Logger::setSink(nullptr);
    EXPECT_EQ(lines, (QStringList {"outer false", "nested"}));
}
