#pragma once

#include "base/BoxValue.h"
#include "check/HitCheck.h"

namespace kk::test {

/// The tip comparison written out plainly, as the rule reads: for every drawn position and every
/// tip field, convert the field's text and compare; the first text that is no number ends the
/// comparison. It converts each text up to five times; the program's own check converts once.
/// Tests compare the two on many inputs, and the benchmark shows what the single conversion saves.
inline HitResult referenceZettelcheck(const std::array<QString, kBoxesPerRow>& texts,
                                      const std::array<int, 8>& zahl) {
    HitResult result;
    for (std::size_t p = 0; p < 5; ++p) {
        for (std::size_t i = 0; i < 5; ++i) {
            const std::optional<int> value = strToInt(texts[i]);
            if (!value) {
                return result;
            }
            if (*value == zahl[p]) {
                result.Treffer[i] = true;
                ++result.Gewinn;
            }
        }
    }
    const std::optional<int> bonus = strToInt(texts[kBonusBox]);
    if (!bonus) {
        return result;
    }
    if (*bonus == zahl[6]) {
        result.Zusatz = true;
    }
    return result;
}

} // namespace kk::test
