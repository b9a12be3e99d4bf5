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
    return m_offset >= m_block.size() && m_device->atEnd();
}

// Records are read ahead a block at a time: one read call per record made a scan of the file
// several times slower than the decoding itself.
void DrawReader::refill() {
    constexpr qint64 kBlockSize = 128 * static_cast<qint64>(kRecordSize);
    m_block.remove(0, m_offset);
    m_offset = 0;
    while (m_block.size() < static_cast<qsizetype>(kRecordSize) && !m_device->atEnd()) {
        const qsizetype kept = m_block.size();
        m_block.resize(kept + kBlockSize);
        const qint64 got = m_device->read(m_block.data() + kept, kBlockSize);
        if (got < 0) {
            const QString reason = m_device->errorString();
            m_block.clear();
            m_device->seek(m_device->size());
            fail(QStringLiteral("The draw database \"%1\" cannot be read: %2").arg(m_name, reason));
        }
        m_block.resize(kept + got);
        if (got == 0) {
            break;
        }
    }
}

TZiehung DrawReader::next() {
    if (m_block.size() - m_offset < static_cast<qsizetype>(kRecordSize)) {
        refill();
    }
    if (m_block.size() - m_offset < static_cast<qsizetype>(kRecordSize)) {
        // Drop whatever is left so a caller that goes on finds the end of the file.
        m_block.clear();
        m_offset = 0;
        m_device->readAll();
        fail(QStringLiteral("The draw database \"%1\" is damaged: it ends inside a record (its length is "
                            "not a multiple of 32 bytes).")
                 .arg(m_name));
    }
    const TZiehung record =
        decodeRecord(std::span<const char, kRecordSize>(m_block.constData() + m_offset, kRecordSize));
    m_offset += static_cast<qsizetype>(kRecordSize);
    return record;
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
