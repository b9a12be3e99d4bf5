#pragma once

#include "check/HitCheck.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <array>
#include <variant>
#include <vector>

namespace kk {

/// A row of the sheet that cannot be printed: its first box is filled, but one of its five main
/// numbers or its bonus ball is not (`row` is 1-based).
struct IncompleteRow {
    int row = 0;
    bool operator==(const IncompleteRow&) const = default;
};

/// The user-facing message for a row that cannot be printed.
QString incompleteRowText(const IncompleteRow& incomplete);

/// One printed row: its place on the sheet (1-based) and its numbers, the five main numbers in the
/// order of the boxes, then the bonus ball.
struct PrintedRow {
    int row = 0;
    std::array<int, 6> numbers{};
    bool operator==(const PrintedRow&) const = default;
};

/// What a printout of the sheet shows, whatever it is printed on: the title (message table row 28,
/// as the language file gives it, blanks included), the day of the draw the tips are for and the
/// printed rows in sheet order.
struct TipList {
    QString title;
    QDate drawDay;
    std::vector<PrintedRow> rows;
    bool operator==(const TipList&) const = default;
};

/// The tip list of `sheet`, the one rule of what a printout holds: the draw day is the next draw
/// date after `drawDate`, the shown draw's date (three days on when `pickerDate` is a Wednesday,
/// four otherwise); every row whose first box is filled is printed. A printed row that is
/// incomplete (`row` 1-based) or repeats a number is refused: nothing is printed.
std::variant<TipList, IncompleteRow, RepeatedNumber> tipList(const Sheet& sheet, const QDate& drawDate,
                                                             const QDate& pickerDate, const QStringList& messages);

/// The printable list "Tipp.txt" of `list`: the header (the title, a blank and the draw day as
/// dd.MM.yyyy), a line of 46 tildes, an empty line, and one line per row: its prefix (" 1. ", row 3
/// " 3."), the title, ": ", the five main numbers and "Kronkugel: " with the bonus ball, each
/// number as "%2d". Lines end in CR LF.
QByteArray printListText(const TipList& list);

/// printListText of tipList(): the bytes of "Tipp.txt", or why the sheet cannot be printed.
std::variant<QByteArray, IncompleteRow, RepeatedNumber> printList(const Sheet& sheet, const QDate& drawDate,
                                                  const QDate& pickerDate, const QStringList& messages);

} // namespace kk
