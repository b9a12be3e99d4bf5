#include "draws/DrawFile.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DatabaseLock.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <utility>

namespace kk {

namespace {

QString displayName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

DrawReader::DrawReader(const QString& path)
    : m_file(std::make_unique<QFile>(path)), m_name(displayName(path)) {
    const QString failure = openRegularFile(*m_file);
    if (!failure.isEmpty()) {
        throw DrawFileError(kk::text(kk::msg::DatabaseOpenFailed).arg(path, failure));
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
            throw DrawFileError(kk::text(kk::msg::DatabaseCannotBeRead).arg(m_name, reason));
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
        throw DrawFileError(kk::text(kk::msg::DatabaseEndsInsideRecord).arg(m_name));
    }
    const TZiehung record =
        decodeRecord(std::span<const char, kRecordSize>(m_block.constData() + m_offset, kRecordSize));
    m_offset += static_cast<qsizetype>(kRecordSize);
    return record;
}

DrawScan::DrawScan(const QString& path) : m_reader(path) {}

DrawScan::DrawScan(QIODevice& device, const QString& name) : m_reader(device, name) {}

void DrawScan::lookAhead() {
    while (!m_ahead && !m_pending && !m_reader.atEnd()) {
        try {
            const TZiehung record = m_reader.next();
            if (isCalendarDay(record.Datum) && isDraw(record)) {
                m_ahead = record;
            } else {
                ++m_skipped;
            }
        } catch (const DrawFileError&) {
            m_pending = std::current_exception();
        }
    }
}

bool DrawScan::atEnd() {
    lookAhead();
    return !m_ahead && !m_pending;
}

TZiehung DrawScan::next() {
    lookAhead();
    if (m_pending) {
        std::rethrow_exception(std::exchange(m_pending, nullptr));
    }
    if (!m_ahead) {
        throw DrawFileError(kk::text(kk::msg::DatabaseNoFurtherDraw));
    }
    const TZiehung record = *m_ahead;
    m_ahead.reset();
    return record;
}

namespace {

bool isDamaged(const TZiehung& record) {
    return !isCalendarDay(record.Datum) || !isDraw(record);
}

} // namespace

DamagedRecords findDamagedRecords(const QString& path) {
    DrawReader reader(path);
    DamagedRecords damaged;
    for (int number = 1; !reader.atEnd(); ++number) {
        if (isDamaged(reader.next())) {
            ++damaged.count;
            if (static_cast<int>(damaged.firstNumbers.size()) < kListedDamagedRecords) {
                damaged.firstNumbers.push_back(number);
            }
        }
    }
    return damaged;
}

QString damagedRecordsText(const QString& path, const DamagedRecords& damaged) {
    QStringList numbers;
    for (const int number : damaged.firstNumbers) {
        numbers << QString::number(number);
    }
    if (damaged.count > static_cast<int>(damaged.firstNumbers.size())) {
        numbers << QStringLiteral("…");
    }
    return kk::text(kk::msg::DatabaseHasDamagedRecords)
        .arg(QDir::toNativeSeparators(path))
        .arg(damaged.count)
        .arg(numbers.join(QStringLiteral(", ")));
}

QString putDatabaseAside(const QString& path, const QDate& today) {
    const DatabaseLock lock(path);
    const QString target = writeTarget(path);
    const QString aside = asideName(target, today);
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(aside).constData()) != 0) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        throw DrawFileError(kk::text(kk::msg::FileAppendFailed)
                                .arg(target, kk::text(kk::msg::FileCannotBeWrittenBecause).arg(cause)));
    }
    return aside;
}

DrawList readAllDraws(const QString& path) {
    DrawScan scan(path);
    DrawList list;
    while (!scan.atEnd()) {
        list.draws.push_back(scan.next());
    }
    list.skippedRecords = scan.skippedRecords();
    return list;
}

std::vector<TZiehung> readAllRecords(const QString& path) {
    DrawReader reader(path);
    std::vector<TZiehung> records;
    while (!reader.atEnd()) {
        records.push_back(reader.next());
    }
    return records;
}

QByteArray encodeRecords(const std::vector<TZiehung>& records) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(records.size() * kRecordSize));
    for (const TZiehung& record : records) {
        const RecordBytes encoded = encodeRecord(record);
        bytes.append(encoded.data(), static_cast<qsizetype>(encoded.size()));
    }
    return bytes;
}

void writeAllDraws(const QString& path, const std::vector<TZiehung>& records) {
    asDrawFileError([&] { writeFileAtomically(path, encodeRecords(records)); });
}

bool createEmptyDrawFile(const QString& path) {
    // Only ever a new file: the user may have copied a database to this very path while being
    // asked for one, and a replacing write would leave it empty.
    QFile file(writeTarget(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return true;
    }
    if (QFileInfo::exists(path)) {
        return false;
    }
    throw DrawFileError(kk::text(kk::msg::DatabaseCannotBeCreated).arg(path, file.errorString()));
}

} // namespace kk
