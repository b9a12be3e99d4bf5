#include "draws/DrawCsv.h"

#include "base/DayNumber.h"
#include "draws/DrawEdit.h"
#include "draws/DrawFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>

namespace kk {

namespace {

constexpr int kFields = 8;
constexpr int kMainCount = 5;
constexpr int kMainMax = 69;
constexpr int kBonusMax = 26;
constexpr int kMultiplierMax = 255;
// Longer field texts are cut short in a reason; nothing in a valid line comes near this.
constexpr qsizetype kShownFieldLength = 24;

const QByteArray kHeader = QByteArrayLiteral("date,n1,n2,n3,n4,n5,bonus,multiplier");

[[noreturn]] void fail(const QString& text) {
    throw DrawFileError(text.toStdString());
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

// A field as a reason quotes it: cut short, control characters shown as '?', so a hostile file
// cannot write escape sequences into the terminal that shows the summary.
QString shown(QByteArrayView field) {
    const bool cut = field.size() > kShownFieldLength;
    QByteArray bytes = field.first(std::min(field.size(), kShownFieldLength)).toByteArray();
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    QString text = QString::fromUtf8(bytes);
    if (cut) {
        text += QStringLiteral("...");
    }
    return text;
}

// The value of a field of decimal digits; -1 when it is anything else. Values beyond a million
// saturate there: every range checked is far smaller.
int numberValue(QByteArrayView field) {
    if (field.isEmpty()) {
        return -1;
    }
    int value = 0;
    for (char c : field) {
        if (!isDigit(c)) {
            return -1;
        }
        value = std::min(value * 10 + (c - '0'), 1'000'000);
    }
    return value;
}

int digits(QByteArrayView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD" exactly; an invalid QDate otherwise.
QDate isoDate(QByteArrayView text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return {};
    }
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[i])) {
            return {};
        }
    }
    return QDate(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
}

bool looksLikeIsoDate(QByteArrayView text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || isDigit(c); });
}

struct LineResult {
    TZiehung draw;
    QString reason; // empty when the line holds a draw
};

// A number field: its value, or a reason naming what is wrong with it.
struct NumberField {
    int value = 0;
    QString reason;
};

NumberField numberField(QByteArrayView field, const QString& name, int lowest, int highest) {
    const int value = numberValue(field);
    if (field.isEmpty()) {
        return {0, QStringLiteral("%1 is empty").arg(name)};
    }
    if (value < 0) {
        return {0, QStringLiteral("%1 \"%2\" is not a whole number").arg(name, shown(field))};
    }
    if (value < lowest || value > highest) {
        return {0,
                QStringLiteral("%1 %2 is outside %3..%4").arg(name, shown(field)).arg(lowest).arg(highest)};
    }
    return {value, {}};
}

LineResult parseLine(QByteArrayView line) {
    LineResult result;
    std::array<QByteArrayView, kFields> fields;
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            if (count < kFields) {
                fields[static_cast<std::size_t>(count)] = trimmed(line.sliced(start, i - start));
            }
            ++count;
            start = i + 1;
        }
    }
    if (count != kFields) {
        result.reason = QStringLiteral("%1 field%2, expected %3")
                            .arg(count)
                            .arg(count == 1 ? QString() : QStringLiteral("s"))
                            .arg(kFields);
        return result;
    }

    const QByteArrayView dateField = fields[0];
    const QDate date = isoDate(dateField);
    if (!date.isValid()) {
        result.reason = looksLikeIsoDate(dateField)
                            ? QStringLiteral("date %1 is not a date").arg(shown(dateField))
                            : QStringLiteral("date \"%1\" is not written YYYY-MM-DD").arg(shown(dateField));
        return result;
    }
    result.draw.Datum = dayNumberFromDate(date);

    std::array<int, kMainCount> mains{};
    for (std::size_t i = 0; i < mains.size(); ++i) {
        const QByteArrayView field = fields[i + 1];
        // An empty or non-numeric field is named by its column; a number by its value.
        const NumberField number = numberValue(field) < 0
                                       ? numberField(field, QStringLiteral("n%1").arg(i + 1), 1, kMainMax)
                                       : numberField(field, QStringLiteral("main number"), 1, kMainMax);
        if (!number.reason.isEmpty()) {
            result.reason = number.reason;
            return result;
        }
        if (std::find(mains.begin(), mains.begin() + static_cast<std::ptrdiff_t>(i), number.value) !=
            mains.begin() + static_cast<std::ptrdiff_t>(i)) {
            result.reason = QStringLiteral("main number %1 is repeated").arg(number.value);
            return result;
        }
        mains[i] = number.value;
    }
    const NumberField bonus = numberField(fields[6], QStringLiteral("bonus"), 1, kBonusMax);
    if (!bonus.reason.isEmpty()) {
        result.reason = bonus.reason;
        return result;
    }
    const NumberField multiplier = numberField(fields[7], QStringLiteral("multiplier"), 0, kMultiplierMax);
    if (!multiplier.reason.isEmpty()) {
        result.reason = multiplier.reason;
        return result;
    }

    std::sort(mains.begin(), mains.end());
    for (std::size_t i = 0; i < mains.size(); ++i) {
        result.draw.Zahlen[i] = static_cast<std::uint8_t>(mains[i]);
    }
    result.draw.Zahlen[6] = static_cast<std::uint8_t>(bonus.value);
    result.draw.Zahlen[7] = static_cast<std::uint8_t>(multiplier.value);
    return result;
}

// Lists a refused line while the list is short enough, counts it otherwise.
void refuse(std::vector<CsvRejection>& listed, int& unlisted, int line, const QString& reason) {
    if (listed.size() < static_cast<std::size_t>(kListedRejections)) {
        listed.push_back({line, reason});
    } else {
        ++unlisted;
    }
}

} // namespace

QByteArray readDrawCsvFile(const QString& csvPath) {
    const QFileInfo info(csvPath);
    if (!info.exists()) {
        fail(QStringLiteral("The CSV file \"%1\" does not exist.").arg(csvPath));
    }
    // A named pipe would block for ever, a device would never end.
    if (!info.isFile()) {
        fail(QStringLiteral("The CSV file \"%1\" is not a regular file.").arg(csvPath));
    }
    if (info.size() > kMaxCsvFileSize) {
        fail(QStringLiteral("The CSV file \"%1\" is larger than 64 MiB.").arg(csvPath));
    }
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("The CSV file \"%1\" cannot be opened: %2").arg(csvPath, file.errorString()));
    }
    // The file may grow after the size was looked at: never read past the limit.
    QByteArray bytes = file.read(kMaxCsvFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        fail(QStringLiteral("The CSV file \"%1\" cannot be read: %2").arg(csvPath, file.errorString()));
    }
    if (bytes.size() > kMaxCsvFileSize) {
        fail(QStringLiteral("The CSV file \"%1\" is larger than 64 MiB.").arg(csvPath));
    }
    return bytes;
}

CsvDraws parseDrawCsv(QByteArrayView text) {
    CsvDraws result;
    // A byte order mark, as spreadsheet programs write it, is no part of the first line.
    if (text.startsWith(QByteArrayView("\xEF\xBB\xBF"))) {
        text = text.sliced(3);
    }
    bool seenContent = false;
    int lineNumber = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        ++lineNumber;
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        const QByteArrayView raw = text.sliced(start, end - start);
        start = end + 1;

        if (raw.size() > kMaxCsvLineLength) {
            seenContent = true;
            refuse(result.rejected, result.unlistedRejections, lineNumber,
                   QStringLiteral("line too long (%1 characters, at most %2)")
                       .arg(raw.size())
                       .arg(kMaxCsvLineLength));
            continue;
        }
        const QByteArrayView line = trimmed(raw);
        if (line.isEmpty()) {
            continue;
        }
        if (!seenContent) {
            seenContent = true;
            if (!isDigit(line.front())) {
                continue; // the header line
            }
        }
        const LineResult parsed = parseLine(line);
        if (parsed.reason.isEmpty()) {
            result.draws.push_back({lineNumber, parsed.draw});
        } else {
            refuse(result.rejected, result.unlistedRejections, lineNumber, parsed.reason);
        }
    }
    return result;
}

QByteArray drawCsv(const std::vector<TZiehung>& draws) {
    QByteArray text = kHeader + '\n';
    text.reserve(text.size() + static_cast<qsizetype>(draws.size()) * 32);
    for (const TZiehung& draw : draws) {
        const QDate date = dateFromDayNumber(draw.Datum);
        if (!date.isValid()) {
            continue;
        }
        text += date.toString(Qt::ISODate).toLatin1();
        for (std::size_t i : {0, 1, 2, 3, 4, 6, 7}) {
            text += ',';
            text += QByteArray::number(draw.Zahlen[i]);
        }
        text += '\n';
    }
    return text;
}

void writeDrawCsv(const QString& csvPath, const std::vector<TZiehung>& draws) {
    const QByteArray text = drawCsv(draws);
    QSaveFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("The CSV file \"%1\" cannot be created: %2").arg(csvPath, file.errorString()));
    }
    if (file.write(text) != text.size() || !file.commit()) {
        fail(QStringLiteral("The CSV file \"%1\" cannot be written: %2").arg(csvPath, file.errorString()));
    }
}

ImportSummary importDrawCsv(const QString& dbPath, const QString& csvPath) {
    // Both files are read completely before anything is written.
    const CsvDraws csv = parseDrawCsv(readDrawCsvFile(csvPath));
    DrawList stored;
    if (QFileInfo::exists(dbPath)) {
        stored = readAllDraws(dbPath);
    }
    std::vector<TZiehung> records = std::move(stored.draws);

    ImportSummary summary;
    summary.rejected = csv.rejected;
    summary.unlistedRejections = csv.unlistedRejections;
    QHash<double, int> firstLineOfDate;
    for (const CsvDraw& line : csv.draws) {
        const TZiehung& draw = line.draw;
        if (const auto earlier = firstLineOfDate.constFind(draw.Datum); earlier != firstLineOfDate.cend()) {
            refuse(summary.rejected, summary.unlistedRejections, line.line,
                   QStringLiteral("date %1 already given on line %2")
                       .arg(dateFromDayNumber(draw.Datum).toString(Qt::ISODate))
                       .arg(*earlier));
            continue;
        }
        firstLineOfDate.insert(draw.Datum, line.line);

        const auto sameDay = [&draw](const TZiehung& r) {
            return r.Datum == draw.Datum;
        };
        const auto count = std::count_if(records.begin(), records.end(), sameDay);
        if (count == 1 && std::find_if(records.begin(), records.end(), sameDay)->Zahlen == draw.Zahlen) {
            // The stored record stays as it is, reserved bytes and all.
            ++summary.unchanged;
            continue;
        }
        ++(count == 0 ? summary.imported : summary.replaced);
        mergeDraw(records, draw);
    }
    std::sort(summary.rejected.begin(), summary.rejected.end(),
              [](const CsvRejection& a, const CsvRejection& b) { return a.line < b.line; });

    if (summary.imported > 0 || summary.replaced > 0) {
        writeAllDraws(dbPath, records);
        summary.skippedRecords = stored.skippedRecords;
    }
    return summary;
}

int exportDrawCsv(const QString& dbPath, const QString& csvPath) {
    const DrawList list = readAllDraws(dbPath);
    writeDrawCsv(csvPath, list.draws);
    return static_cast<int>(list.draws.size());
}

QString importSummaryText(const ImportSummary& summary) {
    QStringList lines{QStringLiteral("%1 imported, %2 replaced, %3 unchanged, %4 refused")
                          .arg(summary.imported)
                          .arg(summary.replaced)
                          .arg(summary.unchanged)
                          .arg(summary.refused())};
    if (summary.skippedRecords > 0) {
        lines.append(
            QStringLiteral("%1 damaged record(s) of the database were left out").arg(summary.skippedRecords));
    }
    for (const CsvRejection& rejection : summary.rejected) {
        lines.append(QStringLiteral("line %1: %2").arg(rejection.line).arg(rejection.reason));
    }
    if (summary.unlistedRejections > 0) {
        lines.append(QStringLiteral("... and %1 more refused line(s)").arg(summary.unlistedRejections));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace kk
