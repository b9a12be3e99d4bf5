#include "FaultyFileOps.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

namespace kk::test {

namespace {

int errnoOf(WriteFault fault) {
    return fault == WriteFault::Open || fault == WriteFault::ShortWrite ? ENOSPC : EIO;
}

// A file whose write, when `strike` says so, takes half the bytes and fails with ENOSPC.
class ShortWritingFile : public QFile {
public:
    ShortWritingFile(const QString& path, std::function<bool()> strike)
        : QFile(path), m_strike(std::move(strike)) {}

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (!m_strike()) {
            return QFile::writeData(data, len);
        }
        // What reaches the file before the disk is full goes all the way to it.
        QFile::writeData(data, len / 2);
        QFile::flush();
        errno = ENOSPC;
        setErrorString(QString::fromLocal8Bit(std::strerror(ENOSPC)));
        return -1;
    }

private:
    std::function<bool()> m_strike;
};

} // namespace

QString FaultyFileOps::causeText(WriteFault fault) {
    return QString::fromLocal8Bit(std::strerror(errnoOf(fault)));
}

bool FaultyFileOps::strikes(WriteFault kind) {
    ++m_steps;
    if (kind != m_fault || m_struck || ++m_faultSteps != m_failAt) {
        return false;
    }
    m_struck = true;
    errno = errnoOf(kind);
    return true;
}

std::unique_ptr<QIODevice> FaultyFileOps::open(const QString& path, bool create) {
    if (strikes(WriteFault::Open)) {
        return nullptr;
    }
    auto file = std::make_unique<ShortWritingFile>(path, [this] { return strikes(WriteFault::ShortWrite); });
    file->open(QIODevice::WriteOnly | (create ? QIODevice::NewOnly : QIODevice::Append));
    return file;
}

std::unique_ptr<QIODevice> FaultyFileOps::create(const QString& path) {
    return open(path, true);
}

std::unique_ptr<QIODevice> FaultyFileOps::append(const QString& path) {
    return open(path, false);
}

bool FaultyFileOps::sync(QIODevice& device) {
    // A struck sync makes nothing durable, not even the device's buffer: a writer that went on as
    // if it had must not pass because the real sync ran anyway.
    if (strikes(WriteFault::Sync)) {
        return false;
    }
    return FileOps::sync(device);
}

bool FaultyFileOps::renameOver(const QString& from, const QString& to) {
    if (strikes(WriteFault::Rename)) {
        return false;
    }
    return FileOps::renameOver(from, to);
}

} // namespace kk::test
