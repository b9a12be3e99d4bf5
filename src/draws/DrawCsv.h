#pragma once

#include "base/FileAccess.h"
#include "draws/DrawRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <set>
#include <vector>

namespace kk {

/// A line of a draw CSV file that was refused, with its 1-based line number and the reason.
struct CsvRejection {
    int line = 0;
    QString reason;
    QDate day; ///< the day the line is for, when its date field reads as one; invalid otherwise
};

/// One accepted line: its 1-based line number and the draw it holds (main numbers sorted).
struct CsvDraw {
    int line = 0;
    TZiehung draw;
};

/// How many refused lines are listed with their reason; further ones are only counted, so a
/// hostile file of millions of bad lines cannot exhaust the memory.
inline constexpr int kListedRejections = 1000;

/// The longest line (in bytes, blanks included, its line break not) that is read; a longer one is
/// refused.
inline constexpr int kMaxCsvLineLength = 1000;

/// The largest draw CSV file an import reads: 64 MiB.
inline constexpr qint64 kMaxCsvFileSize = qint64(64) * 1024 * 1024;

/// The outcome of reading a draw CSV text: every valid line in file order, and every refused one
/// (the first kListedRejections of them; `unlistedRejections` counts the rest).
struct CsvDraws {
    std::vector<CsvDraw> draws;
    std::vector<CsvRejection> rejected;
    int unlistedRejections = 0;
    std::set<QDate> refusedDays; ///< the day of every refused line, listed or not, that has one
};

/// Reads a draw CSV text: one draw per line, "YYYY-MM-DD,n1,n2,n3,n4,n5,bonus,multiplier" (five
/// distinct main numbers 1..69, bonus ball 1..26, multiplier 0..255; blanks around fields are
/// ignored). Lines end in CR LF, LF or a lone CR, as in a tip file (LineReader). Empty lines are
/// skipped, and so is the first line with content when it is a header: every field a name that
/// begins with a letter (after blanks and a quote). Any other line that is no draw, a first one
/// too, is refused. Several lines may carry the same date; the caller decides what that means.
CsvDraws parseDrawCsv(QByteArrayView text);

/// The CSV text of `draws`: the header line, then one line per draw, each ending in LF. A draw
/// whose date is no calendar date is left out.
QByteArray drawCsv(const std::vector<TZiehung>& draws);

/// Writes drawCsv(draws) to `csvPath`, atomically. Throws DrawFileError naming the file.
void writeDrawCsv(const QString& csvPath, const std::vector<TZiehung>& draws);

/// What an import did to the database.
struct ImportSummary {
    int imported = 0;                   ///< draws of dates the database did not hold
    int replaced = 0;                   ///< draws that replaced the stored draw(s) of their date
    int unchanged = 0;                  ///< draws equal to the one stored for their date
    std::vector<CsvRejection> rejected; ///< in line order; at most kListedRejections
    int unlistedRejections = 0;         ///< refused lines beyond the listed ones
    int damagedRecords = 0;             ///< damaged records of the database, kept as they are
    /// Days with a refused line that the database or other lines of the file hold draws for, in
    /// date order: such a day stays as stored, none of its lines is taken.
    std::vector<QDate> keptDays;

    /// Every refused line, listed or not.
    int refused() const { return static_cast<int>(rejected.size()) + unlistedRejections; }
};

/// The bytes of the draw CSV file at `csvPath`, read with the guards of an import. Throws
/// DrawFileError naming the file when it is missing, no regular file, unreadable or larger than
/// kMaxCsvFileSize.
QByteArray readDrawCsvFile(const QString& csvPath);

/// Merges the draws of the CSV file at `csvPath` into the database at `dbPath` (created when
/// missing), under the database's lock. All lines of one date are that day's set of draws (a day
/// can have two): a set equal to the stored draws of its date leaves them as they are, any other
/// set replaces them. The same draw twice on one date (drawKey) and a date after the next draw day
/// (drawDateDefect of `today`) are refused lines. A day with a refused line (whose date reads as
/// one) is no whole set: it stays as stored, and none of its lines is taken (keptDays). The file is rewritten
/// atomically only when a draw was imported or replaced, and every record the import does not replace
/// (damaged ones too) stays byte for byte, so an export imported again changes nothing.
/// Throws DrawFileError for a CSV file that is missing, no regular file, unreadable or larger than
/// kMaxCsvFileSize, and for a database that cannot be read or written; the database is then left
/// as it was.
ImportSummary importDrawCsv(const QString& dbPath, const QString& csvPath, const QDate& today, FileOps& ops);
ImportSummary importDrawCsv(const QString& dbPath, const QString& csvPath, const QDate& today);

/// Writes every draw of the database at `dbPath` as CSV to `csvPath`, atomically. Returns the
/// number of draws written. Throws DrawFileError.
int exportDrawCsv(const QString& dbPath, const QString& csvPath);

/// The summary as the window and the command line show it: one line of counts, a line on damaged
/// records kept and one on the days kept as stored (when there are any), then one line per refused
/// line ("line N: reason").
QString importSummaryText(const ImportSummary& summary);

} // namespace kk
