#pragma once

#include <cstdint>

namespace kk {

/// C(n, k): the ways to choose k of n, 0 when k < 0, n < 0 or k > n. Exact for every count of
/// this game (k up to 5 of n up to 69, and far beyond).
constexpr std::int64_t binomial(int n, int k) {
    if (n < 0 || k < 0 || k > n) {
        return 0;
    }
    std::int64_t value = 1;
    for (int i = 1; i <= k; ++i) {
        value = value * (n - k + i) / i; // exact: value is C(n - k + i, i) after each step
    }
    return value;
}

static_assert(binomial(69, 5) == 11'238'513);

} // namespace kk
