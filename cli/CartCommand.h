#pragma once

#include "Commands.h"

namespace kk::cli {

/// "cart": the cart addresses the window's "Warenkorb / Cart" would open for a tip file.
Command cartCommandInfo();

} // namespace kk::cli
