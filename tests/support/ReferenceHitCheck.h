#pragma once

#include "base/BoxValue.h"
#include "check/HitCheck.h"

namespace kk::test {

/// The tip comparison written out plainly, as the rule reads: for every drawn position and every
/// tip field, convert the field's text and compare; a field hits once, and not at all when an
/// earlier field holds its number; the first text that is no number ends the comparison. It
/// converts each text many times; the program's own check converts once.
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
            bool repeat = false;
            for (std::size_t j = 0; j < i; ++j) {
                repeat = repeat || strToInt(texts[j]) == value;
            }
            if (*value == zahl[p] && !repeat && !result.Treffer[i]) {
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
