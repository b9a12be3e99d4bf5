#pragma once

#include "Commands.h"

namespace kk::cli {

/// "tickets": the archive of played tickets ("tickets add", "tickets list", "tickets delete",
/// "tickets restore").
Command ticketsCommandInfo();

} // namespace kk::cli
