#pragma once

#include "Commands.h"

namespace kk::cli {

/// "language-check": checks a folder of language files for translators.
Command languageCheckCommandInfo();

} // namespace kk::cli
