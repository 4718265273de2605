/*
 * Tests the calendar month grid over four months chosen for their first weekday and row count,
 * each with and without a day-name header and a week-number column. Every parameter set builds one
 * grid and checks its size, which cells are header or week cells, and the order of the dates in
 * day cells. It also checks that header cells copy the dates of the second row of days under new
 * ids, and that each week cell carries its row's first date. Separate tests check that each call
 * mints fresh ids and that an impossible year yields an empty grid.
 */
#include "Kestrin/media/CalendarGridCell.h"

#include <QSet>

#include <gtest/gtest.h>

using kestrin::CalendarGridCell;

namespace {

// Midnight UTC, the form in which the grid's cells carry their dates.
QDateTime day(int year, int month, int d)
{
    return QDateTime(QDate(year, month, d), QTime(0, 0), Qt::UTC);
}

struct Month
{
    int year;
    int month;
    // Rows of days only; the header row is added separately.
    int rows;
    // Empty cells before the 1st in a Monday-first week. February 2020 starts on a Saturday, so
    // Monday to Friday give 5.
    int leadingEmpty;
};

// February 2021 starts on a Monday and fills four rows; February 2020 starts on a Saturday;
// March 2021 starts on a Monday with 31 days; August 2021 starts on a Sunday and needs six rows.
constexpr Month kMonths[] = {
    {2021, 2, 4, 0},
    {2020, 2, 5, 5},
    {2021, 3, 5, 0},
    {2021, 8, 6, 6},
};

class MonthGrid : public ::testing::TestWithParam<std::tuple<Month, bool, bool>>
{
};

TEST_P(MonthGrid, ShapeHeaderAndWeekCells)
{
    const auto [m, names, weeks] = GetParam();
    const auto cells = CalendarGridCell::monthGrid(m.year, m.month, names, weeks);
    const int columns = weeks ? 8 : 7;
    const int rows = m.rows + (names ? 1 : 0);
    // For example, August 2021 with both extras has 6 + 1 rows of 8 cells, which is 56 cells.
    ASSERT_EQ(cells.size(), rows * columns);

    for (qsizetype i = 0; i < cells.size(); ++i) {
        const auto &cell = cells[i];
        EXPECT_FALSE(cell.isDayNameCell() && cell.isCalendarWeekCell());
        // The week cell opens every 8-cell row, including the header row's corner.
        EXPECT_EQ(cell.isCalendarWeekCell(), weeks && i % 8 == 0) << i;
        EXPECT_EQ(cell.isDayNameCell(), names && i < columns && !(weeks && i == 0)) << i;
    }

    // Day cells in order: leading empties, the month's days, trailing empties.
    QList<std::optional<QDateTime>> days;
    for (const auto &cell : cells)
        if (!cell.isDayNameCell() && !cell.isCalendarWeekCell())
            days.append(cell.uuidDate().date());
    ASSERT_EQ(days.size(), m.rows * 7);
    const int length = QDate(m.year, m.month, 1).daysInMonth();
    for (int i = 0; i < days.size(); ++i) {
        // Maps a position to a day of the month. In February 2020, index 5 gives d = 1, and
        // indices 0 to 4 give d ≤ 0 and must be empty.
        const int d = i - m.leadingEmpty + 1;
        if (d >= 1 && d <= length)
            EXPECT_EQ(days[i], day(m.year, m.month, d)) << i;
        else
            EXPECT_FALSE(days[i]) << i;
    }

    if (names) {
        // The header repeats the grid's second row, Monday first, sharing its slots' ids.
        const qsizetype first = weeks ? 1 : 0;
        // The start of the second row of days. With week numbers this is 8 header cells, then the
        // first row's 8 cells, then one week cell, giving index 17. Without them it is 7 + 7 = 14.
        // The second row always holds a full Monday-to-Sunday week, so the header reads dayOfWeek
        // 1 to 7.
        const qsizetype secondRow = columns + (weeks ? 1 : 0) + columns;
        for (int c = 0; c < 7; ++c) {
            const auto &header = cells[first + c];
            const auto &source = cells[secondRow + c];
            EXPECT_EQ(header.uuidDate(), source.uuidDate());
            // The header cell shares its source's date but not its identity.
            EXPECT_NE(header.id(), source.id());
            ASSERT_TRUE(header.uuidDate().date());
            EXPECT_EQ(header.uuidDate().date()->date().dayOfWeek(), c + 1);
        }
    }

    if (weeks) {
        for (qsizetype p = 0; p < cells.size(); p += 8) {
            const auto &week = cells[p];
            if (names && p == 0) {
                // The header row's first cell is the corner above the week column and carries no
                // date.
                EXPECT_FALSE(week.uuidDate().date()) << "corner";
                continue;
            }
            // The row's first date: in the first row of days, the 1st of the month.
            std::optional<QDateTime> expected;
            // Takes the first dated cell in the row, so leading empties in the first row are
            // skipped.
            for (qsizetype i = p + 1; i < p + 8 && !expected; ++i)
                expected = cells[i].uuidDate().date();
            EXPECT_EQ(week.uuidDate().date(), expected) << p;
            EXPECT_TRUE(week.uuidDate().date()) << p;
        }
        // With a header, the first row of days starts at index 8, after the 8-cell header row.
        const qsizetype firstDayRow = names ? 8 : 0;
        EXPECT_EQ(cells[firstDayRow].uuidDate().date(), day(m.year, m.month, 1));
    }
}

// Builds suite names such as "2021_8_names_weeks".
std::string caseName(const ::testing::TestParamInfo<MonthGrid::ParamType> &info)
{
    const auto &[m, names, weeks] = info.param;
    return std::to_string(m.year) + "_" + std::to_string(m.month) + (names ? "_names" : "")
        + (weeks ? "_weeks" : "");
}

// Four months times two header choices times two week choices gives 16 instances.
INSTANTIATE_TEST_SUITE_P(Months, MonthGrid,
    ::testing::Combine(::testing::ValuesIn(kMonths), ::testing::Bool(), ::testing::Bool()),
    caseName);

TEST(MonthGrid, EveryCallMakesFreshIdentities)
{
    const auto a = CalendarGridCell::monthGrid(2021, 8, true, true);
    const auto b = CalendarGridCell::monthGrid(2021, 8, true, true);
    ASSERT_EQ(a.size(), b.size());
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The cells differ even though their dates match, so cell equality must involve more than
        // the date.
        EXPECT_NE(a[i], b[i]);
        EXPECT_EQ(a[i].uuidDate().date(), b[i].uuidDate().date());
        ids.insert(a[i].id());
        ids.insert(b[i].id());
    }
    // No id repeats, within a grid or across the two grids.
    EXPECT_EQ(ids.size(), a.size() * 2);
    QSet<CalendarGridCell> set(a.begin(), a.end());
    EXPECT_EQ(set.size(), a.size());
    EXPECT_TRUE(set.contains(a[5]));
}

TEST(MonthGrid, AMonthThatCannotBeMadeIsEmpty)
{
    // An extreme negative year yields an empty list.
    EXPECT_TRUE(CalendarGridCell::monthGrid(-2147483647, 1, true, true).isEmpty());
}

} // namespace
