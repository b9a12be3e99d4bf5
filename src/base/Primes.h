#pragma once

#include <cstdint>

namespace kk {

/// The program's prime list: the fifteen primes 2 to 47. The number charts draw them red, and the
/// row conditions count them; 53, 59, 61 and 67 are not in the list.
constexpr bool inPrimeList(int value) {
    constexpr std::uint64_t kPrimes = (1ull << 2) | (1ull << 3) | (1ull << 5) | (1ull << 7) | (1ull << 11) |
                                      (1ull << 13) | (1ull << 17) | (1ull << 19) | (1ull << 23) |
                                      (1ull << 29) | (1ull << 31) | (1ull << 37) | (1ull << 41) |
                                      (1ull << 43) | (1ull << 47);
    return value >= 0 && value < 64 && ((kPrimes >> value) & 1u) != 0;
}

} // namespace kk
