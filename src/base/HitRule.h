#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace kk {

/// The one rule of a hit, used by every comparison of a tip with a draw (the sheet check, the row
/// conditions of the calculation and everything built on them): a hit is a tip number that is
/// among the drawn main numbers, each number counted once. A tip that holds a number in more
/// than one box is compared at the first box holding it; the later boxes are repeats and never
/// hit. A draw that repeats a number (only damaged data can) still offers that number once.

/// [i] is true when main number i repeats the number of an earlier box.
template <typename Number>
constexpr std::array<bool, 5> repeatedBoxes(const std::array<Number, 5>& tip) {
    std::array<bool, 5> repeated{};
    for (std::size_t i = 1; i < tip.size(); ++i) {
        repeated[i] = std::find(tip.begin(), tip.begin() + static_cast<std::ptrdiff_t>(i), tip[i]) !=
                      tip.begin() + static_cast<std::ptrdiff_t>(i);
    }
    return repeated;
}

/// [i] is true when main number i hits: it is drawn and is no repeat of an earlier box.
template <typename Number, typename Drawn>
constexpr std::array<bool, 5> hitBoxes(const std::array<Number, 5>& tip, const std::array<Drawn, 5>& drawn) {
    const std::array<bool, 5> repeated = repeatedBoxes(tip);
    std::array<bool, 5> hit{};
    for (std::size_t i = 0; i < tip.size(); ++i) {
        hit[i] = !repeated[i] && std::find(drawn.begin(), drawn.end(), tip[i]) != drawn.end();
    }
    return hit;
}

/// The number of main hits of `tip` in `drawn`, 0..5.
template <typename Number, typename Drawn>
constexpr int mainHits(const std::array<Number, 5>& tip, const std::array<Drawn, 5>& drawn) {
    const std::array<bool, 5> hit = hitBoxes(tip, drawn);
    return static_cast<int>(std::count(hit.begin(), hit.end(), true));
}

/// The twelve classes of a row's result, best first: 5 + bonus ball is 0, 5 without it 1, and so
/// on down to 0 without the bonus ball, 11. The odds and the prize table count in this order.
inline constexpr int kHitClasses = 12;
constexpr int hitClassIndex(int hits, bool bonus) {
    return (5 - hits) * 2 + (bonus ? 0 : 1);
}

} // namespace kk
