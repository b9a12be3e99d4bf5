#pragma once

#include "draws/SyntheticHistory.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kk::bench {

/// The first `count` draws of one made-up history: the benchmarks all measure on the same draws.
inline std::vector<TZiehung> benchHistory(std::size_t count) {
    std::vector<TZiehung> draws = syntheticHistory(20240607, QDate(2040, 1, 1));
    if (draws.size() < count) {
        std::fprintf(stderr, "cannot prepare the benchmark history\n");
        std::exit(1);
    }
    draws.resize(count);
    return draws;
}

} // namespace kk::bench
