#include "generate/TipCalculation.h"

#include "base/MessageTable.h"
#include "draws/SyntheticHistory.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using kk::CalcOptions;
using kk::RowValues;

// Serves locked rows, stops in a chosen run and records when each row was finished and when the
// calculation changed its options. Used with a zero pacing, so it is asked before every run.
class Recorder : public kk::CalculationObserver {
public:
    std::array<std::optional<RowValues>, 12> locked{};
    int stopDuringRun = 0;

    int runsSeen = 0;                    // runs before the one under way
    std::array<int, 12> finishedInRun{}; // the run under way when each row was written
    struct Change {
        int run;
        bool CheckBox8;
        int UpDown4, UpDown5, UpDown6;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;

    std::optional<RowValues> lockedRow(int row) override { return locked[static_cast<std::size_t>(row)]; }
    void rowFinished(int row, const RowValues&, std::optional<int>) override {
        finishedInRun[static_cast<std::size_t>(row)] = runsSeen;
    }
    void optionsChanged(const CalcOptions& o) override {
        changes.push_back({runsSeen, o.CheckBox8, o.UpDown4, o.UpDown5, o.UpDown6});
    }
    bool keepGoing(const kk::CalculationProgress& progress, CalcOptions&) override {
        runsSeen = progress.runs + 1;
        return !(stopDuringRun > 0 && progress.runs == stopDuringRun - 1);
    }
};

const kk::CalculationPacing kEveryRun{std::chrono::nanoseconds(0)};

struct History {
    std::vector<kk::TZiehung> draws = kk::syntheticHistory(7, QDate(2001, 6, 30));
    kk::CalculationDraws input() const {
        const kk::EvaluationDraws at = kk::evaluationDraws(draws, draws.back().Datum);
        return {draws, {draws.front().Datum - 1, at.date}, at.recent};
    }
};

kk::CalculationResult calculate(const kk::CalculationDraws& input, const CalcOptions& options,
                                std::uint32_t seed, Recorder& recorder) {
    kk::TipCalculation calculation(input, {});
    kk::RandomGenerator random(seed);
    return calculation.run(options, random, recorder, kEveryRun);
}

int common(const RowValues& a, const RowValues& b) {
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            n += a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(j)] ? 1 : 0;
        }
    }
    return n;
}

bool empty(const RowValues& row) {
    return row == RowValues{};
}

// Every row condition and the sheet optimisation off: a candidate is accepted when its sum lies
// in UpDown1..UpDown2; the pool is the base 1..69 (and 1 once more).
CalcOptions onlyRowSum(int lowest, int highest) {
    CalcOptions o;
    o.CheckBox10 = false;
    o.CheckBox3 = o.CheckBox24 = o.CheckBox27 = false;
    o.CheckBox9 = o.CheckBox28 = false;
    o.CheckBox4 = o.CheckBox5 = o.CheckBox23 = false;
    o.CheckBox18 = false;
    o.UpDown1 = lowest;
    o.UpDown2 = highest;
    return o;
}

TEST(TipCalculationTest, ComputesTheRowsAskedForAndLeavesTheRestEmpty) {
    const History history;
    Recorder recorder;
    const CalcOptions options; // design defaults: five rows, 1..2 numbers in common between rows
    const kk::CalculationResult result = calculate(history.input(), options, 4711, recorder);

    ASSERT_FALSE(result.limitReached);
    EXPECT_FALSE(result.stopped);
    for (std::size_t row = 0; row < 12; ++row) {
        const RowValues& r = result.rows[row];
        if (row >= 5) {
            EXPECT_TRUE(empty(r)) << "row " << row + 1;
            EXPECT_EQ(result.sums[row], 0) << "row " << row + 1;
            continue;
        }
        EXPECT_TRUE(std::is_sorted(r.begin(), r.begin() + 5) &&
                    std::adjacent_find(r.begin(), r.begin() + 5) == r.begin() + 5)
            << "row " << row + 1;
        EXPECT_TRUE(r[0] >= 1 && r[4] <= 69 && r[5] >= 1 && r[5] <= 26 && r[6] == 0) << "row " << row + 1;
        EXPECT_EQ(result.sums[row], std::accumulate(r.begin(), r.begin() + 5, 0)) << "row " << row + 1;
        for (std::size_t earlier = 0; earlier < row; ++earlier) {
            const int c = common(r, result.rows[earlier]);
            EXPECT_TRUE(c >= 1 && c <= 2) << "rows " << earlier + 1 << " and " << row + 1 << " share " << c;
        }
    }
}

TEST(TipCalculationTest, KeepsALockedRowAndOptimisesTheLaterRowsAgainstIt) {
    const History history;
    Recorder recorder;
    const RowValues locked = {44, 3, 61, 17, 28, 9, 0}; // as the user typed it, unsorted
    recorder.locked[2] = locked;
    CalcOptions options;
    options.UpDown8 = 6;
    const kk::CalculationResult result = calculate(history.input(), options, 99, recorder);

    ASSERT_FALSE(result.limitReached);
    EXPECT_EQ(result.rows[2], locked);
    EXPECT_FALSE(result.sums[2].has_value());
    for (std::size_t row = 3; row < 6; ++row) {
        ASSERT_FALSE(empty(result.rows[row]));
        const int c = common(result.rows[row], locked);
        EXPECT_TRUE(c >= options.UpDown9 && c <= options.UpDown3) << "row " << row + 1 << " shares " << c;
    }
}

TEST(TipCalculationTest, AStopLetsTheRunUnderWayFinishWithoutABonusBall) {
    const History history;
    CalcOptions options = onlyRowSum(21, 239);
    options.UpDown8 = 12;
    Recorder full;
    const kk::CalculationResult unstopped = calculate(history.input(), options, 5, full);
    // The stop arrives in the run that computes row 3 and accepts its first candidate.
    const int r = full.finishedInRun[1] + 1;
    ASSERT_EQ(full.finishedInRun[2], r);

    Recorder recorder;
    recorder.stopDuringRun = r;
    const kk::CalculationResult result = calculate(history.input(), options, 5, recorder);

    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.limitReached);
    EXPECT_EQ(result.runs, r);
    EXPECT_EQ(result.rows[0], unstopped.rows[0]);
    EXPECT_EQ(result.rows[1], unstopped.rows[1]);
    RowValues withoutBall = unstopped.rows[2];
    withoutBall[5] = 0;
    EXPECT_EQ(result.rows[2], withoutBall);
    for (std::size_t row = 3; row < 12; ++row) {
        EXPECT_TRUE(empty(result.rows[row])) << "row " << row + 1;
        EXPECT_EQ(result.sums[row], 0) << "row " << row + 1;
    }
    // The status says it was stopped and how far it came, not that the tips were computed.
    const kk::CalculationStatus status = kk::calculationStatus(result, kk::defaultMessageTable());
    EXPECT_EQ(status.panel1, QStringLiteral("Stoppen"));
    EXPECT_EQ(status.panel2, QStringLiteral("Berechnung gestoppt: 3 von 12 Tipps berechnet."));
    EXPECT_EQ(kk::calculationStatus(unstopped, kk::defaultMessageTable()).panel2,
              QStringLiteral("Tipps wurden neu berechnet"));
}

TEST(TipCalculationTest, ARunWithoutEveryRowNamesTheConditionThatRejectedMost) {
    const History history;
    struct Case {
        const char* name;
        CalcOptions options;
        const char* rejecting;
        int found;
    };
    CalcOptions reversedSums = onlyRowSum(50, 30); // no sum lies in it
    reversedSums.UpDown8 = 4;
    reversedSums.UpDown7 = 1;
    CalcOptions tooManyEven = onlyRowSum(21, 239);
    tooManyEven.CheckBox25 = true;
    tooManyEven.UpDown15 = 6; // six even numbers among five
    tooManyEven.UpDown8 = 4;
    tooManyEven.UpDown7 = 1;
    const Case cases[] = {
        {"a row-sum range from 50 to 30", reversedSums, "UpDown1", 0},
        {"six even numbers", tooManyEven, "CheckBox25", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const kk::CalculationResult result = calculate(history.input(), c.options, 3, recorder);
        EXPECT_TRUE(result.limitReached);
        EXPECT_EQ(result.rowsWanted, 4);
        EXPECT_EQ(result.rowsFound, c.found);
        EXPECT_EQ(result.mostRejecting, QLatin1String(c.rejecting));
        EXPECT_GT(result.mostRejected, 900); // of the 1000 runs
        const QString status =
            kk::calculationStatus(result, kk::defaultMessageTable(), {}, QStringLiteral("the caption")).panel2;
        EXPECT_EQ(status, QStringLiteral("Ändern Sie die Parameter um 12 Tipps zuberechnen Die meisten Versuche "
                                         "(%1) scheiterten an \"the caption\".")
                              .arg(result.mostRejected))
            << status.toStdString();
    }
    // The same options as the settings file or the window hand them over are possible ones.
    EXPECT_EQ(kk::possibleOptions(reversedSums).UpDown1, 30);
    const CalcOptions coupled = kk::possibleOptions(tooManyEven);
    EXPECT_EQ(coupled.UpDown15, 5);
    EXPECT_EQ(coupled.UpDown16, 0);
    CalcOptions threeAndThree;
    threeAndThree.UpDown15 = 3;
    threeAndThree.UpDown16 = 3;
    EXPECT_EQ(kk::possibleOptions(threeAndThree).UpDown15, 3);
    EXPECT_EQ(kk::possibleOptions(threeAndThree).UpDown16, 2);
}

TEST(TipCalculationTest, ARowAcceptedInTheLastRunIsEmptied) {
    const History history;
    CalcOptions options = onlyRowSum(175, 175); // about one candidate in a hundred
    options.UpDown8 = 12;
    // Find a seed whose calculation accepts a row in run 1000 (the forced pair is off, so a
    // longer limit takes the same course up to there).
    options.UpDown7 = 2;
    std::uint32_t seed = 0;
    std::size_t row = 12;
    for (std::uint32_t s = 1; s <= 2000 && row == 12; ++s) {
        Recorder probe;
        const kk::CalculationResult result = calculate(history.input(), options, s, probe);
        for (std::size_t k = 0; k < 12; ++k) {
            if (probe.finishedInRun[k] == 1000 && !empty(result.rows[k])) {
                seed = s;
                row = k;
            }
        }
    }
    ASSERT_LT(row, 12u) << "no seed accepts a row in run 1000";
    Recorder longer;
    const kk::CalculationResult reference = calculate(history.input(), options, seed, longer);

    options.UpDown7 = 1;
    Recorder recorder;
    const kk::CalculationResult result = calculate(history.input(), options, seed, recorder);
    EXPECT_TRUE(result.limitReached);
    EXPECT_EQ(result.runs, 1000);
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(result.rows[k], k < row ? reference.rows[k] : RowValues{}) << "row " << k + 1;
    }
    EXPECT_EQ(result.sums[row], 0);
}

TEST(TipCalculationTest, TheSameSeedGivesTheSameSheet) {
    const History history;
    kk::TipCalculation calculation(history.input(), {});
    std::vector<kk::CalculationResult> results;
    std::vector<std::uint32_t> seeds;
    for (int i = 0; i < 2; ++i) {
        Recorder recorder;
        kk::RandomGenerator random(4711);
        results.push_back(calculation.run(CalcOptions{}, random, recorder));
        seeds.push_back(random.seed());
    }
    EXPECT_EQ(results[0].rows, results[1].rows);
    EXPECT_EQ(results[0].sums, results[1].sums);
    EXPECT_EQ(results[0].runs, results[1].runs);
    EXPECT_EQ(seeds[0], seeds[1]);
}

// Rows 1 and 2 locked, every later row impossible: the limit is used up in rows 3 to 12, where
// the forced pair is given up at half the limit and the hit limits relax 20000, 10000 and 5000
// runs before it, when the limit is large enough.
TEST(TipCalculationTest, GivesUpTheForcedPairAndRelaxesNearTheLimit) {
    using Change = Recorder::Change;
    struct Case {
        int thousands;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {1, {{500, false, 0, 0, 4}}},
        {21,
         {{1000, true, 0, 0, 6}, {10500, false, 0, 0, 6}, {11000, false, 1, 2, 6}, {16000, false, 2, 3, 6}}},
    };
    const History history;
    for (const Case& c : cases) {
        CalcOptions options;
        options.CheckBox8 = true;
        options.UpDown1 = 200;
        options.UpDown2 = 100;
        options.UpDown8 = 12;
        options.UpDown7 = c.thousands;
        Recorder recorder;
        recorder.locked[0] = RowValues{1, 2, 3, 4, 5, 1, 0};
        recorder.locked[1] = RowValues{3, 4, 5, 6, 7, 2, 0};
        const kk::CalculationResult result = calculate(history.input(), options, 1, recorder);

        EXPECT_TRUE(result.limitReached);
        EXPECT_EQ(result.runs, c.thousands * 1000);
        EXPECT_EQ(recorder.changes, c.changes) << "UpDown7 = " << c.thousands;
        EXPECT_EQ(kk::restoredOptions(result.finalOptions, options), options);
    }
}

TEST(TipCalculationTest, RoundsTheBandsHalfToEven) {
    struct Case {
        int hi, lo, num, den, expected;
    };
    const Case cases[] = {
        {20, 10, 30, 100, 17}, // often drawn, pass 1: Round(17)
        {20, 10, 30, 200, 18}, // pass 2: Round(18.5), the even neighbour
        {10, 0, 3, 10, 7},     // frequent pairs of lo 0, hi 10: 7 < v
        {5, 0, 1, 2, 2},       // Round(2.5)
        {7, 0, 1, 2, 4},       // Round(3.5)
        {3, 3, 30, 100, 3},    // an empty range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kk::roundedBand(c.hi, c.lo, c.num, c.den), c.expected)
            << c.hi << " - (" << c.hi << " - " << c.lo << ") * " << c.num << "/" << c.den;
    }
}

// The numbers from..to (downwards when to < from), each `times` times in a row.
void append(kk::NumberPool& pool, int from, int to, int times = 1) {
    const int step = from <= to ? 1 : -1;
    for (int n = from; n != to + step; n += step) {
        pool.insert(pool.end(), static_cast<std::size_t>(times), static_cast<std::uint8_t>(n));
    }
}

TEST(TipCalculationTest, BuildsThePoolFromTheBaseNeighboursAndExclusions) {
    CalcOptions none; // no statistic, no exclusion
    none.CheckBox10 = false;
    none.CheckBox4 = none.CheckBox5 = none.CheckBox23 = false;

    kk::RecentDraws recent;
    recent.last = {5, 6, 20, 50, 69, 0, 7, 2};
    recent.secondLast = {1, 2, 3, 4, 68, 0, 8, 2};
    recent.thirdLast = {30, 31, 32, 33, 34, 0, 9, 2};

    struct Case {
        const char* name;
        CalcOptions options;
        kk::NumberPool expected;
        bool inOrder; // else only the weights are compared
    };
    std::vector<Case> cases;

    kk::NumberPool base;
    append(base, 1, 69);
    append(base, 1, 1);
    cases.push_back({"base: 1..69 and 1 once more", none, base, true});

    // 2..31 lose their only entry; each gap is filled with the entry then last.
    Case fewerDates{"CheckBox30", none, {}, true};
    fewerDates.options.CheckBox30 = true;
    append(fewerDates.expected, 1, 1);
    append(fewerDates.expected, 69, 40);
    append(fewerDates.expected, 32, 39);
    cases.push_back(fewerDates);

    Case neighbours{"CheckBox19 with only preferred numbers", none, {}, true};
    neighbours.options.CheckBox19 = true;
    neighbours.options.CheckBox15 = true;
    for (const int n : {4, 6, 5, 7, 19, 21, 49, 51, 68}) {
        append(neighbours.expected, n, n, 4);
    }
    cases.push_back(neighbours);

    Case recentOut{"the last three draws with position 0", none, base, false};
    recentOut.options.CheckBox4 = recentOut.options.CheckBox5 = recentOut.options.CheckBox23 = true;
    std::erase_if(recentOut.expected,
                  [](int n) { return n <= 6 || n == 20 || (n >= 30 && n <= 34) || n == 50 || n >= 68; });
    cases.push_back(recentOut);

    for (const Case& c : cases) {
        const kk::NumberPool built = kk::buildNumberPool({{}, {0, 0}, recent}, c.options, {});
        if (c.inOrder) {
            EXPECT_EQ(built, c.expected) << c.name;
        } else {
            EXPECT_EQ(kk::poolCounts(built), kk::poolCounts(c.expected)) << c.name;
        }
    }
}

TEST(TipCalculationTest, APoolOfFewerThanFiveNumbersComputesNoRow) {
    CalcOptions options = onlyRowSum(21, 239);
    options.CheckBox15 = true; // only the neighbours of 1-3-5-67-69: 2, 4, 6, 66, 68
    options.CheckBox19 = true;
    options.CheckBox29 = true; // and none below 13
    kk::RecentDraws recent;
    recent.last = {1, 3, 5, 67, 69, 0, 4, 2};
    Recorder recorder;
    const kk::CalculationResult result = calculate({{}, {0, 0}, recent}, options, 1, recorder);

    EXPECT_TRUE(result.poolTooSmall);
    EXPECT_EQ(result.poolNumbers, 2);
    EXPECT_EQ(result.runs, 0);
    EXPECT_EQ(result.rows, (std::array<RowValues, 12>{}));
    QStringList limiting = result.limitingOptions;
    limiting.sort();
    EXPECT_EQ(limiting, (QStringList{"CheckBox15", "CheckBox29"}));
}

} // namespace
