#include "draws/DatabaseLock.h"

#include "base/MessageTable.h"

#include <QDateTime>
#include <QFileInfo>

namespace kk {

QString DatabaseLock::lockPath(const QString& databasePath) {
    return databasePath + QStringLiteral(".lock");
}

namespace {

/// A live program writes its name into a lock file the moment it creates it; a file that names
/// no holder this long after it was written was left by a program killed in between.
constexpr qint64 kNamelessLockMs = 2000;

bool leftNameless(const QLockFile& lock, const QString& path) {
    qint64 pid = 0;
    QString host;
    QString program;
    if (lock.getLockInfo(&pid, &host, &program)) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) > kNamelessLockMs;
}

} // namespace

DatabaseLock::DatabaseLock(const QString& databasePath, int waitMs) : m_lock(lockPath(databasePath)) {
    // Never stale by age: a first update can run for minutes. A lock whose program is gone is
    // still recognised and taken over.
    m_lock.setStaleLockTime(0);
    // A lock file that names no holder is recognised by nothing else: never stale by age, it
    // would keep the database busy for good after a crash at the wrong moment. It is taken over
    // at once when it is old, or after the wait when it has grown old meanwhile.
    const auto takeOverNameless = [&] {
        return m_lock.error() == QLockFile::LockFailedError && leftNameless(m_lock, lockPath(databasePath)) &&
               m_lock.removeStaleLockFile() && m_lock.tryLock(0);
    };
    if (m_lock.tryLock(0) || takeOverNameless() || m_lock.tryLock(waitMs) || takeOverNameless()) {
        return;
    }
    const QString name = QFileInfo(databasePath).fileName();
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        throw DatabaseBusyError(kk::text(kk::msg::DatabaseBusy).arg(name).toStdString());
    case QLockFile::PermissionError:
        throw DrawFileError(
            kk::text(kk::msg::DatabaseLockNoPermission).arg(name, lockPath(databasePath)).toStdString());
    default:
        throw DrawFileError(
            kk::text(kk::msg::DatabaseLockNotCreated).arg(name, lockPath(databasePath)).toStdString());
    }
}

DatabaseLock::~DatabaseLock() = default;

} // namespace kk
