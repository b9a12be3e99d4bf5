#pragma once

#include "Commands.h"

namespace kk::cli {

/// "random": the next values of the program's random generator from a given seed.
Command randomCommandInfo();

/// "conditions": tests each row of a tips file against the row conditions of the calculation.
Command conditionsCommandInfo();

/// "generate": one tip calculation without a window; prints the sheet as a tip file.
Command generateCommandInfo();

} // namespace kk::cli
