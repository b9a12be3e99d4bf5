#pragma once

#include <QDate>

namespace kk {

/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

/// The calendar date of a day number (days since 30 December 1899; the fraction is the time of
/// day and is dropped). Returns an invalid QDate for NaN, infinities and numbers outside QDate's
/// range, so odd records never crash a caller.
QDate dateFromDayNumber(double days);

/// True when `days` names a calendar date (what dateFromDayNumber can convert). Records dated
/// otherwise (NaN, infinities, absurdly far days) are damaged and every scan steps over them.
bool isCalendarDay(double days);

/// The day a record's date falls on, the one key by which the records of a day are found,
/// compared, replaced and deleted: a time of day a record may carry (36526.5) does not count.
/// Only for calendar days (isCalendarDay).
qint64 dayKey(double days);

/// True when `a` and `b` are calendar days and fall on the same day.
bool sameDay(double a, double b);

/// The day number of a date (whole days since 30 December 1899); 0 for an invalid date.
double dayNumberFromDate(const QDate& date);

/// Days from `day` to the next draw day: three from a Wednesday (to Saturday), four from any other
/// day (a Saturday to Wednesday). The one rule of the update, tip file names and the printed list.
int daysToNextDrawDay(const QDate& day);

/// The next draw day after `day`: `day` plus daysToNextDrawDay(day).
QDate nextDrawDay(const QDate& day);

/// The first draw day (a Wednesday or a Saturday) after `day`; for a draw day the same as
/// nextDrawDay. Where the update starts after the last stored draw: one entered by hand on another
/// day of the week must not make it step over the draw day that follows.
QDate drawDayAfter(const QDate& day);

/// The latest date a draw may carry when it is stored: the first draw day (a Wednesday or a
/// Saturday) on or after `today`. A later date can only be a typing mistake, and a stored draw
/// after it would be taken for the newest one.
QDate latestDrawDate(const QDate& today);

/// The earliest date the date pickers accept: 5 November 1997.
QDate earliestPickerDate();

} // namespace kk
