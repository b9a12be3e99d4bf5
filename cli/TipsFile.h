#pragma once

#include "check/HitCheck.h"

#include <QString>

namespace kk::cli {

/// Reads the tip file at `path` as the window loads one: line k fills row k, the fields go through
/// the value check of the boxes (see tips/TipFile.h). Throws UsageError when it cannot be read.
Sheet readTipsFile(const QString& path);

} // namespace kk::cli
