/*
 * Changes the draw database: hand entries, deletions and the day-by-day replacement that an import
 * also uses. Every writer here takes the DatabaseLock first, reads all records under it, changes
 * that list in memory and only then writes, so nothing can change the file between the read and
 * the write. replaceDays puts new sets of draws in date order, and storeDay either appends a new
 * latest day or rewrites the whole file atomically through replaceDrawFile.
 */
#include "draws/DrawEdit.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "base/Mutants.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawFile.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace kk {

// Precondition: each set in `days` is non-empty and the sets are sorted by date, since
// binary_search runs on their keys. Each set replaces every stored record of its day at that
// record's place. For example, stored days 1, 3, 5 and sets for days 3 and 4 give 1, the new 3, 4,
// 5.
void replaceDays(std::vector<TZiehung>& records, const std::vector<std::vector<TZiehung>>& days) {
    std::vector<qint64> keys;
    keys.reserve(days.size());
    std::size_t added = 0;
    for (const std::vector<TZiehung>& day : days) {
        keys.push_back(dayKey(day.front().Datum));
        added += day.size();
    }
    std::vector<TZiehung> result;
    result.reserve(records.size() + added);
    std::size_t next = 0;
    for (const TZiehung& record : records) {
        // A damaged date belongs to no day, so it never goes; it moves a set only as far as it
        // compares (NaN with nothing, an infinity with everything).
        const bool calendarDay = isCalendarDay(record.Datum);
        const qint64 key = calendarDay ? dayKey(record.Datum) : 0;
        // Sets whose day comes before this record go in first, so the result stays in date order.
        while (next < days.size() &&
               (calendarDay ? keys[next] < key : days[next].front().Datum < record.Datum)) {
            result.insert(result.end(), days[next].begin(), days[next].end());
            ++next;
        }
        // A stored record of a replaced day is dropped, because its set has already gone in ahead
        // of it.
        if (calendarDay && std::binary_search(keys.begin(), keys.end(), key)) {
            continue;
        }
        result.push_back(record);
    }
    // Sets later than every stored record go at the end.
    for (; next < days.size(); ++next) {
        result.insert(result.end(), days[next].begin(), days[next].end());
    }
    records = std::move(result);
}

void replaceDrawFile(const QString& path, const std::vector<TZiehung>& records, FileOps& ops) {
    asDrawFileError([&] { writeFileAtomically(path, encodeRecords(records), ops); });
}

void replaceDrawFile(const QString& path, const std::vector<TZiehung>& records) {
    FileOps ops;
    replaceDrawFile(path, records, ops);
}

// `records` is taken by value so the caller's list can be moved in and changed here.
void storeDay(const QString& path, std::vector<TZiehung> records, const std::vector<TZiehung>& day,
              FileOps& ops) {
    const double date = day.front().Datum;
    // A day later than every calendar-day record can be appended, and the file is not rewritten.
    const bool latest = std::none_of(records.begin(), records.end(), [date](const TZiehung& r) {
        return isCalendarDay(r.Datum) && dayKey(r.Datum) >= dayKey(date);
    });
    // With no file there is nothing to append to, so a missing database is created by the full
    // rewrite below.
    if (latest && QFileInfo::exists(path)) {
        asDrawFileError([&] { appendToFile(path, encodeRecords(day), ops); });
        return;
    }
    replaceDays(records, {day});
    replaceDrawFile(path, records, ops);
}

// The result is empty for a calendar date on or before the latest draw date of `today`; otherwise
// it is a reason. A day number that is no date is shown as the raw number.
QString drawDateDefect(double day, const QDate& today) {
    const QDate latest = latestDrawDate(today);
    const QDate date = dateFromDayNumber(day);
    if (date.isValid() && date <= latest) {
        return {};
    }
    return kk::text(kk::msg::DrawDateTooLate)
        .arg(date.isValid() ? date.toString(Qt::ISODate) : QString::number(day),
             latest.toString(Qt::ISODate));
}

namespace {

// Returns the record of `day` when one is stored; otherwise the last record, or an empty one dated
// `emptyDate` when there are none. enteredDraw copies every field it does not set from this
// record.
TZiehung baseRecordOf(const std::vector<TZiehung>& records, double day, double emptyDate) {
    TZiehung base;
    base.Datum = emptyDate;
    for (const TZiehung& record : records) {
        base = record;
        if (sameDay(record.Datum, day)) {
            break;
        }
    }
    return base;
}

// The records of the database at `path`, none when it is missing. The caller holds the lock.
std::vector<TZiehung> recordsIfAny(const QString& path) {
    return QFileInfo::exists(path) ? readAllRecords(path) : std::vector<TZiehung>{};
}

// The numbers are checked first, so the date is only reported once the numbers pass.
void refuseDefects(const TZiehung& draw, const QDate& today) {
    QString defect = drawDefect(draw);
    if (defect.isEmpty()) {
        defect = drawDateDefect(draw.Datum, today);
    }
    if (!defect.isEmpty()) {
        throw DrawFileError(kk::text(kk::msg::DrawCannotBeStored).arg(defect));
    }
}

// The set of draws a hand entry stores for its day: the entered draw alone, in place of whatever
// the day held.
std::vector<TZiehung> enteredDay(const std::vector<TZiehung>& records, const TZiehung& draw) {
    std::vector<TZiehung> day;
    if (planted(Mutant::EntryKeepsOldDraws)) {
        std::copy_if(records.begin(), records.end(), std::back_inserter(day),
                     [&draw](const TZiehung& r) { return sameDay(r.Datum, draw.Datum); });
    }
    day.push_back(draw);
    return day;
}

} // namespace

TZiehung entryBaseRecord(const QString& path, double day, double emptyDate) {
    return baseRecordOf(readAllRecords(path), day, emptyDate);
}

// Values out of byte range are clamped: 300 becomes 255 and -1 becomes 0. The check that follows
// in refuseDefects therefore sees the clamped draw.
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

void storeEnteredDraw(const QString& path, const TZiehung& draw, const QDate& today, FileOps& ops) {
    refuseDefects(draw, today);
    const DatabaseLock lock(path);
    std::vector<TZiehung> records = recordsIfAny(path);
    const std::vector<TZiehung> day = enteredDay(records, draw);
    storeDay(path, std::move(records), day, ops);
}

void storeEnteredDraw(const QString& path, const TZiehung& draw, const QDate& today) {
    FileOps ops;
    storeEnteredDraw(path, draw, today, ops);
}

EntryOutcome enterDraw(const QString& path, const DrawEntry& entry, const QDate& today) {
    // Defects are refused before the lock is taken and the file is read, so a bad entry never
    // waits for another writer.
    refuseDefects(enteredDraw({}, entry.day, entry.mainNumbers, entry.bonus, entry.multiplier), today);
    const DatabaseLock lock(path);
    std::vector<TZiehung> records = recordsIfAny(path);
    EntryOutcome outcome;
    outcome.stored = enteredDraw(baseRecordOf(records, entry.day, 0), entry.day, entry.mainNumbers,
                                 entry.bonus, entry.multiplier);
    // `replaced` must be taken before storeDay, which may drop the day's old records.
    outcome.replaced = std::any_of(records.begin(), records.end(),
                                   [&entry](const TZiehung& r) { return sameDay(r.Datum, entry.day); });
    FileOps ops;
    const std::vector<TZiehung> day = enteredDay(records, outcome.stored);
    storeDay(path, std::move(records), day, ops);
    return outcome;
}

// This reads without the lock, so a writer may change the day before a deletion follows.
std::vector<TZiehung> drawsOn(const QString& path, double day) {
    std::vector<TZiehung> found;
    for (const TZiehung& record : readAllRecords(path)) {
        if (sameDay(record.Datum, day)) {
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
        if (!sameDay(r.Datum, day)) {
            return false;
        }
        removed.push_back(r);
        return true;
    });
    // With `expected` given, a day whose draws changed since they were shown is not deleted, and
    // the file is left untouched.
    if (expected && removed != *expected) {
        throw DrawFileError(kk::text(kk::msg::DrawsChangedNothingDeleted)
                                .arg(dateFromDayNumber(day).toString(QStringLiteral("dd.MM.yyyy")), path));
    }
    // Nothing removed means no rewrite at all.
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
