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

/// The day number of a date (whole days since 30 December 1899); 0 for an invalid date.
double dayNumberFromDate(const QDate& date);

/// Days from `day` to the next draw day: three from a Wednesday (to Saturday), four from any other
/// day (a Saturday to Wednesday). The one rule of the update, tip file names and the printed list.
int daysToNextDrawDay(const QDate& day);

/// The next draw day after `day`: `day` plus daysToNextDrawDay(day).
QDate nextDrawDay(const QDate& day);

/// The earliest date the date pickers accept: 5 November 1997.
QDate earliestPickerDate();

} // namespace kk
