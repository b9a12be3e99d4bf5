#pragma once

#include "check/HitCheck.h"
#include "money/Prizes.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace kk {

/// The exact chances of the rows on the sheet, over every possible draw: each of the
/// C(69,5) = 11,238,513 sets of five main numbers with each of the 26 bonus balls.

/// Every draw counted once: C(69,5) * 26.
inline constexpr std::uint64_t kAllDraws = 11'238'513ull * 26ull;

/// One row as played: its distinct main numbers in box order, 0 in the slots a repeated number
/// leaves free, and its bonus ball (0: none, which never hits). A 0 main number never hits either.
struct PlayedRow {
    std::array<int, 5> main{};
    int bonus = 0;
};

/// The rows of `sheet` that are played: every row whose five main boxes hold numbers 1..69.
/// A row that repeats a number counts each number once (base/HitRule.h); a bonus box that is
/// empty or out of range gives no bonus ball.
std::vector<PlayedRow> playedRows(const Sheet& sheet);

/// A class of hits: h main hits, with or without the bonus ball.
struct HitClass {
    int hits = 0;
    bool bonus = false;
    bool operator==(const HitClass&) const = default;
};

/// The twelve classes from the best (5 + bonus) down to 0 without the bonus ball; a class ranks by
/// hits first, the bonus ball decides between equal hits.
const std::array<HitClass, 12>& hitClasses();

/// The place of `cls` in hitClasses() (0 for 5 + bonus ball, 11 for 0 without it).
int classIndex(const HitClass& cls);

/// Exact counts for one class, out of kAllDraws.
struct ClassOdds {
    HitClass cls;
    /// Draws in which the best row of the sheet is in this class.
    std::uint64_t bestDraws = 0;
    /// Sum over the draws of the rows in this class: divided by kAllDraws it is the expected
    /// number of rows in this class per draw.
    std::uint64_t rowDraws = 0;
};

/// The odds of a sheet. Without a row every count is 0 (no draw has a best row); the classes
/// still name hitClasses() in order.
struct SheetOdds {
    int rows = 0;                        ///< rows played
    std::array<ClassOdds, 12> classes{}; ///< in hitClasses() order
    /// Draws in which some row has three or more main hits.
    std::uint64_t anyThreePlusDraws = 0;
};

/// Counts every draw exactly (integers only). A row's value in a draw is 2 x main hits, plus 1 when
/// its bonus ball is the drawn one; the best row has the highest value. Main numbers outside
/// 1..69 and bonus balls outside 1..26 never hit; a number repeated in a row counts once. With
/// `cancel` set and turning true (or true from the start) the count stops early and gives nothing.
std::optional<SheetOdds> sheetOdds(const std::vector<PlayedRow>& rows,
                                   const std::atomic<bool>* cancel = nullptr);

/// What a sheet brings back on average, per row and draw, by a prize table: the fixed prizes and
/// the jackpot apart, as the jackpot varies. In cents (fractions of a cent kept); the multiplier
/// option is not counted, as its factor is drawn.
struct ExpectedReturn {
    double fixedPrizes = 0;
    double jackpot = 0;
    /// The share of each amount paid for a row that comes back without the jackpot (0.3: 30 %).
    double fixedShare(const PrizeTable& table) const;
};
ExpectedReturn expectedReturn(const SheetOdds& odds, const PrizeTable& table);

/// `draws` out of kAllDraws as a probability.
double probability(std::uint64_t draws);

/// "1 zu N": kAllDraws / draws, the N of a chance of one in N (0 when `draws` is 0).
double oneIn(std::uint64_t draws);

/// A class as the sheet check names a row's hits: "5 + KK", "5".
QString hitClassName(const HitClass& cls);

/// A chance of `draws` out of every draw as the window and the command line write it: "1 zu N"
/// in the language in force, N whole and grouped from 100 on, with one decimal below; "–" when no
/// draw lands there.
QString oneInText(std::uint64_t draws);

} // namespace kk
