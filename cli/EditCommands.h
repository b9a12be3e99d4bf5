#pragma once

#include "Commands.h"

namespace kk::cli {

/// "enter": stores one draw the way the entry dialog of the database page does.
Command enterCommandInfo();

/// "delete": removes every draw of one date, as the delete button of the database page does.
Command deleteCommandInfo();

} // namespace kk::cli
