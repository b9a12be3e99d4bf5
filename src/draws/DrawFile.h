#pragma once

#include "base/FileAccess.h"
#include "draws/DrawRecord.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QIODevice;

namespace kk {

/// An input/output error of the draw database: it ends the action that met it.
class DrawFileError : public FileError {
public:
    using FileError::FileError;
    explicit DrawFileError(const QString& text) : FileError(text.toStdString()) {}
};

/// Runs `write` and hands a FileError it throws on as a DrawFileError: the one place where a failed
/// operation on a file of the draw database becomes an error of the database.
template <typename Write> decltype(auto) asDrawFileError(Write&& write) {
    try {
        return std::forward<Write>(write)();
    } catch (const DrawFileError&) {
        throw;
    } catch (const FileError& error) {
        throw DrawFileError(QString::fromUtf8(error.what()));
    }
}

/// Reads a draw database record by record, from the start, every record as it is stored. The file
/// is opened by the constructor and closed by the destructor; nothing is cached. Readers of draws
/// use DrawScan, which steps over damaged records; this raw reader is for code that must carry
/// every record along unchanged.
class DrawReader {
public:
    /// Opens the file at `path`; throws DrawFileError when it is missing, is not a regular file
    /// (a folder, or a named pipe that would block for ever) or cannot be read.
    explicit DrawReader(const QString& path);
    /// Reads from an already open device (tests use failing devices).
    explicit DrawReader(QIODevice& device, const QString& name = QStringLiteral("device"));
    ~DrawReader();
    DrawReader(const DrawReader&) = delete;
    DrawReader& operator=(const DrawReader&) = delete;

    /// True when no byte is left.
    bool atEnd() const;
    /// The next record. Throws DrawFileError when the read fails or fewer than 32 bytes are left
    /// (a file whose length is not a multiple of 32); the reader is at its end afterwards.
    TZiehung next();

private:
    void refill();

    std::unique_ptr<QFile> m_file;
    QIODevice* m_device = nullptr;
    QString m_name;
    QByteArray m_block;     ///< bytes read ahead from the device
    qsizetype m_offset = 0; ///< start of the next record in m_block
};

/// The draws of a database in file order, as every scan of the program sees them: a damaged
/// record, one whose date is no calendar date (NaN, an infinity, a day far outside any calendar)
/// or whose numbers are no draw (isDraw: a main number outside 1..69 or twice, a bonus ball
/// outside 1..26), is stepped over and counted, never shown, checked or counted as a draw, and
/// one damaged record never hides the draws after it. Errors of the file itself
/// (DrawFileError) still end the scan.
class DrawScan {
public:
    /// Opens the file at `path`. Throws DrawFileError.
    explicit DrawScan(const QString& path);
    /// Scans an already open device (tests use failing devices).
    explicit DrawScan(QIODevice& device, const QString& name = QStringLiteral("device"));

    /// True when no further draw is left. Looks past damaged records to find out; an error met
    /// while looking is kept for the next() that would have met it, so a torn last record only
    /// matters to a scan that goes on to read it.
    bool atEnd();
    /// The next draw. Throws DrawFileError.
    TZiehung next();
    /// Damaged records stepped over so far.
    int skippedRecords() const { return m_skipped; }

private:
    void lookAhead();

    DrawReader m_reader;
    std::optional<TZiehung> m_ahead;
    std::exception_ptr m_pending;
    int m_skipped = 0;
};

/// The draws of a database and how many damaged records the scan stepped over.
struct DrawList {
    std::vector<TZiehung> draws;
    int skippedRecords = 0;
};

/// The damaged records of a database (those every scan steps over): how many, and the 1-based
/// numbers of the first of them.
struct DamagedRecords {
    int count = 0;
    std::vector<int> firstNumbers; ///< at most kListedDamagedRecords
};
inline constexpr int kListedDamagedRecords = 10;

/// The damaged records of the database at `path`. Throws DrawFileError.
DamagedRecords findDamagedRecords(const QString& path);

/// What is wrong with the database at `path`, for a message: its name, how many records are
/// damaged and which.
QString damagedRecordsText(const QString& path, const DamagedRecords& damaged);

/// Puts the database at `path` aside under its lock: renamed to NAME.damaged-YYYYMMDD (with -2,
/// -3 ... when that exists), so a new one can begin. Returns the new name. Throws DrawFileError.
QString putDatabaseAside(const QString& path, const QDate& today);

/// Every draw of the database at `path`, in file order, without its damaged records. Throws
/// DrawFileError.
DrawList readAllDraws(const QString& path);

/// Every record of the database at `path` exactly as stored, damaged ones included, for code that
/// rewrites the file and must carry every record it does not mean to change. Throws DrawFileError.
std::vector<TZiehung> readAllRecords(const QString& path);

/// The bytes of `records` as the database stores them.
QByteArray encodeRecords(const std::vector<TZiehung>& records);

/// Writes `records` as a complete database, atomically (a temporary file renamed over `path`).
/// For a file of its own (a simulated history); the user's database is rewritten under its lock
/// through rewriteDrawFile. Throws DrawFileError.
void writeAllDraws(const QString& path, const std::vector<TZiehung>& records);

/// Creates an empty database file at `path` when nothing is there yet; returns false when a file
/// already exists, which is left exactly as it is (never truncated, never replaced). Throws
/// DrawFileError when the file cannot be created.
bool createEmptyDrawFile(const QString& path);

} // namespace kk
