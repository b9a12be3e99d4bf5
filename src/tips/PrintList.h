#pragma once

#include "check/HitCheck.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <variant>

namespace kk {

/// A row of the sheet that cannot be printed: its first box is filled, but one of its five main
/// numbers or its bonus ball is not (`row` is 1-based).
struct IncompleteRow {
    int row = 0;
    bool operator==(const IncompleteRow&) const = default;
};

/// The user-facing message for a row that cannot be printed.
QString incompleteRowText(const IncompleteRow& incomplete);

/// The printable list "Tipp.txt" of `sheet`: the header (message table row 28, a blank and the
/// next draw date after `drawDate`, the shown draw's date: three days on when `pickerDate` is a
/// Wednesday, four otherwise, as dd.MM.yyyy), a line of 46 tildes, an empty line, and one line per
/// row whose first box is filled: its prefix (" 1. ", row 3 " 3."), row 28, ": ", the five main
/// numbers and "Kronkugel: " with the bonus ball, each number as "%2d". Lines end in CR LF.
/// A printed row that is incomplete or repeats a number is refused: nothing is printed.
std::variant<QByteArray, IncompleteRow, RepeatedNumber> printList(const Sheet& sheet, const QDate& drawDate,
                                                  const QDate& pickerDate, const QStringList& messages);

} // namespace kk
