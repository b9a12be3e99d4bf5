#include "base/DayNumber.h"

#include <cmath>

namespace kk {

namespace {
// Day 0 of the draw record's calendar.
const QDate kEpoch(1899, 12, 30);
// QDate's Julian day range is far wider, but day numbers beyond this are no draw dates and
// converting them would overflow the 64-bit arithmetic below.
constexpr double kLimit = 1e9;
} // namespace

double roundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
    return std::nearbyint(value);
}

// Every scan asks this of every record, so it is decided without building a date: QDate's day
// range is far wider than the limit.
bool isCalendarDay(double days) {
    return std::isfinite(days) && days > -kLimit && days < kLimit;
}

QDate dateFromDayNumber(double days) {
    if (!isCalendarDay(days)) {
        return {};
    }
    return kEpoch.addDays(dayKey(days));
}

qint64 dayKey(double days) {
    return static_cast<qint64>(std::floor(days));
}

bool sameDay(double a, double b) {
    return isCalendarDay(a) && isCalendarDay(b) && dayKey(a) == dayKey(b);
}

double dayNumberFromDate(const QDate& date) {
    if (!date.isValid()) {
        return 0;
    }
    return static_cast<double>(kEpoch.daysTo(date));
}

QDate drawDayAfter(const QDate& day) {
    QDate next = day.addDays(1);
    while (next.dayOfWeek() != Qt::Wednesday && next.dayOfWeek() != Qt::Saturday) {
        next = next.addDays(1);
    }
    return next;
}

QDate latestDrawDate(const QDate& today) {
    return drawDayAfter(today.addDays(-1));
}

QDate earliestPickerDate() {
    return {1997, 11, 5};
}

int daysToNextDrawDay(const QDate& day) {
    return day.dayOfWeek() == Qt::Wednesday ? 3 : 4;
}

QDate nextDrawDay(const QDate& day) {
    return day.addDays(daysToNextDrawDay(day));
}

} // namespace kk
