#pragma once

#include "Commands.h"

namespace kk::cli {

/// "search": the database search "Tipps in DB suchen" over a period, going on at every find as if
/// the user always said yes.
Command searchCommandInfo();

} // namespace kk::cli
