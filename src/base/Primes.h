#pragma once

namespace kk {

/// The program's prime list: every prime a drawn number can be, 2 to 67. The number charts draw
/// them red, and the row conditions count them.
constexpr bool inPrimeList(int value) {
    if (value < 2 || value > 69) {
        return false;
    }
    for (int divisor = 2; divisor * divisor <= value; ++divisor) {
        if (value % divisor == 0) {
            return false;
        }
    }
    return true;
}

} // namespace kk
