#include "draws/DrawEdit.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawFile.h"

#include <QFileInfo>

#include <algorithm>

namespace kk {

void replaceDays(std::vector<TZiehung>& records, const std::vector<std::vector<TZiehung>>& days) {
    std::vector<double> dates;
    dates.reserve(days.size());
    std::size_t added = 0;
    for (const std::vector<TZiehung>& day : days) {
        dates.push_back(day.front().Datum);
        added += day.size();
    }
    std::vector<TZiehung> result;
    result.reserve(records.size() + added);
    std::size_t next = 0;
    for (const TZiehung& record : records) {
        // A damaged date compares false with everything, so it neither moves a set nor goes.
        while (next < days.size() && dates[next] < record.Datum) {
            result.insert(result.end(), days[next].begin(), days[next].end());
            ++next;
        }
        if (isCalendarDay(record.Datum) && std::binary_search(dates.begin(), dates.end(), record.Datum)) {
            continue;
        }
        result.push_back(record);
    }
    for (; next < days.size(); ++next) {
        result.insert(result.end(), days[next].begin(), days[next].end());
    }
    records = std::move(result);
}

void replaceDrawFile(const QString& path, const std::vector<TZiehung>& records, FileOps& ops) {
    try {
        writeFileAtomically(path, encodeRecords(records), ops);
    } catch (const FileError& error) {
        throw DrawFileError(QString::fromUtf8(error.what()));
    }
}

void replaceDrawFile(const QString& path, const std::vector<TZiehung>& records) {
    FileOps ops;
    replaceDrawFile(path, records, ops);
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

void storeEnteredDraw(const QString& path, const TZiehung& draw, FileOps& ops) {
    if (const QString defect = drawDefect(draw); !defect.isEmpty()) {
        throw DrawFileError(kk::text(kk::msg::DrawCannotBeStored).arg(defect));
    }
    const DatabaseLock lock(path);
    if (!QFileInfo::exists(path)) {
        replaceDrawFile(path, {draw}, ops);
        return;
    }
    std::vector<TZiehung> records = readAllRecords(path);
    const double day = draw.Datum;
    if (std::none_of(records.begin(), records.end(), [day](const TZiehung& r) { return r.Datum >= day; })) {
        try {
            appendToFile(path, encodeRecords({draw}), ops);
        } catch (const FileError& error) {
            throw DrawFileError(QString::fromUtf8(error.what()));
        }
        return;
    }
    replaceDays(records, {{draw}});
    replaceDrawFile(path, records, ops);
}

void storeEnteredDraw(const QString& path, const TZiehung& draw) {
    FileOps ops;
    storeEnteredDraw(path, draw, ops);
}

std::vector<TZiehung> drawsOn(const QString& path, double day) {
    std::vector<TZiehung> found;
    for (const TZiehung& record : readAllRecords(path)) {
        if (record.Datum == day) {
            found.push_back(record);
        }
    }
    return found;
}

std::vector<TZiehung> deleteDrawsOn(const QString& path, double day, FileOps& ops,
                                    const std::vector<TZiehung>* expected) {
    const DatabaseLock lock(path);
    std::vector<TZiehung> records = readAllRecords(path);
    std::vector<TZiehung> removed;
    std::erase_if(records, [day, &removed](const TZiehung& r) {
        if (r.Datum != day) {
            return false;
        }
        removed.push_back(r);
        return true;
    });
    if (expected && removed != *expected) {
        throw DrawFileError(kk::text(kk::msg::DrawsChangedNothingDeleted)
                                .arg(dateFromDayNumber(day).toString(QStringLiteral("dd.MM.yyyy")), path));
    }
    if (!removed.empty()) {
        replaceDrawFile(path, records, ops);
    }
    return removed;
}

std::vector<TZiehung> deleteDrawsOn(const QString& path, double day, const std::vector<TZiehung>* expected) {
    FileOps ops;
    return deleteDrawsOn(path, day, ops, expected);
}

} // namespace kk
