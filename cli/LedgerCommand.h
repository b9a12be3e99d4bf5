#pragma once

#include "Commands.h"

namespace kk::cli {

/// "ledger": what the played tickets cost and won, per ticket, month and year.
Command ledgerCommandInfo();

} // namespace kk::cli
