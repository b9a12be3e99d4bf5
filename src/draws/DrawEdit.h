#pragma once

#include "base/FileAccess.h"
#include "draws/DrawRecord.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QIODevice;

namespace kk {

/// Puts each day's set of draws into `records` (kept in ascending date order), in one pass: every
/// record dated on one of those days goes, and the day's set stands, in its order, before the first
/// later record. Damaged records stay where they are. `days` is in ascending date order, each set
/// not empty and of one calendar date. A hand entry is a set of one draw; an import brings many.
void replaceDays(std::vector<TZiehung>& records, const std::vector<std::vector<TZiehung>>& days);

/// Rewrites the database at `path` with `records`, the one way the database is ever rewritten:
/// writeFileAtomically, so a failure at any point leaves the old database byte for byte as it was
/// and removes the temporary file. The caller holds the DatabaseLock and passes every record it
/// read and does not mean to change exactly as it was read (readAllRecords), damaged ones too.
/// Throws DrawFileError naming the file and the cause.
void replaceDrawFile(const QString& path, const std::vector<TZiehung>& records, FileOps& ops);
void replaceDrawFile(const QString& path, const std::vector<TZiehung>& records);

/// Stores one day's draws (not empty, one calendar day) in the database at `path`, whose records
/// the caller read under the DatabaseLock it still holds: the one way a day goes into the
/// database, for the update and the entry alike. A day after every stored one is appended
/// (appendToFile: synced, cut back on failure); any other day goes in as replaceDays puts it and
/// the file is rewritten by replaceDrawFile. A missing database is created holding the day.
/// Throws DrawFileError.
void storeDay(const QString& path, std::vector<TZiehung> records, const std::vector<TZiehung>& day,
              FileOps& ops);

/// Why a draw may not carry the date `day` when it is stored, or an empty text: a date after the
/// next draw day (latestDrawDate of `today`) can only be a mistake, and a stored draw dated after
/// today would be taken for the newest one.
QString drawDateDefect(double day, const QDate& today);

/// The record a hand entry starts from: the first record of the database at `path` on the day
/// `day`, else its last record (damaged ones included, every record is read as it is stored). A
/// database without records gives a record dated `emptyDate` with every number 0. Throws
/// DrawFileError (also for a missing database).
TZiehung entryBaseRecord(const QString& path, double day, double emptyDate);

/// The record a hand entry stores: the reserved digits and the padding of `base`, dated `day`,
/// the main numbers sorted ascending, the sixth slot 0, then the bonus ball and the multiplier.
/// Every number is held to a byte (0..255).
TZiehung enteredDraw(const TZiehung& base, double day, std::array<int, 5> mainNumbers, int bonus,
                     int multiplier);

/// Stores a hand-entered draw in the database at `path`, under the database's lock (DatabaseLock),
/// by storeDay: the records of its day are replaced. A draw that breaks the rule of a valid draw
/// (drawDefect) or is dated after the next draw day (drawDateDefect) is refused with a
/// DrawFileError. Every other record, a damaged one too, stays as it is. Throws DrawFileError.
void storeEnteredDraw(const QString& path, const TZiehung& draw, const QDate& today, FileOps& ops);
void storeEnteredDraw(const QString& path, const TZiehung& draw, const QDate& today);

/// The numbers a user typed for one day.
struct DrawEntry {
    double day = 0;
    std::array<int, 5> mainNumbers{};
    int bonus = 0;
    int multiplier = 0;
};

/// What enterDraw stored.
struct EntryOutcome {
    TZiehung stored;
    bool replaced = false; ///< the database held draws of that day, now replaced
};

/// A hand entry as the window and the command line make it, reading the database once, under its
/// lock: the record is built from the entry's base record (entryBaseRecord's rule) and stored by
/// storeEnteredDraw's rules. Throws DrawFileError.
EntryOutcome enterDraw(const QString& path, const DrawEntry& entry, const QDate& today);

/// The records of the database at `path` on the day `day` (sameDay), in file order, damaged ones too.
/// Throws DrawFileError (also for a missing database).
std::vector<TZiehung> drawsOn(const QString& path, double day);

/// Removes every record on the day `day` (sameDay) from the database at `path`, under its lock, rewriting
/// it by replaceDrawFile; every other record, a damaged one too, stays as it is.
/// Returns the removed records; with none the file is not touched. With `expected` (the draws the
/// user agreed to delete), the records of that day must be exactly those: when another program
/// changed them meanwhile, nothing is removed and DrawFileError says so. Throws DrawFileError
/// (also for a missing database).
std::vector<TZiehung> deleteDrawsOn(const QString& path, double day, FileOps& ops,
                                    const std::vector<TZiehung>* expected = nullptr);
std::vector<TZiehung> deleteDrawsOn(const QString& path, double day,
                                    const std::vector<TZiehung>* expected = nullptr);

} // namespace kk
