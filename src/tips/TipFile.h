#pragma once

#include "base/FileAccess.h"
#include "check/HitCheck.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <stdexcept>

namespace kk {

/// A tip file that cannot be read or written; the message names the file and the reason.
class TipFileError : public FileError {
public:
    using FileError::FileError;
};

/// The contents of a tip file for `sheet`: one line per row whose first main-number box is not
/// empty, in sheet order, each the seven box texts as they stand (five main numbers, bonus ball,
/// extra cell) separated by commas and ended by CR LF.
QByteArray tipFileText(const Sheet& sheet);

/// The seven box texts of the twelve rows a tip file fills, before the value check of the boxes.
using TipFileRows = std::array<std::array<QString, kBoxesPerRow>, kSheetRows>;

/// Splits a tip file: line k fills row k (lines after the twelfth are ignored, rows after the
/// last line stay empty). Each of the five main numbers and the bonus ball takes the text up to
/// the next comma (an empty text when none is left); the extra cell takes whatever remains, so
/// "3,9" gives "3" and the extra cell "9". Lines end in CR LF, LF or a lone CR (LineReader); the
/// bytes are Latin-1.
TipFileRows splitTipFile(const QByteArray& contents);

/// The sheet a tip file gives: the split rows with every text through the value check of its box
/// (a text that is no number in range leaves the box empty).
Sheet sheetFromTipFile(const QByteArray& contents);

/// A tip file is read up to this size; a real one holds fewer than 300 bytes, and a longer file
/// reads as if it ended there.
inline constexpr qint64 kTipFileReadLimit = 1 << 20;

/// Reads the tip file at `path` (at most kTipFileReadLimit bytes); anything but a regular file (a
/// named pipe, a folder) is refused without waiting. Throws TipFileError.
QByteArray readTipFile(const QString& path);

/// The name the save dialog offers for the sheet: the next draw day after `pickerDate` (the
/// database page's date) as "yyyymmdd.vlt": three days on from a Wednesday, four from any other
/// day.
QString offeredTipFileName(const QDate& pickerDate);

} // namespace kk
