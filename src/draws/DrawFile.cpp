#include "draws/DrawFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kk {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw DrawFileError(text.toStdString());
}

QString displayName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

DrawReader::DrawReader(const QString& path)
    : m_file(std::make_unique<QFile>(path)), m_name(displayName(path)) {
    if (!m_file->exists()) {
        fail(QStringLiteral("The draw database \"%1\" does not exist.").arg(path));
    }
    if (!m_file->open(QIODevice::ReadOnly)) {
        fail(
            QStringLiteral("The draw database \"%1\" cannot be opened: %2").arg(path, m_file->errorString()));
    }
    m_device = m_file.get();
}

DrawReader::DrawReader(QIODevice& device, const QString& name) : m_device(&device), m_name(name) {}

DrawReader::~DrawReader() = default;

bool DrawReader::atEnd() const {
    return m_device->atEnd();
}

TZiehung DrawReader::next() {
    RecordBytes bytes{};
    const qint64 got = m_device->read(bytes.data(), static_cast<qint64>(bytes.size()));
    if (got < 0) {
        const QString reason = m_device->errorString();
        m_device->seek(m_device->size());
        fail(QStringLiteral("The draw database \"%1\" cannot be read: %2").arg(m_name, reason));
    }
    if (got != static_cast<qint64>(bytes.size())) {
        // Skip whatever is left so a caller that goes on finds the end of the file.
        m_device->readAll();
        fail(QStringLiteral("The draw database \"%1\" is damaged: it ends inside a record (its length is "
                            "not a multiple of 32 bytes).")
                 .arg(m_name));
    }
    return decodeRecord(bytes);
}

std::vector<TZiehung> readAllDraws(const QString& path) {
    DrawReader reader(path);
    std::vector<TZiehung> records;
    while (!reader.atEnd()) {
        records.push_back(reader.next());
    }
    return records;
}

void writeDraws(QIODevice& device, const std::vector<TZiehung>& records) {
    for (const TZiehung& record : records) {
        const RecordBytes bytes = encodeRecord(record);
        if (device.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
            fail(QStringLiteral("The draw database cannot be written: %1").arg(device.errorString()));
        }
    }
}

void writeAllDraws(const QString& path, const std::vector<TZiehung>& records) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("The draw database \"%1\" cannot be created: %2").arg(path, file.errorString()));
    }
    writeDraws(file, records);
    if (!file.commit()) {
        fail(QStringLiteral("The draw database \"%1\" cannot be saved: %2").arg(path, file.errorString()));
    }
}

void createEmptyDrawFile(const QString& path) {
    writeAllDraws(path, {});
}

} // namespace kk
