#pragma once

#include "generate/CalcOptions.h"
#include "generate/RowConditions.h"
#include "stats/Statistics.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kk {

/// The weighted list the rows of a calculation are drawn from: numbers 1..69 in the order they
/// were added; a number's weight is how often it occurs. It grows as far as the options ask.
using NumberPool = std::vector<std::uint8_t>;

/// Round(hi - (hi - lo) * num / den), halves to the even neighbour, computed exactly.
int roundedBand(int hi, int lo, int num, int den);

/// The pool's entries per number ([n] for n = 1..69; [0] unused).
std::array<int, 70> poolCounts(const NumberPool& pool);

/// How many different numbers the pool holds.
int distinctNumbers(const NumberPool& pool);

/// What a calculation needs from the draws, prepared once at its start: the whole file (file
/// order), the statistics period and the three draws at the evaluation date.
struct CalculationDraws {
    std::span<const TZiehung> draws;
    StatsPeriod period;
    RecentDraws recent;
};

/// A statistic as the pool reads it: the bar values in bar order (bar k stands for the number
/// k + 1, or for the group that starts there) and the smallest and largest of them.
struct StatisticList {
    std::vector<int> values;
    int lo = 0;
    int hi = 0;
};

/// The statistics the pool reads, each taken when first asked for and then kept: they depend on
/// the draws and the period only, which stay the same for every calculation on them.
class PoolStatistics {
public:
    explicit PoolStatistics(const CalculationDraws& input) : m_input(input) {}

    const CalculationDraws& input() const { return m_input; }
    const StatisticList& frequency();
    const StatisticList& overdue();
    /// Pairs (2), triples (3) or quadruples (4) of consecutive numbers.
    const StatisticList& groups(int size);

private:
    CalculationDraws m_input;
    std::optional<StatisticList> m_frequency;
    std::optional<StatisticList> m_overdue;
    std::array<std::optional<StatisticList>, 5> m_groups;
};

/// Builds the pool from the statistics the options of the page "Statistisch" prefer, the base of
/// every number once (unless only preferred numbers are wanted) and the exclusions of the page
/// "Schein Optimierung", with the gaps closed by moving the last entry forward. `status` receives
/// the texts of status panel 2 while it works (the step's message row, then "Min: .. Max: .."
/// after each statistic); `messages` is the message table.
NumberPool buildNumberPool(PoolStatistics& statistics, const CalcOptions& options,
                           const QStringList& messages,
                           const std::function<void(const QString&)>& status = {});
/// The same with statistics taken for this pool alone.
NumberPool buildNumberPool(const CalculationDraws& input, const CalcOptions& options,
                           const QStringList& messages,
                           const std::function<void(const QString&)>& status = {});

/// The control names of the options that take numbers out of the pool or keep it to the
/// preferred ones, as they stand in `options`: what a user can change when the pool holds fewer
/// than five different numbers.
QStringList poolLimitingOptions(const CalcOptions& options);

} // namespace kk
