/*
 * Checks the kk draw statistics against hand-traced expectations, then against the kk::test
 * reference versions on randomised input. The helper record builds a TZiehung from a day, five
 * main numbers and a bonus ball. yAt and xs read a BarSeries back so that bar values and bar order
 * can be compared. The Statistic wrappers bind the default message table to each kk statistic, so
 * one case table and loop can probe all of them under the same period. The later tests cover the
 * tip-sheet count, the table of ways to reach each sum with five of 69 numbers, and the binomial
 * bands behind the chance overlays.
 */
#include "stats/Statistics.h"

#include "ReferenceStatistics.h"

#include "base/MessageTable.h"
#include "draws/SyntheticHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using kk::Bar;
using kk::BarColour;
using kk::BarSeries;
using kk::StatsPeriod;
using kk::TZiehung;
using Draws = std::vector<TZiehung>;

// Titles taken from the table are checked against rows of this same table rather than against
// literal text.
const QStringList& messages() {
    return kk::defaultMessageTable();
}

// Fills Datum, the first five Zahlen slots, Zahlen[6] with the bonus and Zahlen[7] with 2, and
// leaves Zahlen[5] as TZiehung gives it. Each value is narrowed to uint8_t, so the tests keep
// inputs within 0..255 (for example 255 stays 255).
TZiehung record(double day, std::array<int, 5> main, int bonus) {
    TZiehung r;
    r.Datum = day;
    for (std::size_t i = 0; i < main.size(); ++i) {
        r.Zahlen[i] = static_cast<std::uint8_t>(main[i]);
    }
    r.Zahlen[6] = static_cast<std::uint8_t>(bonus);
    r.Zahlen[7] = 2;
    return r;
}

// The Y value of the bar for `x`; 0 when the series has no such bar.
int yAt(const BarSeries& series, int x) {
    // The first bar with that x wins. An absent bar and a bar of height 0 both read 0 here, so
    // tests that care whether a bar exists also compare xs.
    for (const Bar& bar : series.bars) {
        if (bar.x == x) {
            return bar.y;
        }
    }
    return 0;
}

// The x values are kept in series order, so comparing them with range checks order, gaps and
// duplicates together.
std::vector<int> xs(const BarSeries& series) {
    std::vector<int> result;
    for (const Bar& bar : series.bars) {
        result.push_back(bar.x);
    }
    return result;
}

// Both ends are inclusive, so range(20, 23) gives {20, 21, 22, 23}. The result is empty when first
// exceeds last.
std::vector<int> range(int first, int last) {
    std::vector<int> result;
    for (int x = first; x <= last; ++x) {
        result.push_back(x);
    }
    return result;
}

// Every statistic over draws, by name, so one table can run them all.
using Statistic = std::function<BarSeries(std::span<const TZiehung>, StatsPeriod)>;

// Keeps only the series of the group result and drops lastCounted, so tests that need lastCounted
// call kk::groupStatistic directly.
Statistic group(int size) {
    return [size](std::span<const TZiehung> d, StatsPeriod p) {
        return kk::groupStatistic(d, p, size, messages()).series;
    };
}

// Each of these wrappers adapts one kk function to the Statistic signature with the default
// message table.
const Statistic kFrequency = [](std::span<const TZiehung> d, StatsPeriod p) {
    return kk::numberFrequency(d, p, messages());
};
const Statistic kSums = [](std::span<const TZiehung> d, StatsPeriod p) {
    return kk::sumDistribution(d, p, messages());
};
const Statistic kOverdue = [](std::span<const TZiehung> d, StatsPeriod p) {
    return kk::overdueNumbers(d, p, messages());
};
const Statistic kBonus = [](std::span<const TZiehung> d, StatsPeriod p) {
    return kk::bonusFrequency(d, p, messages());
};
const Statistic kBonusOverdue = [](std::span<const TZiehung> d, StatsPeriod p) {
    return kk::overdueBonus(d, p, messages());
};

// ---- the period ----------------------------------------------------------------------------

// Draws the day before the start, on the start day (1-2-3-4-5, KK 26), inside, on the end day
// (21-22-23-24-61, KK 3) and the day after the end. Each statistic is probed at a bar only the
// start-day draw reaches and at one only the end-day draw reaches.
TEST(Statistics, StartDayCountsOnlyWhereTheRuleSaysAndTheEndDayAlways) {
    // Days are plain doubles. The draws sit one day before kStart, on kStart, inside the period,
    // on kEnd and one day after kEnd.
    constexpr double kStart = 42000;
    constexpr double kEnd = 42010;
    const Draws draws = {
        record(kStart - 1, {6, 7, 8, 9, 10}, 1),     record(kStart, {1, 2, 3, 4, 5}, 26),
        record(kStart + 4, {30, 40, 50, 60, 69}, 2), record(kEnd, {21, 22, 23, 24, 61}, 3),
        record(kEnd + 1, {11, 12, 13, 14, 15}, 4),
    };
    const StatsPeriod period{kStart, kEnd};

    // counted is the expected drawCount. It is 3 where the start-day draw is included (frequency,
    // bonus) and 2 where it is left out.
    struct Case {
        const char* name;
        Statistic statistic;
        int counted;
        int startProbe, startValue; // bar x reached only by the start-day draw, and its value
        int endProbe, endValue;     // the same for the end-day draw
    };
    // Traced values: sums leave out the start day, so sum 15 reads 0, while 21+22+23+24+61 = 151
    // reads 1. Pairs, triples and quadruples read 0 at x = 1 but 1 at x = 21, where the end-day
    // run starts. Overdue has N = 2, so number 1 reads 3. Bonus overdue gives ball 26 the
    // never-drawn value N = 2.
    const Case cases[] = {
        {"frequency", kFrequency, 3, 1, 1, 61, 1},
        {"sums", kSums, 2, 15, 0, 151, 1},
        {"pairs", group(2), 2, 1, 0, 21, 1},
        {"triples", group(3), 2, 1, 0, 21, 1},
        {"quadruples", group(4), 2, 1, 0, 21, 1},
        // Outstanding: 1 + N for a number no counted draw holds; 1 for one of the latest draw.
        {"overdue", kOverdue, 2, 1, 3, 21, 1},
        {"bonus", kBonus, 3, 26, 1, 3, 1},
        // A ball never drawn shows N, so the start-day ball is told only by the draw count.
        {"bonus overdue", kBonusOverdue, 2, 26, 2, 3, 1},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarSeries series = c.statistic(draws, period);
        EXPECT_EQ(series.drawCount, c.counted);
        EXPECT_EQ(yAt(series, c.startProbe), c.startValue);
        EXPECT_EQ(yAt(series, c.endProbe), c.endValue);
    }
}

TEST(Statistics, EmptyPeriodKeepsTheAverageTitlesAndDrawsTheUsualBars) {
    const Draws draws = {record(42000, {1, 2, 3, 4, 5}, 7)};
    // The period starts one day after the only draw, so nothing is counted.
    const StatsPeriod period{42001, 42100};

    const BarSeries frequency = kk::numberFrequency(draws, period, messages());
    EXPECT_FALSE(frequency.title.has_value());
    EXPECT_EQ(xs(frequency), range(1, 69));
    EXPECT_EQ(frequency.left, (kk::AxisRange{false, 0, 0}));

    const BarSeries sums = kk::sumDistribution(draws, period, messages());
    EXPECT_FALSE(sums.title.has_value());
    EXPECT_TRUE(sums.bars.empty());
    EXPECT_TRUE(sums.left.automatic);

    // value is the height of every bar, and also both ends of the axis whenever the axis is fixed.
    struct Case {
        const char* name;
        Statistic statistic;
        int bars;
        int value; // every bar's value
        QString title;
    };
    // With no draws, pairs keep 68 bars and triples 67, but quadruples keep 69. Overdue bars read
    // 1 + N with N = 0, so every overdue bar is 1.
    const Case cases[] = {
        {"pairs", group(2), 68, 0, QStringLiteral("Ziehungen: 0   Paare gefunden:0")},
        {"triples", group(3), 67, 0, QStringLiteral("Ziehungen: 0   Dreier gefunden:0")},
        {"quadruples", group(4), 69, 0, QStringLiteral("Ziehungen: 0   Vierer gefunden:0")},
        {"overdue", kOverdue, 69, 1, messages()[26]},
        {"bonus", kBonus, 26, 0, messages()[47]},
        {"bonus overdue", kBonusOverdue, 26, 0, messages()[10]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarSeries series = c.statistic(draws, period);
        EXPECT_EQ(series.drawCount, 0);
        EXPECT_EQ(xs(series), range(1, c.bars));
        for (const Bar& bar : series.bars) {
            EXPECT_EQ(bar.y, c.value) << bar.x;
        }
        EXPECT_EQ(series.title, c.title);
        // An automatic axis carries no bounds to compare, so the bounds are checked only for a
        // fixed axis.
        if (!series.left.automatic) {
            EXPECT_EQ(series.left.min, c.value);
            EXPECT_EQ(series.left.max, c.value);
        }
    }
    // With no draw counted there is no last counted draw.
    EXPECT_FALSE(kk::groupStatistic(draws, period, 2, messages()).lastCounted.has_value());
}

// ---- number frequency and sums -------------------------------------------------------------

TEST(Statistics, FrequencyBarsColoursAxisAndTitle) {
    const Draws draws = {
        record(1, {2, 3, 4, 53, 69}, 1),
        record(2, {2, 3, 5, 7, 11}, 1),
    };
    // The period {0, 10} holds both draws with room to spare. Number 2 appears in both and is the
    // tallest bar, so the fixed axis runs 0..2.
    const BarSeries series = kk::numberFrequency(draws, {0, 10}, messages());
    ASSERT_EQ(xs(series), range(1, 69));
    EXPECT_EQ(yAt(series, 2), 2);
    EXPECT_EQ(yAt(series, 69), 1);
    EXPECT_EQ(series.left, (kk::AxisRange{false, 0, 2}));
    // The list holds every prime up to 69. All other numbers, 1 included, are expected green.
    for (const Bar& bar : series.bars) {
        const bool prime =
            QList<int>{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67}.contains(
                bar.x);
        EXPECT_EQ(bar.colour, prime ? BarColour::Red : BarColour::Green) << bar.x;
    }
    // Sums 131 and 28: average 79.5, rounded to the even 80.
    EXPECT_EQ(series.title, QStringLiteral("Zahlenverteilung     Ziehungen: 2    Quersumme: 80"));
}

TEST(Statistics, AveragesRoundHalfToEven) {
    struct Case {
        std::array<int, 5> second; // beside 1-2-3-4-5 (sum 15)
        int average;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 8}, 16},  // 16.5
        {{1, 2, 3, 4, 10}, 18}, // 17.5
        {{1, 2, 3, 4, 9}, 17},  // 17
    };
    for (const Case& c : cases) {
        // The first draw sums to 15. The second sums to 18, 20 and 19 for the three cases, giving
        // 33/2, 35/2 and 34/2. Frequency counts a draw on the start day while sums do not, so sums
        // get a period starting at 0.
        const Draws draws = {record(1, {1, 2, 3, 4, 5}, 1), record(2, c.second, 1)};
        const QString avg = QString::number(c.average);
        EXPECT_EQ(kk::numberFrequency(draws, {1, 2}, messages()).title,
                  QStringLiteral("Zahlenverteilung     Ziehungen: 2    Quersumme: ") + avg);
        EXPECT_EQ(kk::sumDistribution(draws, {0, 2}, messages()).title,
                  QStringLiteral("Quersummenverteilung     Ziehungen2    Quersumme: ") + avg);
    }
}

TEST(Statistics, SumBarsRunFromTheSmallestToTheLargestSumWithTheGapsAsZero) {
    const Draws draws = {
        record(1, {1, 2, 3, 4, 10}, 1),     // 20
        record(2, {1, 2, 3, 4, 13}, 1),     // 23
        record(3, {1, 2, 3, 4, 10}, 1),     // 20
        record(4, {65, 66, 67, 68, 69}, 1), // 335, outside the period
    };
    // The start is 0, so draws 1 to 3 count and the fourth draw, on day 4, falls after the end.
    // Sums 20, 23 and 20 give bars 20..23 with 21 and 22 at 0.
    const BarSeries series = kk::sumDistribution(draws, {0, 3}, messages());
    EXPECT_EQ(xs(series), range(20, 23));
    EXPECT_EQ(yAt(series, 20), 2);
    EXPECT_EQ(yAt(series, 21), 0);
    EXPECT_EQ(yAt(series, 23), 1);
    for (const Bar& bar : series.bars) {
        EXPECT_EQ(bar.colour, BarColour::Series);
    }
    EXPECT_TRUE(series.left.automatic);

    // The largest possible sum has its counter.
    const BarSeries top = kk::sumDistribution(draws, {3, 4}, messages());
    // The period {3, 4} leaves out its start-day draw, so only 65+66+67+68+69 = 335 is summed.
    EXPECT_EQ(xs(top), std::vector<int>{335});
    EXPECT_EQ(yAt(top, 335), 1);
}

// ---- groups --------------------------------------------------------------------------------

TEST(Statistics, GroupsInsideRunsAndAtTheTopOfTheRange) {
    // starts lists the smallest number of each run of size consecutive numbers.
    struct Case {
        std::array<int, 5> numbers;
        int size;
        std::vector<int> starts; // the bars of value 1; every other bar is 0
        const char* title;
    };
    // The numbers are taken sorted, so 69, 10, 67, 20, 68 gives 10, 20, 67, 68, 69: pairs start at
    // 67 and 68, and the one triple starts at 67. In 3, 4, 5, 20, 40 the pairs start at 3 and 4,
    // and no four numbers run on.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 2, {1, 2, 3, 4}, "Ziehungen: 1   Paare gefunden:4"},
        {{1, 2, 3, 4, 5}, 3, {1, 2, 3}, "Ziehungen: 1   Dreier gefunden:3"},
        {{1, 2, 3, 4, 5}, 4, {1, 2}, "Ziehungen: 1   Vierer gefunden:2"},
        // Unsorted numbers as a record might hold them.
        {{69, 10, 67, 20, 68}, 2, {67, 68}, "Ziehungen: 1   Paare gefunden:2"},
        {{69, 10, 67, 20, 68}, 3, {67}, "Ziehungen: 1   Dreier gefunden:1"},
        {{66, 67, 68, 69, 1}, 4, {66}, "Ziehungen: 1   Vierer gefunden:1"},
        {{3, 4, 5, 20, 40}, 2, {3, 4}, "Ziehungen: 1   Paare gefunden:2"},
        {{3, 4, 5, 20, 40}, 4, {}, "Ziehungen: 1   Vierer gefunden:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The draw falls on the end day of the period {4, 5}, so it is counted.
        const Draws draws = {record(5, c.numbers, 1)};
        const kk::GroupStatistic result = kk::groupStatistic(draws, {4, 5}, c.size, messages());
        const BarSeries& series = result.series;
        // Pairs give bars 1..68 and triples 1..67, but quadruples give 69 bars, as in the
        // empty-period test.
        EXPECT_EQ(xs(series), range(1, c.size == 4 ? 69 : 70 - c.size));
        for (const Bar& bar : series.bars) {
            const bool hit = std::find(c.starts.begin(), c.starts.end(), bar.x) != c.starts.end();
            EXPECT_EQ(bar.y, hit ? 1 : 0) << bar.x;
            EXPECT_EQ(bar.colour, BarColour::Series);
        }
        EXPECT_EQ(series.title, QString::fromUtf8(c.title));
        // Pairs and triples get a fixed axis up to the largest count, here 1, while quadruples get
        // an automatic one.
        if (c.size == 4) {
            EXPECT_TRUE(series.left.automatic);
        } else {
            EXPECT_EQ(series.left, (kk::AxisRange{false, 0, 1}));
        }
    }
}

TEST(Statistics, GroupsLeaveTheLastCountedDraw) {
    const Draws draws = {record(5, {1, 2, 3, 4, 5}, 1), record(6, {7, 8, 9, 10, 11}, 2),
                         record(7, {20, 21, 22, 23, 24}, 3)};
    // Days 5 and 6 fall inside the period {4, 6} and day 7 falls after it.
    const kk::GroupStatistic result = kk::groupStatistic(draws, {4, 6}, 2, messages());
    ASSERT_TRUE(result.lastCounted.has_value());
    // The draw of day 6 is the latest one in the period, so it is the last counted draw.
    EXPECT_EQ(*result.lastCounted, draws[1]);
    // Only group sizes 2 to 4 are tested as accepted. Size 5 is expected to throw.
    EXPECT_THROW(kk::groupStatistic(draws, {4, 6}, 5, messages()), std::invalid_argument);
}

// ---- overdue and bonus ---------------------------------------------------------------------

TEST(Statistics, OverdueCountsFromTheLatestDrawAndNeverDrawnIsOneMore) {
    const Draws draws = {
        record(1, {1, 2, 3, 4, 5}, 1),
        record(2, {1, 6, 7, 8, 9}, 2),
        record(3, {10, 11, 12, 13, 14}, 3),
    };
    // N = 3. Number 1 was last drawn in the second draw and reads 2, number 2 only in the first
    // and reads 3, and number 69 never and reads 4.
    const BarSeries numbers = kk::overdueNumbers(draws, {0, 3}, messages());
    EXPECT_EQ(yAt(numbers, 10), 1); // latest draw
    EXPECT_EQ(yAt(numbers, 1), 2);
    EXPECT_EQ(yAt(numbers, 2), 3);  // first draw: N
    EXPECT_EQ(yAt(numbers, 69), 4); // never: N + 1
    EXPECT_EQ(numbers.left, (kk::AxisRange{false, 1, 4}));
    // Bars start at number 1, so bars[1] is number 2, a prime, and bars[0] is number 1.
    EXPECT_EQ(numbers.bars[1].colour, BarColour::Red);
    EXPECT_EQ(numbers.bars[0].colour, BarColour::Green);

    // Unlike the main numbers, a bonus ball that is never drawn reads N rather than N + 1, so the
    // fixed axis tops out at 3.
    const BarSeries balls = kk::overdueBonus(draws, {0, 3}, messages());
    EXPECT_EQ(xs(balls), range(1, 26));
    EXPECT_EQ(yAt(balls, 3), 1);
    EXPECT_EQ(yAt(balls, 1), 3);  // first draw: N
    EXPECT_EQ(yAt(balls, 26), 3); // never: N as well
    EXPECT_EQ(balls.left, (kk::AxisRange{false, 1, 3}));
    EXPECT_EQ(balls.bars[0].colour, BarColour::Series);

    // Each ball is drawn at most once here, so the fixed axis runs 0..1.
    const BarSeries frequency = kk::bonusFrequency(draws, {0, 3}, messages());
    EXPECT_EQ(yAt(frequency, 2), 1);
    EXPECT_EQ(frequency.left, (kk::AxisRange{false, 0, 1}));
}

TEST(Statistics, NumbersOutsideTheirRangeAddToNoBarButTheDrawCounts) {
    // 0, 70 and 255 are no main numbers; 0 and 27 no bonus balls; 5 is drawn twice.
    const Draws draws = {
        record(1, {0, 5, 6, 70, 255}, 0),
        record(2, {67, 68, 69, 70, 5}, 27),
        record(3, {5, 5, 6, 7, 8}, 4),
    };
    // The start is 0, so all three draws count for every statistic probed under this period.
    const StatsPeriod period{0, 3};
    const BarSeries frequency = kk::numberFrequency(draws, period, messages());
    EXPECT_EQ(frequency.drawCount, 3);
    EXPECT_EQ(yAt(frequency, 5), 4);
    EXPECT_EQ(yAt(frequency, 6), 2);
    EXPECT_EQ(xs(frequency), range(1, 69));
    // (336 + 279 + 31) / 3 = 215.33: every main number adds to the sum behind the average.
    EXPECT_EQ(frequency.title, QStringLiteral("Zahlenverteilung     Ziehungen: 3    Quersumme: 215"));

    // Only the last draw is made of main numbers alone.
    const BarSeries sums = kk::sumDistribution(draws, period, messages());
    // The title still averages all three draws, while the bars hold only the draw whose five
    // numbers all lie in 1..69.
    EXPECT_EQ(xs(sums), std::vector<int>{31});
    EXPECT_EQ(sums.title, QStringLiteral("Quersummenverteilung     Ziehungen3    Quersumme: 215"));

    // Draw two's 67, 68, 69 form a triple. A quadruple from 67 would need 70, which is no bar.
    // Draw three's 5, 6, 7, 8 give a quadruple at 5 despite the repeated 5.
    EXPECT_EQ(yAt(kk::groupStatistic(draws, period, 3, messages()).series, 67), 1);
    EXPECT_EQ(yAt(kk::groupStatistic(draws, period, 4, messages()).series, 67), 0);
    EXPECT_EQ(yAt(kk::groupStatistic(draws, period, 4, messages()).series, 5), 1);

    // N = 3. Number 67 was last drawn in the second draw and reads 2, while number 1 was never
    // drawn and reads N + 1 = 4.
    const BarSeries overdue = kk::overdueNumbers(draws, period, messages());
    EXPECT_EQ(yAt(overdue, 67), 2);
    EXPECT_EQ(yAt(overdue, 1), 4);

    // Balls 0 and 27 add to no bar, but their draws still count, so drawCount is 3 with only ball
    // 4 at 1.
    const BarSeries bonus = kk::bonusFrequency(draws, period, messages());
    EXPECT_EQ(bonus.drawCount, 3);
    EXPECT_EQ(yAt(bonus, 4), 1);
    EXPECT_EQ(bonus.left, (kk::AxisRange{false, 0, 1}));
    // The start day 1 is left out, so N = 2.
    const BarSeries bonusOverdue = kk::overdueBonus(draws, {1, 3}, messages());
    EXPECT_EQ(yAt(bonusOverdue, 4), 1);
    EXPECT_EQ(bonusOverdue.drawCount, 2);
    EXPECT_EQ(yAt(bonusOverdue, 26), 2); // 27 is no ball: every ball but 4 keeps the value of never, N
}

// ---- tips ----------------------------------------------------------------------------------

kk::MainBoxTexts sheet(const std::vector<std::vector<const char*>>& rows) {
    // Each sheet row fills five consecutive boxes. Boxes a short row or a missing row does not
    // reach stay default-constructed.
    kk::MainBoxTexts boxes;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t b = 0; b < rows[r].size(); ++b) {
            boxes[r * 5 + b] = QString::fromLatin1(rows[r][b]);
        }
    }
    return boxes;
}

TEST(Statistics, TipDistributionCountsUpToTheFirstBoxWithoutANumber) {
    // bars lists only the non-zero bars as {x, count}. Every other bar of 1..69 is expected to be
    // 0.
    struct Case {
        const char* name;
        kk::MainBoxTexts boxes;
        std::vector<std::pair<int, int>> bars; // the bars that are not 0
    };
    const std::vector<const char*> full = {"1", "2", "3", "4", "5"};
    // In "row 2 empty", counting stops at the empty row, so row three's 60..64 never count. In the
    // last case the boxes " 7", "+8" and "9" count, and counting stops at "x", so 10 in the box
    // after it never counts.
    const Case cases[] = {
        {"empty sheet", sheet({}), {}},
        {"five full rows",
         sheet({full,
                {"6", "7", "8", "9", "10"},
                {"11", "12", "13", "14", "15"},
                {"16", "17", "18", "19", "20"},
                {"21", "22", "23", "24", "25"}}),
         {{1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 1},
          {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1},
          {19, 1}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}}},
        {"row 2 empty",
         sheet({full, {}, {"60", "61", "62", "63", "64"}}),
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {"a number in three rows",
         sheet({full, {"1", "9", "10", "11", "12"}, {"13", "1", "14", "15", "16"}}),
         {{1, 3},
          {2, 1},
          {3, 1},
          {4, 1},
          {5, 1},
          {9, 1},
          {10, 1},
          {11, 1},
          {12, 1},
          {13, 1},
          {14, 1},
          {15, 1},
          {16, 1}}},
        // 70 and -1 count nowhere, 0 only in the counter without a bar, and counting goes on.
        {"out of range", sheet({{"70", "-1", "0", " 7", "+8"}, {"9", "x", "10"}}), {{7, 1}, {8, 1}, {9, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarSeries series = kk::tipDistribution(c.boxes, messages());
        ASSERT_EQ(xs(series), range(1, 69));
        // The largest expected count becomes the top of the fixed axis, which is 0..0 for the
        // empty sheet.
        int largest = 0;
        for (const Bar& bar : series.bars) {
            int expected = 0;
            for (const auto& [x, y] : c.bars) {
                // Each x appears once in a case, so at most one pair matches.
                expected = x == bar.x ? y : expected;
            }
            largest = std::max(largest, expected);
            EXPECT_EQ(bar.y, expected) << bar.x;
            EXPECT_EQ(bar.colour, kk::numberColour(bar.x));
        }
        // The axis is fixed from 0 to the tallest bar even when every bar is 0.
        EXPECT_EQ(series.left, (kk::AxisRange{false, 0, largest}));
        EXPECT_EQ(series.title, messages()[25]);
        EXPECT_EQ(series.drawCount, 0);
    }
}

// ---- against the plain reference ----------------------------------------------------------

// A synthetic history with odd records mixed in: main numbers 0, 70 and 255, repeated and
// unsorted numbers, bonus balls 0, 27 and 255, and a few dates out of order or repeated.
Draws oddHistory(std::uint32_t seed) {
    // A fixed seed makes each odd history, and the periods built from it, the same on every run.
    Draws draws = kk::syntheticHistory(seed, QDate(2012, 6, 30));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, draws.size() - 1);
    const int oddMain[] = {0, 70, 255, 1, 69};
    const int oddBonus[] = {0, 27, 255, 1, 26};
    // Forty edits cycle through four kinds, and a record can be picked more than once.
    for (int i = 0; i < 40; ++i) {
        TZiehung& r = draws[pick(random)];
        switch (i % 4) {
        case 0:
            // Overwrites one of the first five slots. The list also holds 1 and 69, which may
            // repeat a number already in the record.
            r.Zahlen[random() % 5] = static_cast<std::uint8_t>(oddMain[random() % 5]);
            break;
        case 1:
            r.Zahlen[6] = static_cast<std::uint8_t>(oddBonus[random() % 5]);
            break;
        case 2:
            // Swapping the first and last slots unsorts the record, and copying slot 2 into slot 1
            // repeats a number.
            std::swap(r.Zahlen[0], r.Zahlen[4]);
            r.Zahlen[1] = r.Zahlen[2];
            break;
        case 3:
            // Copying another record's date makes repeated or out-of-order dates.
            r.Datum = draws[pick(random)].Datum;
            break;
        }
    }
    return draws;
}

// Periods whose ends often fall on a draw day, sometimes empty or reaching past the history.
std::vector<StatsPeriod> periods(const Draws& draws, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, draws.size() - 1);
    // The first period spans every day. The second runs from the first record's date to the last
    // record's date.
    std::vector<StatsPeriod> result = {{0, 1e6}, {draws.front().Datum, draws.back().Datum}};
    for (int i = 0; i < 12; ++i) {
        // Every third period moves its start by -1, 0 or +1 day, so the start falls just before,
        // on or after a draw day.
        double a = draws[pick(random)].Datum + (i % 3 == 0 ? static_cast<double>(random() % 3) - 1 : 0);
        double b = draws[pick(random)].Datum;
        // When i is 4 or 9 the ends are left unsorted, which can give a start after the end, that
        // is, an empty period.
        if (i % 5 != 4 && a > b) {
            std::swap(a, b);
        }
        result.push_back({a, b});
    }
    return result;
}

// Row i of this table is "<i>", so a title built from a wrong row shows it.
QStringList numberedMessages() {
    // Each of the kMessageRows rows holds "<i>", so every message index can be told apart.
    QStringList rows;
    for (int i = 0; i < kk::kMessageRows; ++i) {
        rows.append(QStringLiteral("<%1>").arg(i));
    }
    return rows;
}

TEST(Statistics, EveryStatisticMatchesThePlainReference) {
    // Both the kk statistic and its reference get this numbered table, so titles must agree row
    // for row.
    const QStringList table = numberedMessages();
    for (std::uint32_t seed : {1u, 7u, 42u, 2024u}) {
        const Draws draws = oddHistory(seed);
        for (const StatsPeriod& period : periods(draws, seed)) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << " period " << period.start << ".." << period.end);
            EXPECT_EQ(kk::numberFrequency(draws, period, table),
                      kk::test::referenceNumberFrequency(draws, period, table));
            EXPECT_EQ(kk::sumDistribution(draws, period, table),
                      kk::test::referenceSumDistribution(draws, period, table));
            // Group sizes 2 to 4 are compared on both the series and lastCounted.
            for (int size = 2; size <= 4; ++size) {
                const kk::GroupStatistic fast = kk::groupStatistic(draws, period, size, table);
                const kk::GroupStatistic plain =
                    kk::test::referenceGroupStatistic(draws, period, size, table);
                EXPECT_EQ(fast.series, plain.series) << size;
                EXPECT_EQ(fast.lastCounted, plain.lastCounted) << size;
            }
            EXPECT_EQ(kk::overdueNumbers(draws, period, table),
                      kk::test::referenceOverdueNumbers(draws, period, table));
            EXPECT_EQ(kk::bonusFrequency(draws, period, table),
                      kk::test::referenceBonusFrequency(draws, period, table));
            EXPECT_EQ(kk::overdueBonus(draws, period, table),
                      kk::test::referenceOverdueBonus(draws, period, table));
        }
    }
}

TEST(Statistics, TipDistributionMatchesThePlainReference) {
    const QStringList table = numberedMessages();
    // These strings cover empty text, non-digits, zero, out-of-range values, a leading space, a
    // plus sign and leading zeros.
    const QString odd[] = {"", "x", "0", "70", "-3", " 12", "+5", "007"};
    std::mt19937 random(99);
    for (int i = 0; i < 200; ++i) {
        kk::MainBoxTexts boxes;
        for (QString& box : boxes) {
            // About one box in 40 gets an odd string. The rest get a number from 1 to 69.
            box = random() % 40 == 0 ? odd[random() % 8] : QString::number(1 + random() % 69);
        }
        EXPECT_EQ(kk::tipDistribution(boxes, table), kk::test::referenceTipDistribution(boxes, table));
    }
}

// ---- chance --------------------------------------------------------------------------------

TEST(Chance, SumWaysOfFiveOf69) {
    // ways[s] is the number of five-number sets from 1..69 with sum s.
    const auto& ways = kk::fiveOf69SumWays();
    long long total = 0;
    long long weighted = 0;
    for (std::size_t s = 0; s < ways.size(); ++s) {
        total += ways[s];
        weighted += static_cast<long long>(s) * ways[s];
    }
    // 11238513 is C(69, 5), the number of ways to pick five of 69 numbers.
    EXPECT_EQ(total, 11238513);
    // Each number has mean 35, so the mean sum is 5 × 35 = 175.
    EXPECT_EQ(weighted, 175 * total);
    EXPECT_EQ(ways[14], 0);
    // Sum 15 comes only from 1..5 and sum 16 only from 1, 2, 3, 4, 6. Sum 17 comes from 1, 2, 3,
    // 4, 7 and from 1, 2, 3, 5, 6, giving 2 ways.
    EXPECT_EQ(ways[15], 1);
    EXPECT_EQ(ways[16], 1);
    EXPECT_EQ(ways[17], 2);
    EXPECT_EQ(ways[335], 1);
    EXPECT_EQ(ways[336], 0);
    // Replacing each number n by 70 − n turns sum s into 350 − s, so the table is symmetric about
    // 175.
    for (int s = 15; s <= 335; ++s) {
        EXPECT_EQ(ways[static_cast<std::size_t>(s)], ways[static_cast<std::size_t>(350 - s)]) << s;
    }

    // Every row counted out.
    std::array<long long, 346> counted{};
    // A brute-force count over strictly rising a < b < c < d < e lists every set once. Sums range
    // from 15 to 335, within the 346 slots.
    for (int a = 1; a <= 65; ++a) {
        for (int b = a + 1; b <= 66; ++b) {
            for (int c = b + 1; c <= 67; ++c) {
                for (int d = c + 1; d <= 68; ++d) {
                    for (int e = d + 1; e <= 69; ++e) {
                        ++counted[static_cast<std::size_t>(a + b + c + d + e)];
                    }
                }
            }
        }
    }
    EXPECT_EQ(ways, counted);
}

TEST(Chance, BinomialBandIsTheCentral95Percent) {
    // Ten fair coins: P(X <= 1) = 11/1024 < 2.5 % <= P(X <= 2) = 56/1024, symmetrically above.
    const kk::BinomialBand coins = kk::binomialBand(10, 0.5);
    EXPECT_EQ(coins.low, 2);
    EXPECT_EQ(coins.high, 8);
    EXPECT_NEAR(coins.outsideProbability, 22.0 / 1024, 1e-15);
    // With no trials, or with p = 0, all mass sits at 0. With p = 1 it sits at the trial count. In
    // each case nothing lies outside the band.
    EXPECT_EQ(kk::binomialBand(0, 0.3), (kk::BinomialBand{0, 0, 0}));
    EXPECT_EQ(kk::binomialBand(50, 0), (kk::BinomialBand{0, 0, 0}));
    EXPECT_EQ(kk::binomialBand(50, 1), (kk::BinomialBand{50, 50, 0}));

    const auto& ways = kk::fiveOf69SumWays();
    // These cover one main number, one bonus ball, even and skewed coins, a single-way sum, the
    // middle sum 175 and the rare sum 40.
    const double probabilities[] = {5.0 / 69,
                                    1.0 / 26,
                                    0.5,
                                    0.9,
                                    1.0 / 11238513,
                                    static_cast<double>(ways[175]) / 11238513,
                                    static_cast<double>(ways[40]) / 11238513};
    for (int trials : {1, 7, 10, 100, 3000, 10000}) {
        for (double p : probabilities) {
            SCOPED_TRACE(testing::Message() << trials << " trials, p = " << p);
            const kk::BinomialBand band = kk::binomialBand(trials, p);
            const kk::BinomialBand plain = kk::test::referenceBinomialBand(trials, p);
            EXPECT_EQ(band.low, plain.low);
            EXPECT_EQ(band.high, plain.high);
            EXPECT_NEAR(band.outsideProbability, plain.outsideProbability, 1e-9);
            // Every band keeps the total probability outside it at or below 5 %.
            EXPECT_LE(band.outsideProbability, 0.05);
        }
    }
}

TEST(Chance, BandsPerBarAndTheBarsOutside) {
    constexpr int kDraws = 1000;
    // The expected count is 1000 × 5/69 ≈ 72.46, so the base height 72 is taken to sit inside the
    // band.
    const kk::BinomialBand numberBand = kk::binomialBand(kDraws, 5.0 / 69);
    BarSeries frequency;
    for (int x = 1; x <= 69; ++x) {
        // Only the first four bars are then moved to the band's edges, two inside and two just
        // outside.
        frequency.bars.push_back({x, 72, BarColour::Green});
    }
    frequency.bars[0].y = numberBand.low - 1;  // outside below
    frequency.bars[1].y = numberBand.low;      // inside
    frequency.bars[2].y = numberBand.high;     // inside
    frequency.bars[3].y = numberBand.high + 1; // outside above
    // Every number gets the same expectation and band, because each is drawn with probability
    // 5/69.
    const kk::ChanceBand chance = kk::frequencyChance(frequency, kDraws);
    ASSERT_EQ(chance.expected.size(), 69u);
    for (std::size_t i = 0; i < 69; ++i) {
        EXPECT_DOUBLE_EQ(chance.expected[i], kDraws * 5.0 / 69);
        EXPECT_EQ(chance.low[i], numberBand.low);
        EXPECT_EQ(chance.high[i], numberBand.high);
    }
    // Only bars 1 and 4 lie outside. expectedOutside is what 69 independent bars would give on
    // average.
    EXPECT_EQ(chance.outside, 2);
    EXPECT_NEAR(chance.expectedOutside, 69 * numberBand.outsideProbability, 1e-9);

    BarSeries balls;
    for (int x = 1; x <= 26; ++x) {
        // Every ball gets 1000 / 26 = 38 by integer division, against an expectation of 38.46, so
        // no bar lies outside.
        balls.bars.push_back({x, kDraws / 26, BarColour::Series});
    }
    const kk::ChanceBand bonus = kk::bonusChance(balls, kDraws);
    EXPECT_DOUBLE_EQ(bonus.expected[25], kDraws / 26.0);
    EXPECT_EQ(bonus.outside, 0);

    // Each sum bar has the probability of its own sum; a sum no five numbers give has none.
    const auto& ways = kk::fiveOf69SumWays();
    BarSeries sums;
    // Sum 10 is below the least possible sum 15, sum 15 has exactly one way, and 175 is the most
    // common sum.
    sums.bars = {{10, 1, BarColour::Series}, {15, 0, BarColour::Series}, {175, 0, BarColour::Series}};
    const kk::ChanceBand sumBand = kk::sumChance(sums, kDraws);
    EXPECT_EQ(sumBand.expected[0], 0);
    EXPECT_DOUBLE_EQ(sumBand.expected[1], kDraws / 11238513.0);
    EXPECT_DOUBLE_EQ(sumBand.expected[2], kDraws * static_cast<double>(ways[175]) / 11238513);
    const kk::BinomialBand middle = kk::binomialBand(kDraws, static_cast<double>(ways[175]) / 11238513);
    EXPECT_EQ(sumBand.low[2], middle.low);
    EXPECT_EQ(sumBand.high[2], middle.high);
    // Bar 10, at 1, is outside because its expectation is 0. Bar 175, at 0, is outside only when
    // the band's low end is above 0.
    EXPECT_EQ(sumBand.outside,
              1 + (middle.low > 0 ? 1 : 0)); // the impossible sum 10, and 175 if 0 is too few
}

} // namespace
