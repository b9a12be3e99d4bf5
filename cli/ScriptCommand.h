#pragma once

#include "Commands.h"

namespace kk::cli {

/// "script": the click script the hand-over would save, filled with the rows of a tip file.
Command scriptCommandInfo();

} // namespace kk::cli
