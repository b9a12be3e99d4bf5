#include "draws/DrawCsv.h"

#include "base/DayNumber.h"
#include "base/LineReader.h"
#include "base/MessageTable.h"
#include "base/Mutants.h"
#include "base/PrintableText.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawEdit.h"
#include "draws/DrawFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <set>

namespace kk {

namespace {

constexpr int kFields = 8;
constexpr int kMainCount = 5;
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

// A field as a reason quotes it: cut short, and through the one rule of outside text on a terminal
// (printableText), so a hostile file cannot write escape sequences into the terminal that shows
// the summary, nor turn its text around.
QString shown(QByteArrayView field) {
    const bool cut = field.size() > kShownFieldLength;
    QString text = printableText(QString::fromUtf8(field.first(std::min(field.size(), kShownFieldLength))));
    if (cut) {
        text += QStringLiteral("...");
    }
    return text;
}

// Values of number fields stop growing here: every range checked is far smaller.
constexpr int kSaturated = 1'000'000;

// The value of a field of decimal digits; -1 when it is anything else. Values beyond kSaturated
// saturate there.
int numberValue(QByteArrayView field) {
    if (field.isEmpty()) {
        return -1;
    }
    int value = 0;
    for (char c : field) {
        if (!isDigit(c)) {
            return -1;
        }
        value = std::min(value * 10 + (c - '0'), kSaturated);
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

// The date a line is for, when its first field reads as one, whatever else is wrong with it.
QDate lineDate(QByteArrayView line) {
    const qsizetype comma = line.indexOf(',');
    return isoDate(trimmed(comma < 0 ? line : line.first(comma)));
}

// A header names the fields: each of them, blanks and a leading quote aside, begins with a letter.
// A draw line begins with its date, so no draw line, a quoted one neither, looks like a header.
bool looksLikeHeader(QByteArrayView line) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ',') {
            continue;
        }
        QByteArrayView field = trimmed(line.sliced(start, i - start));
        start = i + 1;
        if (field.startsWith('"')) {
            field = field.sliced(1);
        }
        // Four bytes hold the first character of any UTF-8 text.
        const QString first = QString::fromUtf8(field.first(std::min<qsizetype>(field.size(), 4)));
        if (first.isEmpty() || !first.front().isLetter()) {
            return false;
        }
    }
    return true;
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

// The value of a field that must hold a whole number; whether the number fits is the rule of a
// valid draw (drawDefect), not the field's.
NumberField numberField(QByteArrayView field, const QString& name) {
    const int value = numberValue(field);
    if (field.isEmpty()) {
        return {0, kk::text(kk::msg::CsvFieldEmpty).arg(name)};
    }
    if (value < 0) {
        return {0, kk::text(kk::msg::CsvFieldNotWhole).arg(name, shown(field))};
    }
    if (value >= kSaturated) {
        return {0, kk::text(kk::msg::CsvFieldTooLarge).arg(name, shown(field))};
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
        result.reason =
            kk::text(count == 1 ? kk::msg::LineOneField : kk::msg::LineFieldCount).arg(count).arg(kFields);
        return result;
    }

    const QByteArrayView dateField = fields[0];
    const QDate date = isoDate(dateField);
    if (!date.isValid()) {
        result.reason = looksLikeIsoDate(dateField) ? kk::text(kk::msg::CsvDateInvalid).arg(shown(dateField))
                                                    : kk::text(kk::msg::CsvDateNotIso).arg(shown(dateField));
        return result;
    }
    result.draw.Datum = dayNumberFromDate(date);

    std::array<int, kMainCount> mains{};
    std::array<QString, kFields> names = {QString(),
                                          QStringLiteral("n1"),
                                          QStringLiteral("n2"),
                                          QStringLiteral("n3"),
                                          QStringLiteral("n4"),
                                          QStringLiteral("n5"),
                                          QStringLiteral("bonus"),
                                          QStringLiteral("multiplier")};
    std::array<int, kFields> values{};
    for (std::size_t i = 1; i < kFields; ++i) {
        const NumberField number = numberField(fields[i], names[i]);
        if (!number.reason.isEmpty()) {
            result.reason = number.reason;
            return result;
        }
        values[i] = number.value;
    }
    std::copy(values.begin() + 1, values.begin() + 1 + kMainCount, mains.begin());
    const int bonus = values[6];
    const int multiplier = values[7];
    if (const QString defect = drawDefect(mains, bonus, multiplier); !defect.isEmpty()) {
        result.reason = defect;
        return result;
    }

    std::sort(mains.begin(), mains.end());
    for (std::size_t i = 0; i < mains.size(); ++i) {
        result.draw.Zahlen[i] = static_cast<std::uint8_t>(mains[i]);
    }
    result.draw.Zahlen[6] = static_cast<std::uint8_t>(bonus);
    result.draw.Zahlen[7] = static_cast<std::uint8_t>(multiplier);
    return result;
}

// Lists a refused line while the list is short enough, counts it otherwise; its day, when its date
// reads as one, goes into `days` either way.
void refuse(std::vector<CsvRejection>& listed, int& unlisted, std::set<QDate>& days, int line,
            const QDate& day, const QString& reason) {
    if (day.isValid()) {
        days.insert(day);
    }
    if (listed.size() < static_cast<std::size_t>(kListedRejections)) {
        listed.push_back({line, reason, day});
    } else {
        ++unlisted;
    }
}

} // namespace

QByteArray readDrawCsvFile(const QString& csvPath) {
    // The file may grow while it is read: never read past the limit.
    const QByteArray bytes = asDrawFileError(
        [&] { return readRegularFile(csvPath, kMaxCsvFileSize + 1, kk::text(kk::msg::CsvCannotBeRead)); });
    if (bytes.size() > kMaxCsvFileSize) {
        fail(kk::text(kk::msg::CsvTooLarge).arg(csvPath));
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
    for (LineReader lines(text); !lines.atEnd();) {
        ++lineNumber;
        const QByteArrayView raw = lines.next();
        if (raw.size() > kMaxCsvLineLength) {
            seenContent = true;
            refuse(result.rejected, result.unlistedRejections, result.refusedDays, lineNumber, lineDate(raw),
                   kk::text(kk::msg::CsvLineTooLong).arg(raw.size()).arg(kMaxCsvLineLength));
            continue;
        }
        const QByteArrayView line = trimmed(raw);
        if (line.isEmpty()) {
            continue;
        }
        if (!seenContent) {
            seenContent = true;
            if (looksLikeHeader(line)) {
                continue;
            }
        }
        const LineResult parsed = parseLine(line);
        if (parsed.reason.isEmpty()) {
            result.draws.push_back({lineNumber, parsed.draw});
        } else {
            refuse(result.rejected, result.unlistedRejections, result.refusedDays, lineNumber, lineDate(line),
                   parsed.reason);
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
    asDrawFileError([&] { writeFileAtomically(csvPath, drawCsv(draws)); });
}

namespace {

std::vector<DrawKey> sortedKeys(const std::vector<TZiehung>& draws) {
    std::vector<DrawKey> keys;
    keys.reserve(draws.size());
    for (const TZiehung& draw : draws) {
        keys.push_back(drawKey(draw));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The lines of one date, in file order.
struct CsvDay {
    double datum = 0;
    std::vector<TZiehung> draws;
    std::vector<int> lines;
};

} // namespace

ImportSummary importDrawCsv(const QString& dbPath, const QString& csvPath, const QDate& today, FileOps& ops) {
    // The CSV file is read completely before the database is touched.
    const CsvDraws csv = parseDrawCsv(readDrawCsvFile(csvPath));

    ImportSummary summary;
    summary.rejected = csv.rejected;
    summary.unlistedRejections = csv.unlistedRejections;
    std::set<QDate> refusedDays = csv.refusedDays;
    // Every line of a date belongs to that day's set of draws (a day can have two); the same draw
    // twice on one day is a mistake of the file.
    std::vector<CsvDay> days;
    QHash<qint64, std::size_t> dayIndex;
    for (const CsvDraw& line : csv.draws) {
        const QDate date = dateFromDayNumber(line.draw.Datum);
        if (const QString defect = drawDateDefect(line.draw.Datum, today); !defect.isEmpty()) {
            refuse(summary.rejected, summary.unlistedRejections, refusedDays, line.line, date, defect);
            continue;
        }
        const qint64 key = dayKey(line.draw.Datum);
        const std::size_t index = dayIndex.value(key, days.size());
        if (index == days.size()) {
            dayIndex.insert(key, index);
            days.push_back({line.draw.Datum, {}, {}});
        }
        CsvDay& day = days[index];
        const DrawKey drawn = drawKey(line.draw);
        const auto same = std::find_if(day.draws.begin(), day.draws.end(),
                                       [&drawn](const TZiehung& d) { return drawKey(d) == drawn; });
        if (same != day.draws.end() && !planted(Mutant::SameDrawTwiceAllowed)) {
            refuse(summary.rejected, summary.unlistedRejections, refusedDays, line.line, date,
                   kk::text(kk::msg::CsvSameDrawTwice)
                       .arg(day.lines[static_cast<std::size_t>(same - day.draws.begin())]));
            continue;
        }
        day.draws.push_back(line.draw);
        day.lines.push_back(line.line);
    }
    std::sort(summary.rejected.begin(), summary.rejected.end(),
              [](const CsvRejection& a, const CsvRejection& b) { return a.line < b.line; });

    const DatabaseLock lock(dbPath);
    // Every record as stored, damaged ones too: what the import does not replace goes back to the
    // file byte for byte.
    std::vector<TZiehung> records;
    if (QFileInfo::exists(dbPath)) {
        records = readAllRecords(dbPath);
    }
    // The stored draws of each date, found in one pass: an import of the whole history must not
    // scan the database once per day.
    QHash<qint64, std::vector<TZiehung>> storedDays;
    for (const TZiehung& record : records) {
        if (isCalendarDay(record.Datum)) {
            storedDays[dayKey(record.Datum)].push_back(record);
        } else {
            ++summary.damagedRecords;
        }
    }
    // A day with a refused line stays as stored: the lines accepted are not the whole set of the
    // day the file meant, and its stored draws would go for them.
    for (const QDate& date : refusedDays) {
        const qint64 key = dayKey(dayNumberFromDate(date));
        if (storedDays.contains(key) || dayIndex.contains(key)) {
            summary.keptDays.push_back(date);
        }
    }
    std::vector<std::vector<TZiehung>> changedDays;
    for (const CsvDay& day : days) {
        if (refusedDays.contains(dateFromDayNumber(day.datum)) && !planted(Mutant::RefusedLineDropsDay)) {
            continue;
        }
        const auto found = storedDays.constFind(dayKey(day.datum));
        const bool stored = found != storedDays.cend();
        const int count = static_cast<int>(day.draws.size());
        if (stored && sortedKeys(*found) == sortedKeys(day.draws)) {
            // The stored draws stay as they are, reserved bytes and all.
            summary.unchanged += count;
            continue;
        }
        (stored ? summary.replaced : summary.imported) += count;
        changedDays.push_back(day.draws);
    }
    if (!changedDays.empty()) {
        std::sort(changedDays.begin(), changedDays.end(),
                  [](const auto& a, const auto& b) { return a.front().Datum < b.front().Datum; });
        replaceDays(records, changedDays);
        replaceDrawFile(dbPath, records, ops);
    }
    return summary;
}

ImportSummary importDrawCsv(const QString& dbPath, const QString& csvPath, const QDate& today) {
    FileOps ops;
    return importDrawCsv(dbPath, csvPath, today, ops);
}

int exportDrawCsv(const QString& dbPath, const QString& csvPath) {
    const DrawList list = readAllDraws(dbPath);
    writeDrawCsv(csvPath, list.draws);
    return static_cast<int>(list.draws.size());
}

QString importSummaryText(const ImportSummary& summary) {
    QStringList lines{kk::text(kk::msg::CsvImportSummary)
                          .arg(summary.imported)
                          .arg(summary.replaced)
                          .arg(summary.unchanged)
                          .arg(summary.refused())};
    if (summary.damagedRecords > 0) {
        lines.append(kk::text(kk::msg::CsvDamagedRecordsKept).arg(summary.damagedRecords));
    }
    if (!summary.keptDays.empty()) {
        QStringList dates;
        for (const QDate& date : summary.keptDays) {
            if (dates.size() == kListedRejections) {
                dates.append(QStringLiteral("..."));
                break;
            }
            dates.append(date.toString(Qt::ISODate));
        }
        lines.append(kk::text(kk::msg::CsvRefusedDaysKept)
                         .arg(static_cast<int>(summary.keptDays.size()))
                         .arg(dates.join(QStringLiteral(", "))));
    }
    for (const CsvRejection& rejection : summary.rejected) {
        lines.append(kk::text(kk::msg::CsvRefusedLine).arg(rejection.line).arg(rejection.reason));
    }
    if (summary.unlistedRejections > 0) {
        lines.append(kk::text(kk::msg::CsvMoreRefusedLines).arg(summary.unlistedRejections));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace kk
