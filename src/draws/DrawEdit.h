#pragma once

#include "draws/DrawRecord.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace kk {

/// Puts `draw` into `records` (kept in ascending date order) the way a hand-entered draw goes in:
/// every record dated on the same day is replaced by it, otherwise it is inserted before the first
/// later record. Returns how many records it replaced.
int mergeDraw(std::vector<TZiehung>& records, const TZiehung& draw);

/// What a rewrite of the database does to the file system. Tests replace it to make the device or
/// the rename fail.
class RewriteFileOps {
public:
    virtual ~RewriteFileOps() = default;
    /// A device opened for writing at `path`, truncated; null when it cannot be opened.
    virtual std::unique_ptr<QIODevice> create(const QString& path);
    /// Makes the written device's data durable (flush and sync); false on failure.
    virtual bool sync(QIODevice& device);
    /// Renames `from` over `to` in one step; false on failure.
    virtual bool renameOver(const QString& from, const QString& to);
};

/// Rewrites the database at `path` with `records` through the temporary file `tempPath`: the
/// temporary file is written completely and synced, then renamed over the database in one step.
/// A failure at any point leaves the old database byte for byte as it was and removes the
/// temporary file. Throws DrawFileError naming the file and the cause.
void replaceDrawFile(const QString& path, const QString& tempPath, const std::vector<TZiehung>& records,
                     RewriteFileOps& ops);
void replaceDrawFile(const QString& path, const QString& tempPath, const std::vector<TZiehung>& records);

} // namespace kk
