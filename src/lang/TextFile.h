#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kk {

/// The largest language, list or message file read; a larger one is refused as a whole.
inline constexpr qint64 kMaxTextFileBytes = 8 * 1024 * 1024;

/// The text of a file's bytes. A byte-order mark decides: UTF-16 in either byte order, or UTF-8.
/// Without one, bytes that are valid UTF-8 are read as UTF-8 and anything else as Windows-1252.
/// Nothing is refused: a cut-off UTF-16 unit reads as U+FFFD.
QString decodeText(const QByteArray& bytes);

/// The lines of a text: CR LF, LF and a lone CR each end a line; a break at the very end starts
/// no further line.
QStringList splitLines(const QString& text);

/// The lines of the text file at `path`, decoded by decodeText. Only a regular file of at most
/// kMaxTextFileBytes is read; otherwise, or when it cannot be read, returns false and sets `why`
/// (to follow the file's name in a message).
bool readTextLines(const QString& path, QStringList& lines, QString* why = nullptr);

} // namespace kk
