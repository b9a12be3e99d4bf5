#pragma once

#include "draws/DrawRecord.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QIODevice;

namespace kk {

/// Puts `draw` into `records` (kept in ascending date order) the way a hand-entered draw goes in:
/// every record dated on the same day is replaced by it, otherwise it is inserted before the first
/// later record. Returns how many records it replaced.
int mergeDraw(std::vector<TZiehung>& records, const TZiehung& draw);

/// What writing the database does to the file system. Tests replace it to make the device, the
/// sync or the rename fail.
class RewriteFileOps {
public:
    virtual ~RewriteFileOps() = default;
    /// A device opened for writing at `path`, truncated. When it cannot be opened: null, or a
    /// device that is not open and whose errorString() names the cause.
    virtual std::unique_ptr<QIODevice> create(const QString& path);
    /// A device opened for appending to the existing file at `path`; null or not open on failure,
    /// as create().
    virtual std::unique_ptr<QIODevice> append(const QString& path);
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

/// The record a hand entry starts from: the first record of the database at `path` dated exactly
/// `day`, else its last record (damaged ones included, every record is read as it is stored). A
/// database without records gives a record dated `emptyDate` with every number 0. Throws
/// DrawFileError (also for a missing database).
TZiehung entryBaseRecord(const QString& path, double day, double emptyDate);

/// The record a hand entry stores: the reserved digits and the padding of `base`, dated `day`,
/// the main numbers sorted ascending, the sixth slot 0, then the bonus ball and the multiplier.
/// Every number is held to a byte (0..255).
TZiehung enteredDraw(const TZiehung& base, double day, std::array<int, 5> mainNumbers, int bonus,
                     int multiplier);

/// Stores a hand-entered draw in the database at `path`. A draw later than every record is
/// appended (and synced); a failed append cuts the file back to its old length. Any other draw
/// goes in as mergeDraw puts it (the records of its date replaced), and the file is rewritten
/// through `tempPath` by replaceDrawFile. A missing database is created holding the one draw.
/// Every other record, a damaged one too, stays as it is. Throws DrawFileError.
void storeEnteredDraw(const QString& path, const QString& tempPath, const TZiehung& draw,
                      RewriteFileOps& ops);
void storeEnteredDraw(const QString& path, const QString& tempPath, const TZiehung& draw);

/// Removes every record dated exactly `day` from the database at `path`, rewriting it through
/// `tempPath` by replaceDrawFile; every other record, a damaged one too, stays as it is. Returns
/// how many records were removed; with none the file is not touched. Throws DrawFileError (also
/// for a missing database).
int deleteDrawsOn(const QString& path, const QString& tempPath, double day, RewriteFileOps& ops);
int deleteDrawsOn(const QString& path, const QString& tempPath, double day);

} // namespace kk
