#pragma once

#include "check/HitCheck.h"

#include <QByteArray>
#include <QString>

namespace kk::cli {

/// The sheet a tips file describes. Each line is one row, top to bottom: up to seven
/// comma-separated fields (five main numbers, bonus ball, extra cell). A missing or blank field
/// leaves its box empty, as do lines the file does not have. Every field goes through the value
/// check of a sheet box, so a text the window would refuse ("70", "x") leaves the box empty too.
/// Throws UsageError for more than twelve rows or more than seven fields in a row.
Sheet parseTips(const QByteArray& contents);

/// Reads and parses the tips file at `path`. Throws UsageError when it cannot be read.
Sheet readTipsFile(const QString& path);

} // namespace kk::cli
