#pragma once

#include "Commands.h"

namespace kk::cli {

/// "wheel": a system of rows from chosen numbers with a guarantee "t if m".
Command wheelCommandInfo();

} // namespace kk::cli
