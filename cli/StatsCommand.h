#pragma once

#include "Commands.h"

namespace kk::cli {

/// "stats KIND": the bars, the left axis and the title of one chart statistic.
Command statsCommandInfo();

} // namespace kk::cli
