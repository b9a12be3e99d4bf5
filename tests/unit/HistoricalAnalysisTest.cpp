// The two back-tests: the week plan of the option analysis and its independence of the thread
// count, the pass loop of the draw analysis, and both reports to the character.
#include "analysis/HistoricalAnalysis.h"

#include "DrawFixtures.h"
#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/SyntheticHistory.h"

#include <gtest/gtest.h>

#include <QDate>

#include <iostream>
#include <random>
#include <string>

namespace {

using kk::test::day;
using kk::test::draw;

// A small history: the draw of 11 January repeats the one of 4 January completely.
std::vector<kk::TZiehung> smallHistory() {
    return {
        draw(QDate(2017, 1, 4), {1, 2, 3, 4, 5}, 1),
        draw(QDate(2017, 1, 7), {1, 2, 3, 10, 11}, 2),
        draw(QDate(2017, 1, 11), {1, 2, 3, 4, 5}, 3),
        draw(QDate(2017, 1, 14), {20, 21, 22, 23, 24}, 4),
    };
}

TEST(OptionWeeks, StepsSevenDaysUntilNoNewDrawIsReached) {
    const std::vector<kk::TZiehung> draws = smallHistory();
    struct Case {
        const char* name;
        double picker;
        double today;
        std::vector<double> computed;
        std::vector<double> checked;
    };
    const Case cases[] = {
        {"from the first draw", day(2017, 1, 4), day(2017, 1, 20),
         // 4 → 11 → (18: none, the last) 14 → (21: none) 14 again: the end.
         {day(2017, 1, 4), day(2017, 1, 11), day(2017, 1, 14)},
         {day(2017, 1, 11), day(2017, 1, 14), day(2017, 1, 14)}},
        {"between two draws: the next one", day(2017, 1, 9), day(2017, 1, 20),
         {day(2017, 1, 11), day(2017, 1, 14)},
         {day(2017, 1, 14), day(2017, 1, 14)}},
        {"on the last draw: one week against itself", day(2017, 1, 14), day(2017, 1, 20), {day(2017, 1, 14)},
         {day(2017, 1, 14)}},
        {"on today: no week", day(2017, 1, 20), day(2017, 1, 20), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kk::WeekPlan plan = kk::optionWeeks(draws, c.picker, c.today);
        EXPECT_EQ(plan.computedAt, c.computed);
        EXPECT_EQ(plan.checkedAt, c.checked);
    }
    EXPECT_TRUE(kk::optionWeeks({}, day(2017, 1, 4), day(2017, 1, 20)).computedAt.empty());

    // A file out of date order: the step keeps finding the early draw again; the walk ends after
    // the week that checks a draw an earlier week checked.
    const std::vector<kk::TZiehung> unordered = {
        draw(QDate(2017, 1, 14), {20, 21, 22, 23, 24}, 4),
        draw(QDate(2017, 1, 4), {1, 2, 3, 4, 5}, 1),
    };
    const kk::WeekPlan plan = kk::optionWeeks(unordered, day(2017, 1, 1), day(2017, 2, 1));
    EXPECT_LE(plan.computedAt.size(), 3U);
}

class OptionAnalysisTest : public ::testing::Test {
protected:
    std::vector<kk::TZiehung> draws = kk::syntheticHistory(11, QDate(2001, 3, 31));

    kk::OptionAnalysisInput input() const {
        kk::OptionAnalysisInput in;
        in.draws = draws;
        in.statisticsStart = day(1998, 1, 1);
        in.pickerDate = day(2000, 10, 1);
        in.today = day(2001, 4, 2);
        in.options.UpDown7 = 5; // 5000 runs a week keep the test short
        in.options.UpDown8 = 6;
        in.seed = 4711;
        return in;
    }
};

TEST_F(OptionAnalysisTest, WeeksComputedInParallelAreTheWeeksOfOneThread) {
    kk::OptionAnalysisInput in = input();
    in.locked[2] = kk::RowValues{3, 14, 15, 40, 62, 9, 0};
    const kk::OptionAnalysis one = kk::runOptionAnalysis(in, kk::defaultMessageTable(), {}, 1);
    const kk::OptionAnalysis two = kk::runOptionAnalysis(in, kk::defaultMessageTable(), {}, 2);
    const kk::OptionAnalysis three = kk::runOptionAnalysis(in, kk::defaultMessageTable(), {}, 3);
    ASSERT_EQ(one.weeks.size(), kk::optionWeeks(draws, in.pickerDate, in.today).computedAt.size());
    ASSERT_GT(one.weeks.size(), 20U);
    for (const kk::OptionAnalysis* other : {&two, &three}) {
        ASSERT_EQ(other->weeks.size(), one.weeks.size());
        for (std::size_t w = 0; w < one.weeks.size(); ++w) {
            SCOPED_TRACE(w);
            EXPECT_EQ(other->weeks[w].rows, one.weeks[w].rows);
            EXPECT_EQ(other->weeks[w].statistik, one.weeks[w].statistik);
            EXPECT_EQ(other->weeks[w].seedAfter, one.weeks[w].seedAfter);
        }
        EXPECT_EQ(other->sums, one.sums);
        EXPECT_EQ(other->finalSeed, one.finalSeed);
    }
    EXPECT_FALSE(one.stopped);

    // Every week starts from the lucky number: a week alone gives the same rows.
    kk::OptionAnalysisInput lastOnly = in;
    lastOnly.pickerDate = one.weeks.back().computedAt;
    const kk::OptionAnalysis alone = kk::runOptionAnalysis(lastOnly, kk::defaultMessageTable(), {}, 1);
    ASSERT_FALSE(alone.weeks.empty());
    EXPECT_EQ(alone.weeks.front().rows, one.weeks.back().rows);
    EXPECT_EQ(one.finalSeed, one.weeks.back().seedAfter);

    // The locked row is kept and checked every week; the sums are the weeks' class counts.
    kk::StatistikSums sums{};
    for (const kk::OptionWeek& week : one.weeks) {
        EXPECT_EQ(week.rows[2], *in.locked[2]);
        for (std::size_t h = 0; h <= 5; ++h) {
            for (std::size_t c = 0; c < 3; ++c) {
                sums[h][c] += week.statistik[h][c];
            }
        }
    }
    EXPECT_EQ(one.sums, sums);
    // Every complete row is counted once a week, the empty ones not at all.
    long long counted = 0;
    long long complete = 0;
    for (const auto& counts : one.sums) {
        counted += counts[0] + counts[1] + counts[2];
    }
    for (const kk::OptionWeek& week : one.weeks) {
        for (const kk::RowValues& row : week.rows) {
            complete += row[0] != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(counted, complete);
    EXPECT_GT(complete, static_cast<long long>(one.weeks.size()));
}

TEST_F(OptionAnalysisTest, AStopKeepsTheWeeksBeforeItAndTheProgressCountsToTheEnd) {
    // Weeks enough that the stop, asked after the third, always comes before the last is done: a
    // week moves on in well under a millisecond, and a short analysis could end before the calling
    // thread first hands out the progress.
    kk::OptionAnalysisInput in = input();
    in.pickerDate = day(1998, 3, 1);
    std::vector<std::pair<int, int>> seen;
    const kk::OptionAnalysis full = kk::runOptionAnalysis(
        in, kk::defaultMessageTable(),
        [&](int done, int total) {
            seen.emplace_back(done, total);
            return true;
        },
        2);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(static_cast<int>(full.weeks.size()), static_cast<int>(full.weeks.size())));

    ASSERT_GT(full.weeks.size(), 150U);
    const kk::OptionAnalysis stopped =
        kk::runOptionAnalysis(in, kk::defaultMessageTable(), [](int done, int) { return done < 3; }, 1);
    EXPECT_TRUE(stopped.stopped);
    ASSERT_LT(stopped.weeks.size(), full.weeks.size());
    for (std::size_t w = 0; w < stopped.weeks.size(); ++w) {
        EXPECT_EQ(stopped.weeks[w].rows, full.weeks[w].rows);
    }
}

TEST_F(OptionAnalysisTest, StartingOnTodayComputesNothingAndReportsZeros) {
    kk::OptionAnalysisInput in = input();
    in.pickerDate = in.today;
    const kk::OptionAnalysis result = kk::runOptionAnalysis(in, kk::defaultMessageTable());
    EXPECT_TRUE(result.weeks.empty());
    EXPECT_EQ(result.finalSeed, 4711U);
    EXPECT_EQ(kk::optionReport(result.sums, 0, 5, kk::defaultMessageTable()),
              (QStringList{"Aktuelle Einstellung brachten", "", "Anzahl ohne Kronkugel\t1x Kronkugel",
                           "0x\t=> 0\t\t=> 0", "1x\t=> 0\t\t=> 0", "2x\t=> 0\t\t=> 0", "3x\t=> 0\t\t=> 0",
                           "4x\t=> 0\t\t=> 0", "5x\t=> 0\t\t=> 0", "", "Ziehungen: 0 mit je 5 Tipp => 0 Reihen"}));
    EXPECT_THROW(kk::runOptionAnalysis({}, kk::defaultMessageTable()), std::runtime_error);
}

TEST_F(OptionAnalysisTest, TheComparisonCountsOnlyWeeksCheckedAgainstALaterDrawAndTheirCheckedRows) {
    const kk::OptionAnalysis result = kk::runOptionAnalysis(input(), kk::defaultMessageTable());
    const kk::ComparedWeeks compared = kk::comparedWeeks(result);
    // The last week falls back to the last draw, which its rows already knew.
    EXPECT_EQ(compared.notCounted, 1);
    ASSERT_EQ(compared.rounds.size() + 1, result.weeks.size());
    EXPECT_EQ(kk::notCountedNote(1).left(26), QStringLiteral("1 Woche nicht gezählt: sie"));
    EXPECT_TRUE(kk::notCountedNote(0).isEmpty());
    // The observed classes are the report's sums without the last week.
    kk::StatistikSums counted = result.sums;
    const kk::Statistik& last = result.weeks.back().statistik;
    for (std::size_t h = 0; h <= 5; ++h) {
        for (std::size_t c = 0; c < 2; ++c) {
            counted[h][c] -= last[h][c];
        }
    }
    const kk::ChanceComparison comparison = kk::compareWithChance(result);
    ASSERT_EQ(comparison.classes.size(), 12U);
    for (const kk::ChanceClass& c : comparison.classes) {
        EXPECT_EQ(c.observed, counted[static_cast<std::size_t>(c.hits)][static_cast<std::size_t>(c.bonus)])
            << c.hits << " " << c.bonus;
    }
}

// Rows computed from a fair history know nothing of the draw a week later: over many lucky
// numbers the verdict is "nicht vom Zufall zu unterscheiden" about 95 times in 100.
TEST_F(OptionAnalysisTest, BackTestsOnAFairHistoryAreIndistinguishableFromChanceAboutNinetyFivePercent) {
    kk::OptionAnalysisInput in = input();
    in.pickerDate = day(2000, 3, 1); // about sixty weeks
    in.options.UpDown8 = 5;
    int indistinguishable = 0;
    constexpr int kSeeds = 100;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        in.seed = static_cast<std::uint32_t>(seed) * 7919U;
        const kk::OptionAnalysis result = kk::runOptionAnalysis(in, kk::defaultMessageTable());
        const kk::ComparedWeeks compared = kk::comparedWeeks(result);
        const kk::ChanceComparison comparison = kk::compareRounds(compared.rounds, kk::kChanceSeed, 500);
        indistinguishable += comparison.verdict == kk::ChanceVerdict::Indistinguishable ? 1 : 0;
    }
    const double share = 100.0 * indistinguishable / kSeeds;
    RecordProperty("indistinguishable_percent", std::to_string(share));
    std::cout << "back-tests indistinguishable from chance: " << share << " % of " << kSeeds << " lucky numbers\n";
    EXPECT_GE(share, 85.0);
    EXPECT_LE(share, 100.0);
}

TEST(OptionReport, WritesTheSumsWithoutAndWithTheBonusBall) {
    kk::StatistikSums sums{};
    sums[0] = {120, 7, 0};
    sums[3] = {2, 1, 0};
    EXPECT_EQ(kk::optionReport(sums, 12, 11, kk::defaultMessageTable()).mid(3),
              (QStringList{"0x\t=> 120\t\t=> 7", "1x\t=> 0\t\t=> 0", "2x\t=> 0\t\t=> 0", "3x\t=> 2\t\t=> 1",
                           "4x\t=> 0\t\t=> 0", "5x\t=> 0\t\t=> 0", "", "Ziehungen: 12 mit je 11 Tipp => 132 Reihen"}));
}

// Draws the scans would step over as damaged (70 is no number of a draw), handed to the
// analysis directly: the comparison with chance shows the report's counts, not counts of its own.
TEST(DrawAnalysis, TheComparisonWithChanceShowsTheReportsCounts) {
    const std::vector<kk::TZiehung> draws = {
        draw(QDate(2017, 1, 4), {70, 2, 3, 4, 5}, 1),      draw(QDate(2017, 1, 7), {70, 8, 9, 10, 11}, 2),
        draw(QDate(2017, 1, 11), {70, 2, 3, 12, 13}, 3),   draw(QDate(2017, 1, 14), {2, 3, 4, 12, 70}, 4),
        draw(QDate(2017, 1, 18), {20, 21, 22, 23, 24}, 5),
    };
    const kk::DrawAnalysis result =
        kk::runDrawAnalysis({draws, day(2017, 1, 4), day(2017, 1, 1), 6}, [](double) { return true; });
    const std::optional<kk::ChanceComparison> chance = kk::compareWithChance(draws, result);
    ASSERT_TRUE(chance.has_value());
    long long pairs = 0;
    for (const kk::ChanceClass& c : chance->classes) {
        EXPECT_EQ(c.observed, result.earlier[static_cast<std::size_t>(c.hits)]) << c.hits << " hits";
        pairs += c.observed;
    }
    EXPECT_EQ(chance->comparisons, pairs);
}

TEST(DrawAnalysis, ComparesEachDrawWithTheEarlierOnesAndTheNext) {
    const std::vector<kk::TZiehung> draws = smallHistory();
    std::vector<double> asked;
    const kk::DrawAnalysis result = kk::runDrawAnalysis({draws, day(2017, 1, 4), day(2017, 1, 1), 5},
                                                        [&](double date) {
                                                            asked.push_back(date);
                                                            return true;
                                                        });
    // 7 Jan against 4 Jan: 3; 11 Jan against 4 Jan: 5 (the same draw), against 7 Jan: 3. The
    // first pass looks only from the chosen date on, so 4 Jan meets no earlier draw.
    EXPECT_EQ(result.earlier, (std::array<long long, 7>{0, 0, 0, 2, 0, 1, 0}));
    EXPECT_EQ(result.next, (std::array<long long, 7>{1, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(result.passes, 3);
    EXPECT_EQ(asked, std::vector<double>{day(2017, 1, 4)});
    EXPECT_EQ(result.lastShown, day(2017, 1, 14));
    // The comparison with chance counts the same comparisons with earlier draws.
    const std::optional<kk::ChanceComparison> chance = kk::compareWithChance(draws, result);
    ASSERT_TRUE(chance.has_value());
    ASSERT_EQ(chance->classes.size(), 6U);
    for (const kk::ChanceClass& c : chance->classes) {
        EXPECT_EQ(c.observed, result.earlier[static_cast<std::size_t>(c.hits)]) << c.hits;
    }
    EXPECT_EQ(result.row1[0], 1); // row 1 holds the draw before the last
    EXPECT_EQ(kk::drawReport(result, kk::defaultMessageTable()),
              (QStringList{"Treffer von Ziehungen in der Datenbank", "0    =>0", "1    =>0", "2    =>0", "3    =>2",
                           "4    =>0", "5    =>1", " ", "Wie oft gab es bei der nächsten Ziehung ähnliche Zahlen",
                           "0    =>1", "1    =>0", "2    =>0", "3    =>2", "4    =>0", "5    =>0"}));

    // Threshold 6: nothing is asked, every draw is compared to the end.
    asked.clear();
    const kk::DrawAnalysis six = kk::runDrawAnalysis({draws, day(2017, 1, 4), day(2017, 1, 1), 6}, [&](double date) {
        asked.push_back(date);
        return true;
    });
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(six.earlier, result.earlier);

    // No to the question: the analysis ends at once, without report.
    const kk::DrawAnalysis declined =
        kk::runDrawAnalysis({draws, day(2017, 1, 4), day(2017, 1, 1), 5}, [](double) { return false; });
    EXPECT_TRUE(declined.declined);
}

// The counters against the comparison written out plainly, pass by pass, on a history with odd
// records: a zero (an empty box of row 1, which ends its comparison early), a number twice, a
// number out of range.
TEST(DrawAnalysis, CountsAsThePlainComparisonDoesOnOddRecords) {
    std::vector<kk::TZiehung> draws = kk::syntheticHistory(3, QDate(1999, 12, 31));
    for (std::size_t i = 0; i < draws.size(); i += 7) {
        draws[i].Zahlen[static_cast<std::size_t>(i % 5)] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 90 : draws[i].Zahlen[0]);
    }
    const double start = draws[10].Datum;
    const double statisticsStart = draws[2].Datum;
    const kk::DrawAnalysis result =
        kk::runDrawAnalysis({draws, start, statisticsStart, 99}, [](double) { return true; });

    std::array<long long, 7> earlier{};
    std::array<long long, 7> next{};
    double aktDatum = start;
    for (std::size_t at = 10; at + 1 < draws.size(); ++at) {
        std::array<QString, kk::kBoxesPerRow> row;
        for (std::size_t i = 0; i < 5; ++i) {
            row[i] = kk::checkedBoxText(QString::number(draws[at].Zahlen[i]), kk::kMainMax);
        }
        row[kk::kBonusBox] = kk::checkedBoxText(QString::number(draws[at].Zahlen[6]), kk::kBonusMax);
        for (const kk::TZiehung& record : draws) {
            if (aktDatum <= record.Datum && record.Datum < draws[at].Datum) {
                ++earlier[static_cast<std::size_t>(kk::Zettelcheck(row, kk::drawNumbers(record)).Gewinn)];
            }
        }
        ++next[static_cast<std::size_t>(kk::Zettelcheck(row, kk::drawNumbers(draws[at + 1])).Gewinn)];
        aktDatum = statisticsStart;
    }
    EXPECT_EQ(result.earlier, earlier);
    EXPECT_EQ(result.next, next);
}

TEST(DrawAnalysis, StartingOnTheLastDrawComparesItWithItself) {
    const std::vector<kk::TZiehung> draws = smallHistory();
    const kk::DrawAnalysis result =
        kk::runDrawAnalysis({draws, day(2017, 1, 14), day(2017, 1, 1), 5}, [](double) { return true; });
    EXPECT_EQ(result.passes, 1);
    EXPECT_EQ(result.earlier, (std::array<long long, 7>{}));
    EXPECT_EQ(result.next, (std::array<long long, 7>{0, 0, 0, 0, 0, 1, 0}));
    EXPECT_THROW(kk::runDrawAnalysis({{}, day(2017, 1, 14), day(2017, 1, 1), 5}, [](double) { return true; }),
                 std::runtime_error);
}

// The option analysis moves one calculation from week to week on each thread. The plain way
// prepares every week afresh; on random histories, periods and options both give every week the
// same rows, check and generator seed, on one thread and on several.
TEST(OptionAnalysis, WeekByWeekAsIfEachWeekWerePreparedAfresh) {
    std::mt19937 rng(20261214);
    const QStringList messages = kk::defaultMessageTable();
    const auto uniform = [&rng](int lowest, int highest) {
        return std::uniform_int_distribution<int>(lowest, highest)(rng);
    };
    for (int c = 0; c < 8; ++c) {
        const std::vector<kk::TZiehung> draws = kk::syntheticHistory(
            static_cast<std::uint32_t>(rng()), kk::firstSyntheticDrawDay().addDays(uniform(200, 1400)));
        kk::OptionAnalysisInput input;
        input.draws = draws;
        input.statisticsStart = draws[static_cast<std::size_t>(uniform(0, 20))].Datum - uniform(0, 1);
        input.pickerDate = draws[static_cast<std::size_t>(uniform(20, 60))].Datum - uniform(0, 3);
        input.today = draws.back().Datum + 30;
        input.seed = static_cast<std::uint32_t>(rng());
        kk::CalcOptions& o = input.options;
        o.UpDown8 = uniform(1, 12);
        o.UpDown7 = uniform(1, 8);
        o.CheckBox9 = uniform(0, 3) > 0;
        o.UpDown6 = uniform(3, 7);
        o.CheckBox28 = uniform(0, 3) > 0;
        o.UpDown17 = uniform(2, 6);
        o.UpDown18 = uniform(4, 128);
        o.CheckBox31 = uniform(0, 1) == 1;
        o.CheckBox2 = uniform(0, 1) == 1;
        o.CheckBox14 = uniform(0, 1) == 1;
        o.CheckBox10 = uniform(0, 1) == 1;
        o.CheckBox1 = uniform(0, 1) == 1;
        o.CheckBox12 = uniform(0, 1) == 1;
        o.CheckBox7 = uniform(0, 1) == 1;
        o.CheckBox19 = uniform(0, 1) == 1;
        o.RadioButton1 = false;
        (uniform(0, 1) == 1 ? o.RadioButton2 : o.RadioButton3) = true;
        o.UpDown19 = uniform(1, 25);
        if (uniform(0, 2) == 0) {
            input.locked[static_cast<std::size_t>(uniform(1, 11))] = kk::RowValues{3, 14, 15, 9, 26, 5, 0};
        }

        const kk::WeekPlan plan = kk::optionWeeks(draws, input.pickerDate, input.today);
        ASSERT_GT(plan.computedAt.size(), 10U);
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "case " << c << ", " << threads << " threads");
            const kk::OptionAnalysis analysis = kk::runOptionAnalysis(input, messages, {}, threads);
            ASSERT_EQ(analysis.weeks.size(), plan.computedAt.size());
            for (std::size_t w = 0; w < plan.computedAt.size(); ++w) {
                // The plain way: a calculation of its own for the week.
                const kk::EvaluationDraws at = kk::evaluationDraws(draws, plan.computedAt[w]);
                kk::TipCalculation calculation({draws, {input.statisticsStart, at.date}, at.recent},
                                               messages);
                kk::RandomGenerator random(input.seed);
                struct Locked final : kk::CalculationObserver {
                    const kk::OptionAnalysisInput& input;
                    explicit Locked(const kk::OptionAnalysisInput& in) : input(in) {}
                    std::optional<kk::RowValues> lockedRow(int row) override {
                        return input.locked[static_cast<std::size_t>(row)];
                    }
                    void rowFinished(int, const kk::RowValues&, std::optional<int>) override {}
                } observer(input);
                const kk::CalculationResult plain = calculation.run(input.options, random, observer);
                const kk::OptionWeek& week = analysis.weeks[w];
                ASSERT_EQ(week.rows, plain.rows) << "week " << w;
                ASSERT_EQ(week.seedAfter, random.seed()) << "week " << w;
                ASSERT_EQ(week.drawn, kk::drawNumbers(draws[kk::drawIndexAt(draws, plan.checkedAt[w])]));
                kk::Sheet sheet{};
                for (std::size_t r = 0; r < sheet.size(); ++r) {
                    for (std::size_t b = 0; b < 7; ++b) {
                        sheet[r].boxes[b] =
                            kk::checkedBoxText(QString::number(plain.rows[r][b]),
                                               b < kk::kBonusBox ? kk::kMainMax : kk::kBonusMax);
                    }
                }
                ASSERT_EQ(week.statistik, kk::Komplettcheck(sheet, week.drawn, true).statistik)
                    << "week " << w;
            }
        }
    }
}

} // namespace
