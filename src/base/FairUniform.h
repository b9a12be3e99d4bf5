#pragma once

#include <cstdint>
#include <random>

namespace kk {

/// A whole number from `lowest` to `highest`, each equally likely, from std::mt19937. The engine's
/// output is fixed by the standard, but the standard distributions are not; this rejection-sampled
/// mapping gives the same numbers for a seed on every standard library, so made-up histories and
/// simulated fair draws repeat everywhere.
inline int fairUniform(std::mt19937& engine, int lowest, int highest) {
    const std::uint32_t range = static_cast<std::uint32_t>(highest - lowest + 1);
    const std::uint32_t limit = std::uint32_t(0xFFFFFFFFu) - (std::uint32_t(0xFFFFFFFFu) % range);
    std::uint32_t value = 0;
    do {
        value = static_cast<std::uint32_t>(engine());
    } while (value >= limit);
    return lowest + static_cast<int>(value % range);
}

} // namespace kk
