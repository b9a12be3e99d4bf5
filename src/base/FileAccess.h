#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>
#include <stdexcept>

class QFile;
class QIODevice;

namespace kk {

/// A file that cannot be read or written; the message names the file and the cause.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Opens `file` (its name set) for reading, only when it is a regular file. The open itself never
/// blocks: a named pipe would wait for a writer for ever, a device would never end, a folder is no
/// file. Returns an empty text on success, else why it failed ("does not exist", "is not a regular
/// file", "cannot be opened: ..."), to follow the file's name in a message.
QString openRegularFile(QFile& file);

/// Whether `a` and `b` name one and the same existing file (the same device and inode), whatever
/// the spelling: through a link, a hard link, "./" or "..".
bool isSameFile(const QString& a, const QString& b);

/// Reads at most `limit` bytes of the regular file at `path` (opened by openRegularFile). Throws
/// FileError with `failureText` filled in: %1 the path, %2 the reason, e.g. "The CSV file \"%1\"
/// cannot be read: %2".
QByteArray readRegularFile(const QString& path, qint64 limit, const QString& failureText);

/// What an atomic rewrite does to the file system. Tests replace it to make the device, the sync or
/// the rename fail.
class FileOps {
public:
    virtual ~FileOps() = default;
    /// A device opened for writing on a new file it creates at `path`; whatever already stands
    /// there (a file, a link, a pipe) makes it fail. When it cannot be opened: null, or a device
    /// that is not open and whose errorString() names the cause.
    virtual std::unique_ptr<QIODevice> create(const QString& path);
    /// A device opened for appending to the existing file at `path`; null or not open on failure.
    virtual std::unique_ptr<QIODevice> append(const QString& path);
    /// Makes the written device's data durable (flush and sync); false on failure.
    virtual bool sync(QIODevice& device);
    /// Renames `from` over `to` in one step (and syncs the folder); false on failure.
    virtual bool renameOver(const QString& from, const QString& to);
};

/// The file a write to `path` reaches: `path` itself, or, for a symbolic link, the file at the end
/// of its chain of links, whether it exists yet or not. A rewrite goes there, so the link stays a
/// link; `path` itself when the chain does not end.
QString writeTarget(const QString& path);

/// Replaces the file at `path` by `contents` in one step, the one way a file is ever rewritten: a
/// temporary file of a fresh name beside the file (writeTarget: through a symbolic link, beside
/// the file it leads to), created anew so that no other writer's file is ever written into, is
/// written completely, synced, given the old file's permissions and renamed over it. A reader sees
/// the old file or the new one, never a mix; a failure at any point leaves the old file byte for
/// byte as it was and removes the temporary file. What is no regular file and no folder (a named
/// pipe, a terminal, /dev/stdout) cannot be replaced and is written directly instead; a named pipe
/// nobody reads is refused at once. Throws FileError naming the file, the temporary file and the
/// cause.
void writeFileAtomically(const QString& path, const QByteArray& contents, FileOps& ops);
void writeFileAtomically(const QString& path, const QByteArray& contents);

/// Appends `bytes` to the existing file at `path` and makes them durable; a failed append cuts the
/// file back to its old length, so it never ends inside what was appended. Throws FileError.
void appendToFile(const QString& path, const QByteArray& bytes, FileOps& ops);

/// Why no file can be written in `folder`, which is made first when it is missing (with the
/// folders above it): the system's cause, or an empty text when a file could be made and removed
/// there. A real attempt, not a look at the permission bits, which tell root nothing.
QString folderWriteProblem(const QString& folder);

/// Where a damaged file `target` goes aside: NAME.damaged-YYYYMMDD of `today`, with -2, -3, ...
/// when that name is taken (by a file or a link). The one naming of every file put aside.
QString asideName(const QString& target, const QDate& today);

/// Why an operation on `device` failed: the device's own account, else the system's (`error` is
/// errno as the operation left it, 0 for none).
QString failureCause(const QIODevice* device, int error);

} // namespace kk
