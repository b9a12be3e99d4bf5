#pragma once

#include "Commands.h"

namespace kk::cli {

/// "random": the next values of the program's random generator from a given seed.
Command randomCommandInfo();

/// "conditions": tests each row of a tips file against the row conditions of the calculation.
Command conditionsCommandInfo();

} // namespace kk::cli
