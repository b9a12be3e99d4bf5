#include "draws/DatabaseLock.h"

#include "base/MessageTable.h"
#include "base/Mutants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kk {

QString DatabaseLock::lockPath(const QString& databasePath) {
    // Beside the file itself: every name that leads to one database finds one lock.
    return writeTarget(databasePath) + QStringLiteral(".lock");
}

namespace {

/// How often a waiting writer asks again.
constexpr int kRetryMs = 25;

enum class Attempt { Held, Busy, Failed };

/// One try at the lock: opens (or creates) the lock file and locks it without waiting. The lock
/// counts only while the locked file is still the one at the path: the holder before us may have
/// removed it just before letting go, and a lock on a removed file excludes nobody.
Attempt tryOnce(const QByteArray& path, int& fd, int& error) {
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return Attempt::Failed;
    }
    if (!planted(Mutant::LockWithoutFlock) && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        fd = -1;
        return error == EWOULDBLOCK ? Attempt::Busy : Attempt::Failed;
    }
    struct stat held {};
    struct stat atPath {};
    if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &atPath) == 0 && held.st_dev == atPath.st_dev &&
        held.st_ino == atPath.st_ino) {
        return Attempt::Held;
    }
    ::close(fd);
    fd = -1;
    return Attempt::Busy;
}

// The temporary files of rewrites of the database (writeFileAtomically's NAME.<16 hex
// digits>.tmp) that a writer killed in the middle left behind. Only a holder of the lock
// rewrites the database, so with the lock held none of them is still being written.
void removeLeftTemporaryFiles(const QString& databasePath) {
    const QFileInfo database(writeTarget(databasePath));
    QDir folder = database.absoluteDir();
    static const QRegularExpression kTemporary(QStringLiteral("^\\.[0-9a-f]{16}\\.tmp$"));
    const QString name = database.fileName();
    for (const QString& entry :
         folder.entryList({name + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden)) {
        if (kTemporary.match(entry.mid(name.size())).hasMatch()) {
            folder.remove(entry);
        }
    }
}

} // namespace

DatabaseLock::DatabaseLock(const QString& databasePath, int waitMs) : m_path(lockPath(databasePath)) {
    const QByteArray path = QFile::encodeName(m_path);
    QElapsedTimer waited;
    waited.start();
    int error = 0;
    for (;;) {
        const Attempt attempt = tryOnce(path, m_fd, error);
        if (attempt == Attempt::Held) {
            removeLeftTemporaryFiles(databasePath);
            return;
        }
        if (attempt == Attempt::Failed || waited.elapsed() >= waitMs) {
            const QString name = QFileInfo(databasePath).fileName();
            if (attempt == Attempt::Busy) {
                throw DatabaseBusyError(kk::text(kk::msg::DatabaseBusy).arg(name).toStdString());
            }
            if (error == EACCES || error == EPERM || error == EROFS) {
                throw DrawFileError(
                    kk::text(kk::msg::DatabaseLockNoPermission).arg(name, m_path).toStdString());
            }
            throw DrawFileError(kk::text(kk::msg::DatabaseLockNotCreated).arg(name, m_path).toStdString());
        }
        QThread::msleep(kRetryMs);
    }
}

DatabaseLock::~DatabaseLock() {
    // Removed while still held: whoever opened the file meanwhile sees that it is gone once it
    // gets the lock, and tries again on a new one.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

} // namespace kk
