#pragma once

#include "draws/DrawFile.h"

#include <QString>

namespace kk {

/// How long a writer waits for another one to finish before it gives up.
inline constexpr int kDatabaseLockWaitMs = 3000;

/// Another program (or another window of this one) is writing the draw database.
class DatabaseBusyError : public DrawFileError {
public:
    using DrawFileError::DrawFileError;
};

/// Held by every writer of the draw database for as long as it writes: the update for its whole
/// run, entry, deletion and import for their read-change-write. It is a kernel lock (flock) on the
/// file NAME.lock beside the database, so two windows, a window and a scheduled command line, or
/// an update and an import never write the file at the same time. The kernel drops the lock the
/// moment its holder ends, however it ends, so a killed writer never leaves the database busy,
/// whatever process ids the holder and the next writer see.
class DatabaseLock {
public:
    /// Takes the lock of the database at `databasePath`, waiting at most `waitMs` for another
    /// writer, and removes the temporary files of rewrites a killed writer left behind. Throws
    /// DatabaseBusyError saying that another program is writing.
    explicit DatabaseLock(const QString& databasePath, int waitMs = kDatabaseLockWaitMs);
    /// Removes the lock file and lets the lock go.
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    /// The lock file of the database at `databasePath`: beside the file a link leads to.
    static QString lockPath(const QString& databasePath);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace kk
