#include "draws/DatabaseLock.h"

#include <QFileInfo>

namespace kk {

QString DatabaseLock::lockPath(const QString& databasePath) {
    return databasePath + QStringLiteral(".lock");
}

DatabaseLock::DatabaseLock(const QString& databasePath, int waitMs) : m_lock(lockPath(databasePath)) {
    // Never stale by age: a first update can run for minutes. A lock whose program is gone is
    // still recognised and taken over.
    m_lock.setStaleLockTime(0);
    if (m_lock.tryLock(waitMs)) {
        return;
    }
    const QString name = QFileInfo(databasePath).fileName();
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        throw DatabaseBusyError(
            QStringLiteral(
                "The draw database \"%1\" is busy: another program is writing it (an update, an "
                "entry or an import in another window or command). Try again when it has finished.")
                .arg(name)
                .toStdString());
    case QLockFile::PermissionError:
        throw DrawFileError(QStringLiteral("The draw database \"%1\" cannot be written: no permission to "
                                           "create its lock file \"%2\".")
                                .arg(name, lockPath(databasePath))
                                .toStdString());
    default:
        throw DrawFileError(QStringLiteral("The draw database \"%1\" cannot be written: its lock file \"%2\" "
                                           "cannot be created.")
                                .arg(name, lockPath(databasePath))
                                .toStdString());
    }
}

DatabaseLock::~DatabaseLock() = default;

} // namespace kk
