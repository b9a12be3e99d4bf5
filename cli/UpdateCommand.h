#pragma once

#include "Commands.h"

namespace kk::cli {

/// "update": the window's draw update without a window, for a scheduled job.
Command updateCommandInfo();

} // namespace kk::cli
