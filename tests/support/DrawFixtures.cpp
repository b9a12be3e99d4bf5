/*
 * Builds test draw data: day numbers and records from calendar dates, databases written through
 * the program's own writer, and reproducible junk bytes written raw to model damaged files.
 */
#include "DrawFixtures.h"

#include "base/DayNumber.h"
#include "draws/DrawFile.h"

#include <QFile>

#include <stdexcept>

namespace kk::test {

double day(int y, int m, int d) {
    return dayNumberFromDate(QDate(y, m, d));
}

TZiehung draw(const QDate& date, std::array<int, 5> main, int kk, int kf) {
    TZiehung record;
    record.Datum = dayNumberFromDate(date);
    for (std::size_t i = 0; i < main.size(); ++i) {
        // Each number is narrowed to a byte; index 5 is never set here.
        record.Zahlen[i] = static_cast<std::uint8_t>(main[i]);
    }
    record.Zahlen[6] = static_cast<std::uint8_t>(kk);
    record.Zahlen[7] = static_cast<std::uint8_t>(kf);
    return record;
}

void writeDatabase(const QString& path, const std::vector<TZiehung>& records) {
    writeAllDraws(path, records);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open or a short write throws, so a test never goes on with a partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file " + path.toStdString());
    }
}

QByteArray randomRecords(int count, std::uint32_t seed) {
    // The size is multiplied in qsizetype rather than int.
    QByteArray bytes(count * static_cast<qsizetype>(kRecordSize), '\0');
    std::uint32_t state = seed;
    for (char& byte : bytes) {
        state = state * 1103515245U + 12345U;
        // Each byte is the top byte of the next state, so one seed always gives the same bytes.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace kk::test
