#pragma once

#include "Commands.h"

namespace kk::cli {

/// "odds": the exact chances of the rows of a tip file over every possible draw.
Command oddsCommandInfo();

} // namespace kk::cli
