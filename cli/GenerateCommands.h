#pragma once

#include "Commands.h"

#include "generate/CalcOptions.h"

namespace kk::cli {

/// The calculation options of the file given with "--settings" (the design defaults without
/// it). UsageError when the file cannot be read.
CalcOptions readOptions(const CommandContext& context);

/// "random": the next values of the program's random generator from a given seed.
Command randomCommandInfo();

/// "conditions": tests each row of a tips file against the row conditions of the calculation.
Command conditionsCommandInfo();

/// "generate": one tip calculation without a window; prints the sheet as a tip file.
Command generateCommandInfo();

} // namespace kk::cli
