/*
 * Counts by brute force, for a sheet of played rows, how often each hit class occurs over every
 * possible draw of five main numbers and a bonus ball. Each row's main numbers become a bit mask
 * once. Five nested loops then build the drawn set one number per level. Each set's popcounts feed
 * both the per-row tallies and the sheet's best class for every ball.
 */
#pragma once

#include "odds/SheetOdds.h"

#include <bit>

namespace kk::test {

/// The odds of a sheet counted the plain way: every one of the 11,238,513 main sets in nested
/// loops, every row's hits as the popcount of the numbers it shares with the set, then each of
/// the 26 bonus balls. About a second; the program's count walks only what the rows can tell
/// apart.
inline SheetOdds referenceSheetOdds(const std::vector<PlayedRow>& rows) {
    // Numbers 1..63 in bits of `low`, 64..69 in bits of `high`.
    struct Mask {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        // A number outside 1..kMainMax sets no bit, so such an entry never counts as a hit; bit 0
        // of low stays unused.
        void add(int n) {
            if (n >= 1 && n < 64) {
                low |= std::uint64_t(1) << n;
            } else if (n >= 64 && n <= kMainMax) {
                high |= std::uint64_t(1) << (n - 64);
            }
        }
        Mask with(int n) const {
            Mask mask = *this;
            mask.add(n);
            return mask;
        }
        int shared(const Mask& other) const {
            return std::popcount(low & other.low) + std::popcount(high & other.high);
        }
    };
    std::vector<Mask> masks(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int n : rows[r].main) {
            masks[r].add(n);
        }
    }
    auto hasBall = [](const PlayedRow& row) {
        return row.bonus >= 1 && row.bonus <= kBonusMax;
    };
    // A class value is 2 × main hits, plus 1 when the bonus ball matches; 7 becomes {3, true} and
    // 6 becomes {3, false}.
    auto index = [](int value) {
        return static_cast<std::size_t>(classIndex({value / 2, value % 2 == 1}));
    };

    SheetOdds odds;
    odds.rows = static_cast<int>(rows.size());
    for (std::size_t i = 0; i < odds.classes.size(); ++i) {
        odds.classes[i].cls = hitClasses()[i];
    }
    std::vector<int> hits(rows.size());
    for (int a = 1; a <= kMainMax; ++a) {
        const Mask ma = Mask().with(a);
        for (int b = a + 1; b <= kMainMax; ++b) {
            const Mask mb = ma.with(b);
            for (int c = b + 1; c <= kMainMax; ++c) {
                const Mask mc = mb.with(c);
                for (int d = c + 1; d <= kMainMax; ++d) {
                    const Mask md = mc.with(d);
                    for (int e = d + 1; e <= kMainMax; ++e) {
                        const Mask drawn = md.with(e);
                        // With no rows nothing is tallied, but every set is still walked.
                        if (rows.empty()) {
                            continue;
                        }
                        int most = 0;
                        for (std::size_t r = 0; r < rows.size(); ++r) {
                            hits[r] = masks[r].shared(drawn);
                            most = std::max(most, hits[r]);
                            // For a row with a valid ball, one of the bonus balls matches and the
                            // other 25 do not; a row without one misses all 26.
                            odds.classes[index(2 * hits[r] + 1)].rowDraws += hasBall(rows[r]) ? 1 : 0;
                            odds.classes[index(2 * hits[r])].rowDraws += hasBall(rows[r]) ? 25 : 26;
                        }
                        // For each ball this holds the sheet's best class. It starts at 2 × most
                        // without the ball and is raised only by a row holding that ball whose
                        // hits reach most. With most = 2, a ball-5 row with 2 hits makes best[5] =
                        // 5, while one with 1 hit leaves it at 4.
                        std::array<int, kBonusMax + 1> best{};
                        best.fill(2 * most);
                        for (std::size_t r = 0; r < rows.size(); ++r) {
                            if (hasBall(rows[r])) {
                                int& value = best[static_cast<std::size_t>(rows[r].bonus)];
                                value = std::max(value, 2 * hits[r] + 1);
                            }
                        }
                        for (int ball = 1; ball <= kBonusMax; ++ball) {
                            ++odds.classes[index(best[static_cast<std::size_t>(ball)])].bestDraws;
                        }
                        // A set where any row has three or more main hits counts once for every
                        // bonus ball.
                        odds.anyThreePlusDraws += most >= 3 ? kBonusMax : 0;
                    }
                }
            }
        }
    }
    return odds;
}

} // namespace kk::test
