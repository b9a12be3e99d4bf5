#include "draws/DrawEdit.h"

#include "draws/DrawFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kk {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw DrawFileError(text.toStdString());
}

QString errnoText(int error) {
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("unknown error");
}

// Why an operation on a device failed: the device's own account, else the system's (`error` is
// errno as the operation left it, 0 for none).
QString causeOf(const QIODevice* device, int error) {
    const QString own = device ? device->errorString() : QString();
    if (!own.isEmpty() && own != QLatin1String("Unknown error")) {
        return own;
    }
    return errnoText(error);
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

QByteArray encodeAll(const std::vector<TZiehung>& records) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(records.size() * kRecordSize));
    for (const TZiehung& record : records) {
        const RecordBytes encoded = encodeRecord(record);
        bytes.append(encoded.data(), static_cast<qsizetype>(encoded.size()));
    }
    return bytes;
}

// Every record of the file as it is stored, damaged ones included.
std::vector<TZiehung> readRecords(const QString& path) {
    DrawReader reader(path);
    std::vector<TZiehung> records;
    while (!reader.atEnd()) {
        records.push_back(reader.next());
    }
    return records;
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
QString writeThrough(QIODevice& device, const QByteArray& bytes, RewriteFileOps& ops) {
    errno = 0;
    if (device.write(bytes) != bytes.size()) {
        return QStringLiteral("cannot be written: %1").arg(causeOf(&device, errno));
    }
    errno = 0;
    if (!ops.sync(device)) {
        return QStringLiteral("cannot be synced to disk: %1").arg(causeOf(&device, errno));
    }
    errno = 0;
    if (!closeDevice(device)) {
        return QStringLiteral("cannot be closed: %1").arg(causeOf(&device, errno));
    }
    return {};
}

void appendDraw(const QString& path, const TZiehung& draw, RewriteFileOps& ops) {
    const qint64 oldSize = QFileInfo(path).size();
    errno = 0;
    std::unique_ptr<QIODevice> device = ops.append(path);
    if (!device || !device->isOpen()) {
        fail(QStringLiteral("The draw database \"%1\" cannot be opened for writing: %2")
                 .arg(path, causeOf(device.get(), errno)));
    }
    QString failure = writeThrough(*device, encodeAll({draw}), ops);
    if (failure.isEmpty()) {
        return;
    }
    // Whatever part of the record reached the file goes again, so the database does not end
    // inside a record. The device is closed first: a buffered rest would land after the cut.
    device.reset();
    failure += QFile::resize(path, oldSize) ? QStringLiteral(". The database is unchanged.")
                                            : QStringLiteral("; it could not be cut back to its old length.");
    fail(QStringLiteral("The draw database \"%1\" %2").arg(path, failure));
}

} // namespace

int mergeDraw(std::vector<TZiehung>& records, const TZiehung& draw) {
    const double day = draw.Datum;
    const auto sameDay = [day](const TZiehung& r) {
        return r.Datum == day;
    };
    const auto replaced = static_cast<int>(std::count_if(records.begin(), records.end(), sameDay));
    std::erase_if(records, sameDay);
    const auto later =
        std::find_if(records.begin(), records.end(), [day](const TZiehung& r) { return r.Datum > day; });
    records.insert(later, draw);
    return replaced;
}

std::unique_ptr<QIODevice> RewriteFileOps::create(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    file->open(QIODevice::WriteOnly | QIODevice::Truncate);
    return file;
}

std::unique_ptr<QIODevice> RewriteFileOps::append(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    file->open(QIODevice::WriteOnly | QIODevice::Append);
    return file;
}

bool RewriteFileOps::sync(QIODevice& device) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (file == nullptr) {
        // Nothing below it to make durable.
        return true;
    }
    if (!file->flush()) {
        return false;
    }
    // errno tells the caller why, when it fails.
    return ::fsync(file->handle()) == 0;
}

bool RewriteFileOps::renameOver(const QString& from, const QString& to) {
    // rename(2) replaces `to` in one step: a reader sees the old file or the new one, never a mix.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        return false;
    }
    syncFolderOf(to);
    return true;
}

void replaceDrawFile(const QString& path, const QString& tempPath, const std::vector<TZiehung>& records,
                     RewriteFileOps& ops) {
    std::unique_ptr<QIODevice> device;
    QString failure;
    try {
        errno = 0;
        device = ops.create(tempPath);
        if (!device || !device->isOpen()) {
            failure = QStringLiteral("cannot be created: %1").arg(causeOf(device.get(), errno));
        } else {
            failure = writeThrough(*device, encodeAll(records), ops);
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
                failure = QStringLiteral("cannot take its name: %1").arg(errnoText(errno));
            }
        }
    } catch (...) {
        device.reset();
        QFile::remove(tempPath);
        throw;
    }
    if (!failure.isEmpty()) {
        device.reset();
        QFile::remove(tempPath);
        fail(QStringLiteral("The draw database \"%1\" cannot be rewritten: the temporary file \"%2\" %3. The "
                            "database is unchanged.")
                 .arg(path, tempPath, failure));
    }
}

void replaceDrawFile(const QString& path, const QString& tempPath, const std::vector<TZiehung>& records) {
    RewriteFileOps ops;
    replaceDrawFile(path, tempPath, records, ops);
}

TZiehung entryBaseRecord(const QString& path, double day, double emptyDate) {
    TZiehung base;
    base.Datum = emptyDate;
    DrawReader reader(path);
    while (!reader.atEnd()) {
        base = reader.next();
        if (base.Datum == day) {
            break;
        }
    }
    return base;
}

TZiehung enteredDraw(const TZiehung& base, double day, std::array<int, 5> mainNumbers, int bonus,
                     int multiplier) {
    const auto toByte = [](int value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    };
    std::sort(mainNumbers.begin(), mainNumbers.end());
    TZiehung draw = base;
    draw.Datum = day;
    for (std::size_t i = 0; i < mainNumbers.size(); ++i) {
        draw.Zahlen[i] = toByte(mainNumbers[i]);
    }
    draw.Zahlen[5] = 0;
    draw.Zahlen[6] = toByte(bonus);
    draw.Zahlen[7] = toByte(multiplier);
    return draw;
}

void storeEnteredDraw(const QString& path, const QString& tempPath, const TZiehung& draw,
                      RewriteFileOps& ops) {
    if (!QFileInfo::exists(path)) {
        replaceDrawFile(path, tempPath, {draw}, ops);
        return;
    }
    std::vector<TZiehung> records = readRecords(path);
    const double day = draw.Datum;
    if (std::none_of(records.begin(), records.end(), [day](const TZiehung& r) { return r.Datum >= day; })) {
        appendDraw(path, draw, ops);
        return;
    }
    mergeDraw(records, draw);
    replaceDrawFile(path, tempPath, records, ops);
}

void storeEnteredDraw(const QString& path, const QString& tempPath, const TZiehung& draw) {
    RewriteFileOps ops;
    storeEnteredDraw(path, tempPath, draw, ops);
}

int deleteDrawsOn(const QString& path, const QString& tempPath, double day, RewriteFileOps& ops) {
    std::vector<TZiehung> records = readRecords(path);
    const auto removed =
        static_cast<int>(std::erase_if(records, [day](const TZiehung& r) { return r.Datum == day; }));
    if (removed > 0) {
        replaceDrawFile(path, tempPath, records, ops);
    }
    return removed;
}

int deleteDrawsOn(const QString& path, const QString& tempPath, double day) {
    RewriteFileOps ops;
    return deleteDrawsOn(path, tempPath, day, ops);
}

} // namespace kk
