#pragma once

#include "Commands.h"

namespace kk::cli {

/// "backtest": the option analysis without a window: rows computed week by week with the options
/// and checked against the draw a week on, the report and the comparison with chance.
Command backtestCommandInfo();

/// "repeats": the draw analysis without a window: every draw compared with the earlier draws and
/// the next one, the report and the comparison with chance.
Command repeatsCommandInfo();

} // namespace kk::cli
