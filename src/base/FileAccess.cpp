#include "base/FileAccess.h"

#include "base/MessageTable.h"
#include "base/Mutants.h"
#include "base/WriteProbes.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kk {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw FileError(text.toStdString());
}

QString errnoText(int error) {
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : kk::text(kk::msg::FileUnknownError);
}

// Closes a written device and tells whether the close went through (a file flushes on closing).
bool closeDevice(QIODevice& device) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (file == nullptr) {
        device.close();
        return true;
    }
    file->unsetError();
    file->close();
    return file->error() == QFileDevice::NoError;
}

// Fsyncs the folder holding `path`, so a rename in it is durable too. Best effort: the rename
// itself has already happened.
void syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `bytes` to an open device, makes them durable and closes it. Returns what failed, or an
// empty text.
QString writeThrough(QIODevice& device, const QByteArray& bytes, FileOps& ops) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    // Where the bytes land, for the probe build's journal: the end of a file opened for appending.
    const qint64 offset = !file ? 0 : (device.openMode() & QIODevice::Append) ? file->size() : device.pos();
    probe::reach(probe::Phase::Before);
    if (probe::strikes(probe::Fault::ShortWrite)) {
        const QByteArray half = bytes.left(bytes.size() / 2);
        device.write(half);
        if (file) {
            file->flush();
            probe::journal("write", file->fileName(), offset, half);
        }
        return kk::text(kk::msg::FileCannotBeWrittenBecause)
            .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
    errno = 0;
    if (device.write(bytes) != bytes.size()) {
        return kk::text(kk::msg::FileCannotBeWrittenBecause).arg(failureCause(&device, errno));
    }
    if (file) {
        probe::journal("write", file->fileName(), offset, bytes);
    }
    probe::reach(probe::Phase::During);
    errno = 0;
    if (!ops.sync(device)) {
        return kk::text(kk::msg::FileCannotBeSynced).arg(failureCause(&device, errno));
    }
    errno = 0;
    if (!closeDevice(device)) {
        return kk::text(kk::msg::FileCannotBeClosed).arg(failureCause(&device, errno));
    }
    return {};
}

} // namespace

QString failureCause(const QIODevice* device, int error) {
    const QString own = device ? device->errorString() : QString();
    if (!own.isEmpty() && own != QLatin1String("Unknown error")) {
        return own;
    }
    return errnoText(error);
}

QString asideName(const QString& target, const QDate& today) {
    const QString base = target + QStringLiteral(".damaged-") + today.toString(QStringLiteral("yyyyMMdd"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        aside = base + QLatin1Char('-') + QString::number(n);
    }
    return aside;
}

QString folderWriteProblem(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    QStringList missing;
    for (QString at = clean; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink();) {
        missing.prepend(at);
        const QString above = QFileInfo(at).path();
        if (above == at) {
            break;
        }
        at = above;
    }
    for (const QString& made : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(made).constData(), 0777) != 0 && errno != EEXIST) {
            return errnoText(errno);
        }
    }
    QByteArray probe = QFile::encodeName(clean + QStringLiteral("/.kronkugel-probe-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return errnoText(errno);
    }
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

QString openRegularFile(QFile& file) {
    const QByteArray name = QFile::encodeName(file.fileName());
    // O_NONBLOCK only for the open: on a named pipe without a writer it returns at once instead of
    // waiting. Checking the type of what was opened (not of the name before opening) leaves no
    // moment in which the name could be swapped for a pipe.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return kk::text(kk::msg::FileDoesNotExist);
        }
        return kk::text(kk::msg::FileCannotBeOpened).arg(errnoText(error));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return kk::text(kk::msg::FileNotRegular);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return kk::text(kk::msg::FileCannotBeOpened).arg(file.errorString());
    }
    return {};
}

QByteArray readRegularFile(const QString& path, qint64 limit, const QString& failureText) {
    QFile file(path);
    const QString failure = openRegularFile(file);
    if (!failure.isEmpty()) {
        fail(failureText.arg(path, failure));
    }
    QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError) {
        fail(failureText.arg(path, file.errorString()));
    }
    return bytes;
}

bool isSameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::unique_ptr<QIODevice> FileOps::create(const QString& path) {
    if (probe::strikes(probe::Fault::Open)) {
        errno = ENOSPC;
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe::journal("create", path);
    }
    return file;
}

std::unique_ptr<QIODevice> FileOps::append(const QString& path) {
    if (probe::strikes(probe::Fault::Open)) {
        errno = ENOSPC;
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    file->open(QIODevice::WriteOnly | QIODevice::Append);
    return file;
}

bool FileOps::sync(QIODevice& device) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (file == nullptr) {
        // Nothing below it to make durable.
        return true;
    }
    if (probe::strikes(probe::Fault::Sync)) {
        errno = EIO;
        return false;
    }
    if (!file->flush()) {
        return false;
    }
    if (planted(Mutant::NoDataSync)) {
        return true;
    }
    // The data and what is needed to read it back (the size); the times need not reach the disk
    // before the next day is asked. errno tells the caller why, when it fails.
    if (::fdatasync(file->handle()) != 0) {
        return false;
    }
    probe::journal("sync", file->fileName());
    return true;
}

bool FileOps::renameOver(const QString& from, const QString& to) {
    if (probe::strikes(probe::Fault::Rename)) {
        errno = EIO;
        return false;
    }
    // rename(2) replaces `to` in one step: a reader sees the old file or the new one, never a mix.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        return false;
    }
    syncFolderOf(to);
    probe::journal("rename", from, to);
    return true;
}

QString writeTarget(const QString& path) {
    // Linux follows at most 40 links in one lookup; a longer chain is a loop.
    constexpr int kMostLinks = 40;
    QString target = path;
    for (int i = 0; i < kMostLinks; ++i) {
        const QFileInfo info(target);
        if (!info.isSymLink()) {
            return target;
        }
        target = info.symLinkTarget();
    }
    return path;
}

namespace {

// Writes `contents` straight into the existing non-regular file at `path` (a pipe, a device).
void writeDirectly(const QString& path, const QByteArray& contents) {
    // O_NONBLOCK for the open only: a named pipe without a reader fails at once (ENXIO) instead of
    // waiting for one for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail(kk::text(kk::msg::FileCannotBeOpenedForWriting).arg(path, errnoText(errno)));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    qsizetype written = 0;
    while (written < contents.size()) {
        const ssize_t n =
            ::write(fd, contents.constData() + written, static_cast<size_t>(contents.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            fail(kk::text(kk::msg::FileDirectWriteFailed)
                     .arg(path, kk::text(kk::msg::FileCannotBeWrittenBecause).arg(errnoText(error))));
        }
        written += n;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        fail(kk::text(kk::msg::FileDirectWriteFailed)
                 .arg(path, kk::text(kk::msg::FileCannotBeClosed).arg(errnoText(errno))));
    }
}

} // namespace

void writeFileAtomically(const QString& requestedPath, const QByteArray& contents, FileOps& ops) {
    // stat follows every link the way the open will, /proc's links to pipes included.
    struct stat status {};
    if (::stat(QFile::encodeName(requestedPath).constData(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
        writeDirectly(requestedPath, contents);
        return;
    }
    const QString path = writeTarget(requestedPath);
    // A fresh name each time: two programs rewriting files in one folder never share a temporary
    // file, and the file is created anew (FileOps::create), never one that was there.
    const QString tempPath = path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(),
                                                                  16, 16, QLatin1Char('0'));
    std::unique_ptr<QIODevice> device;
    QString failure;
    // Only a temporary file this call created is ever removed.
    bool created = false;
    const auto removeTemporary = [&] {
        device.reset();
        if (created && QFile::remove(tempPath)) {
            probe::journal("remove", tempPath);
        }
    };
    try {
        errno = 0;
        device = ops.create(tempPath);
        created = device && device->isOpen();
        if (!created) {
            failure = kk::text(kk::msg::FileCannotBeCreated).arg(failureCause(device.get(), errno));
        } else {
            failure = writeThrough(*device, contents, ops);
        }
        if (failure.isEmpty()) {
            device.reset();
            // The new file takes over the old one's permissions; failing that it keeps the
            // defaults, which is no reason to give up the rewrite.
            if (QFileInfo::exists(path)) {
                QFile::setPermissions(tempPath, QFile::permissions(path));
            }
            errno = 0;
            if (!ops.renameOver(tempPath, path)) {
                failure = kk::text(kk::msg::FileCannotTakeName).arg(errnoText(errno));
            } else {
                probe::reach(probe::Phase::After);
            }
        }
    } catch (...) {
        removeTemporary();
        throw;
    }
    if (!failure.isEmpty()) {
        removeTemporary();
        fail(kk::text(kk::msg::FileTempFileFailed).arg(path, tempPath, failure));
    }
}

void writeFileAtomically(const QString& path, const QByteArray& contents) {
    FileOps ops;
    writeFileAtomically(path, contents, ops);
}

namespace {

// Cuts the file at `path` back to `size` and syncs the cut (not through the FileOps of the failed
// append: its fault is not the cut's). False when either fails.
bool cutBack(const QString& path, qint64 size) {
    if (planted(Mutant::FailedAppendNotCutBack)) {
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(size)) {
        return false;
    }
    probe::journal("truncate", path, size);
    FileOps plain;
    return plain.sync(file);
}

} // namespace

void appendToFile(const QString& path, const QByteArray& bytes, FileOps& ops) {
    const qint64 oldSize = QFileInfo(path).size();
    errno = 0;
    std::unique_ptr<QIODevice> device = ops.append(path);
    if (!device || !device->isOpen()) {
        fail(kk::text(kk::msg::FileCannotBeOpenedForWriting).arg(path, failureCause(device.get(), errno)));
    }
    QString failure = writeThrough(*device, bytes, ops);
    if (failure.isEmpty()) {
        probe::reach(probe::Phase::After);
        return;
    }
    // Whatever part reached the file goes again, and the cut is made durable: a power cut must not
    // bring back the part of a day that was written. The device is closed first: a buffered rest
    // would land after the cut.
    device.reset();
    fail(kk::text(cutBack(path, oldSize) ? kk::msg::FileAppendFailed : kk::msg::FileAppendFailedNotCutBack)
             .arg(path, failure));
}

} // namespace kk
