/*
 * Checks the day-number helpers that turn dates into serial day numbers counted from 1899-12-30
 * and back, together with the rounding they rely on. The cases cover four behaviours. Halves round
 * to the even neighbour. A time-of-day fraction never changes the calendar day. Non-finite or huge
 * numbers give no date. Draw days are found on Wednesdays and Saturdays, either on or after a
 * given date.
 */
#include "base/DayNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(DayNumber, RoundsHalvesToEven) {
    // Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 gives
    // 3. The -0.5 case yields -0, which compares equal to 0.
    const std::pair<double, double> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},         {-0.5, -0},
        {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {42742.5, 42742},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(kk::roundHalfEven(in), out) << in;
    }
}

TEST(DayNumber, ConvertsBothWays) {
    // Day 0 is 1899-12-30, so 2017-01-07 lies 42742 days later.
    EXPECT_EQ(kk::dayNumberFromDate(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(kk::dayNumberFromDate(QDate(2017, 1, 7)), 42742);
    EXPECT_EQ(kk::dateFromDayNumber(42742), QDate(2017, 1, 7));
    // The fraction is the time of day.
    EXPECT_EQ(kk::dateFromDayNumber(42742.75), QDate(2017, 1, 7));
    // Negative numbers count backwards, so -1 is the day before day 0.
    EXPECT_EQ(kk::dateFromDayNumber(-1), QDate(1899, 12, 29));
    // Round trip over a turn of the year and all of February 1998, one day at a time; ASSERT stops
    // at the first day that does not survive it.
    for (QDate d(1997, 11, 1); d < QDate(1998, 3, 1); d = d.addDays(1)) {
        ASSERT_EQ(kk::dateFromDayNumber(kk::dayNumberFromDate(d)), d);
    }
}

TEST(DayNumber, OddNumbersGiveNoDate) {
    for (double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        EXPECT_FALSE(kk::dateFromDayNumber(odd).isValid()) << odd;
    }
    // An invalid date gives 0, the same number as 1899-12-30, so 0 alone does not show that a date
    // was missing.
    EXPECT_EQ(kk::dayNumberFromDate(QDate()), 0);
}

} // namespace

TEST(DayNumber, ADayIsItsCalendarDayWhateverItsTimeOfDay) {
    EXPECT_TRUE(kk::sameDay(36526, 36526.5));
    EXPECT_TRUE(kk::sameDay(36526.99, 36526));
    EXPECT_FALSE(kk::sameDay(36526, 36527));
    // Truncating toward zero would put -0.5 on day 0; the expectation needs it on the day before,
    // so the day is taken by rounding down.
    EXPECT_FALSE(kk::sameDay(-0.5, 0)); // the evening before day 0
    EXPECT_FALSE(kk::sameDay(std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_EQ(kk::dateFromDayNumber(36526.5), QDate(2000, 1, 1));
}

// A draw day maps to itself and any other day to the next Wednesday or Saturday; Monday the 14th
// gives Wednesday the 16th, and Sunday the 20th gives Wednesday the 23rd.
TEST(DayNumber, TheLatestDrawDateIsTheNextDrawDayFromToday) {
    // 2026-12-14 is a Monday.
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2026, 12, 14), QDate(2026, 12, 16)}, {QDate(2026, 12, 16), QDate(2026, 12, 16)},
        {QDate(2026, 12, 17), QDate(2026, 12, 19)}, {QDate(2026, 12, 19), QDate(2026, 12, 19)},
        {QDate(2026, 12, 20), QDate(2026, 12, 23)},
    };
    for (const auto& [today, latest] : cases) {
        EXPECT_EQ(kk::latestDrawDate(today), latest) << today.toString(Qt::ISODate).toStdString();
    }
}

// The result is always strictly later. Wednesday the 9th gives Saturday the 12th, and Saturday the
// 12th gives Wednesday the 16th.
TEST(DayNumber, TheDrawDayAfterAnyDayIsTheNextWednesdayOrSaturday) {
    // From a draw day as the update always stepped; from any other day of the week to the very next
    // draw day, not four days on (a Tuesday would skip the Wednesday after it).
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2026, 12, 9), QDate(2026, 12, 12)},  {QDate(2026, 12, 12), QDate(2026, 12, 16)},
        {QDate(2026, 12, 8), QDate(2026, 12, 9)},   {QDate(2026, 12, 14), QDate(2026, 12, 16)},
        {QDate(2026, 12, 10), QDate(2026, 12, 12)}, {QDate(2026, 12, 11), QDate(2026, 12, 12)},
        {QDate(2026, 12, 13), QDate(2026, 12, 16)},
    };
    for (const auto& [day, next] : cases) {
        EXPECT_EQ(kk::drawDayAfter(day), next) << day.toString(Qt::ISODate).toStdString();
    }
}
