#pragma once

#include "generate/CalcOptions.h"
#include "generate/Random.h"
#include "stats/Statistics.h"

#include <QString>

#include <array>
#include <span>

namespace kk {

/// The highest bonus ball.
inline constexpr int kBonusBalls = 26;

/// What the bonus-ball choice reads from the statistics, taken once per calculation: the draws
/// and the period do not change while a calculation runs, so neither do these.
struct BonusBallStatistics {
    /// [ball] for ball 1..26 ([0] unused): counted draws since the ball was last the bonus ball,
    /// the draw that had it counting as 1; a ball never drawn has the number of counted draws.
    std::array<int, kBonusBalls + 1> outstanding{};
    /// [ball]: counted draws that had the ball as bonus ball.
    std::array<int, kBonusBalls + 1> frequency{};
    /// The longest-outstanding ball: the highest-numbered ball with the largest outstanding count.
    int longest = 1;
};

/// Takes the two lists from the bar series of the overdue bonus balls and the bonus-ball
/// frequency (bar j - 1 stands for ball j; a missing bar reads as 0).
BonusBallStatistics bonusBallStatistics(const BarSeries& outstanding, const BarSeries& frequency);

/// Runs both statistics over `draws` (file order) for the statistics period.
BonusBallStatistics bonusBallStatistics(std::span<const TZiehung> draws, StatsPeriod period);

/// The chosen ball of one candidate.
struct BonusBallChoice {
    int ball = 0;  ///< 1..26
    int extra = 0; ///< the candidate's extra value, always 0
    /// CheckBox16 was on but no ball could qualify, so the ball was chosen without that rule.
    bool recencyIgnored = false;
    bool operator==(const BonusBallChoice&) const = default;
};

/// Chooses the bonus ball of a candidate. RadioButton1: a random ball (Random(26) + 1, drawn
/// again while it is too recent); RadioButton2: the least drawn ball, the highest-numbered among
/// equals; RadioButton3: the longest-outstanding ball. With CheckBox16 a ball qualifies only when
/// its outstanding count is at least UpDown19, that is when it was not the bonus ball of any of
/// the last UpDown19 - 1 counted draws; the least drawn choice then takes the least drawn among
/// the qualifying balls. When no ball qualifies (or the longest-outstanding one does not, which
/// means none does) the choice is made without the rule and `recencyIgnored` says so. The page
/// keeps exactly one radio button checked; should none be, the ball is random.
BonusBallChoice chooseBonusBall(const BonusBallStatistics& statistics, const CalcOptions& options,
                                RandomGenerator& random);

/// The note for status panel 2 when a ball had to be chosen without the rule of the last draws.
QString bonusBallRecencyNote(const CalcOptions& options);

} // namespace kk
