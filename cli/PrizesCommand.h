#pragma once

#include "Commands.h"

namespace kk::cli {

/// "prizes": shows the prize table and prices of the settings, and changes them.
Command prizesCommandInfo();

} // namespace kk::cli
