#pragma once

#include "draws/DrawRecord.h"

#include <QDate>

#include <cstdint>
#include <vector>

namespace kk {

/// The first draw day of a synthetic history: Saturday, 8 November 1997.
QDate firstSyntheticDrawDay();

/// A made-up history of draws for demos, tests and benchmarks: one draw on every Wednesday and
/// Saturday from 8 November 1997 up to and including `until`, five distinct main numbers 1..69
/// in ascending order, a bonus ball 1..26 and a multiplier 2..5 or 10. The same seed always gives
/// the same history.
std::vector<TZiehung> syntheticHistory(std::uint32_t seed, const QDate& until);

} // namespace kk
