#pragma once

#include "base/DayNumber.h"
#include "draws/DrawRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kk {

/// The colour of one bar: the series colour (green), or red/green set for the bar itself.
enum class BarColour { Series, Red, Green };

struct Bar {
    int x = 0;
    int y = 0;
    BarColour colour = BarColour::Series;
    bool operator==(const Bar&) const = default;
};

/// The left axis as a statistic leaves it: automatic scaling, or fixed limits.
struct AxisRange {
    bool automatic = true;
    int min = 0; ///< only when not automatic
    int max = 0; ///< only when not automatic
    bool operator==(const AxisRange&) const = default;
};

/// What a statistic draws: the bars of Series2 (point 0 first), the left axis and the bottom
/// axis's title. The bottom axis always scales automatically.
struct BarSeries {
    std::vector<Bar> bars;
    AxisRange left;
    /// No value: the title cannot be built (no draw in the period) and the chart keeps the old one.
    std::optional<QString> title;
    int drawCount = 0; ///< draws the statistic counted (0 for the tips distribution)
    bool operator==(const BarSeries&) const = default;
};

/// The statistics period as day numbers: its start (the chart page's date picker) and its end
/// (the database page's date picker). Whether a draw on the start day counts differs by statistic;
/// the end day always counts.
struct StatsPeriod {
    double start = 0;
    double end = 0;
};

/// The numbers 2..47 that are prime are drawn red in the number charts; every other number green.
BarColour numberColour(int number);

// The titles' averages are rounded half to even with kk::roundHalfEven (base/DayNumber.h).

/// `messages` is the message table (row 0 first) the titles are built from; a row it lacks reads
/// as an empty text.
///
/// Records are taken in the order given (file order). A main number outside 1..69 or a bonus ball
/// outside 1..26 adds to no bar and to no counter, but its draw is still counted where the period
/// admits it (and its five main numbers still add to the sum total behind the average); a draw
/// holding such a main number has no bar of the sum distribution.

/// Number frequency: 69 bars, start day inclusive; left axis from the smallest to the largest
/// count; title "Zahlenverteilung     Ziehungen: N    Quersumme: avg".
BarSeries numberFrequency(std::span<const TZiehung> draws, StatsPeriod period, const QStringList& messages);

/// Sum distribution: one bar per sum from the smallest to the largest seen, start day exclusive;
/// automatic left axis.
BarSeries sumDistribution(std::span<const TZiehung> draws, StatsPeriod period, const QStringList& messages);

/// The result of a group statistic, with the last counted draw (the window leaves its numbers in
/// Zahl) when there was one.
struct GroupStatistic {
    BarSeries series;
    std::optional<TZiehung> lastCounted;
};

/// Runs of `size` consecutive numbers (2 pairs, 3 triples, 4 quadruples), start day exclusive.
GroupStatistic groupStatistic(std::span<const TZiehung> draws, StatsPeriod period, int size,
                              const QStringList& messages);

/// Overdue main numbers: 69 bars, start day exclusive, 1 + draws since last drawn.
BarSeries overdueNumbers(std::span<const TZiehung> draws, StatsPeriod period, const QStringList& messages);

/// Bonus-ball frequency: 26 bars, start day inclusive.
BarSeries bonusFrequency(std::span<const TZiehung> draws, StatsPeriod period, const QStringList& messages);

/// Overdue bonus balls: 26 bars, start day exclusive.
BarSeries overdueBonus(std::span<const TZiehung> draws, StatsPeriod period, const QStringList& messages);

/// The 60 main-number box texts of the sheet, row 1 first, first to fifth box within a row.
using MainBoxTexts = std::array<QString, 60>;

/// Distribution of the sheet's main numbers; counting stops at the first box that is no integer.
BarSeries tipDistribution(const MainBoxTexts& boxes, const QStringList& messages);

// ---- What chance alone would give ---------------------------------------------------------

/// For each bar of a statistic: the count fair draws would give on average and the band that
/// holds 95 % of fair histories of the same length (the central interval of the bar's binomial
/// distribution), and how many bars lie outside it against how many chance alone would put there.
struct ChanceBand {
    std::vector<double> expected; ///< per bar, same order as the bars
    std::vector<int> low;         ///< per bar: smallest count inside the band
    std::vector<int> high;        ///< per bar: largest count inside the band
    int outside = 0;              ///< bars whose count lies outside the band
    double expectedOutside = 0;   ///< bars chance alone would put outside it
};

/// The central 95 % of a binomial distribution of `trials` trials with probability `p`: `low` is
/// its 2.5 % quantile (the smallest k with P(X <= k) >= 0.025), `high` its 97.5 % quantile, and
/// `outsideProbability` = P(X < low) + P(X > high).
struct BinomialBand {
    int low = 0;
    int high = 0;
    double outsideProbability = 0;
    bool operator==(const BinomialBand&) const = default;
};
BinomialBand binomialBand(int trials, double p);

/// The number of ways five different numbers of 1..69 give each sum 0..345 (11,238,513 in all).
const std::array<long long, 346>& fiveOf69SumWays();

/// Chance bands for the number frequency (each number: binomial of N draws, 5/69), the sum
/// distribution (each sum: binomial of N draws with the exact probability of that sum) and the
/// bonus-ball frequency (1/26). `drawCount` is N, the draws the statistic counted.
ChanceBand frequencyChance(const BarSeries& series, int drawCount);
ChanceBand sumChance(const BarSeries& series, int drawCount);
ChanceBand bonusChance(const BarSeries& series, int drawCount);

} // namespace kk
