#pragma once

#include "base/SheetLayout.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <variant>
#include <vector>

class QIODevice;

namespace kk {

/// Lines of a number list, one per main number.
inline constexpr int kListNumbers = kMainMax;
/// The largest weight the pool is rebuilt from. A list file is plain text a user may edit; a
/// weight of a billion would make the pool allocate gigabytes.
inline constexpr int kMaxWeight = 100000;
/// Bytes of a list file that are read. 69 weights of at most six digits take under 600 bytes;
/// whatever lies beyond this many counts as past the end of the file.
inline constexpr qsizetype kMaxListFileBytes = 64 * 1024;

/// The box of one number in the number dialog: ticked or not, and its weight as the text the
/// dialog keeps (a list file may bring any text; it is checked only when the pool is rebuilt).
struct NumberListEntry {
    bool checked = false;
    QString weight;
    bool operator==(const NumberListEntry&) const = default;
};

/// Entry n - 1 belongs to number n.
using NumberList = std::array<NumberListEntry, kListNumbers>;

/// An input/output error of a list file: it ends the action that met it.
class NumberListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The list as it is saved: a ticked number without a weight gets the weight "1".
NumberList withSavedWeights(NumberList list);

/// The text of a list file (".vlw"): 69 lines ending in CR LF; line n holds the weight of number
/// n when it is ticked (after withSavedWeights) and is empty otherwise.
QByteArray numberListFileBytes(const NumberList& list);

/// Reads a list file from `device`: line n (ended by CR LF or LF) ticks number n with the line's
/// text, byte for byte in Latin-1, as its weight when it is not empty; an empty line, and every
/// line past the end of the file, unticks the number with the weight "1". Reads no more than
/// kMaxListFileBytes. Throws NumberListError when the device reports a read error.
NumberList readNumberList(QIODevice& device);

/// readNumberList of the file at `path`. Throws NumberListError naming the file when it is
/// missing, is no regular file (a named pipe would block for ever) or cannot be read.
NumberList loadNumberList(const QString& path);

/// Writes numberListFileBytes(list) to `path`, atomically. Throws NumberListError naming the file.
void saveNumberList(const QString& path, const NumberList& list);

/// The dialog's view of a pool: number n is ticked when it has entries, and its weight is its
/// number of entries. `counts[n]` holds the entries of number n (n = 1..69; [0] is not used).
NumberList numberListFromCounts(const std::array<int, kListNumbers + 1>& counts);

/// A weight that is not a whole number from 0 to kMaxWeight (negative weights pass: they add no
/// entries).
struct WeightError {
    int number = 0; ///< the number whose weight it is, 1..69
    QString text;   ///< the weight as the dialog holds it
    bool operator==(const WeightError&) const = default;
};

/// Rebuilds the number pool from the dialog's boxes: for each ticked number n = 1..69 in order
/// with weight w (an empty text counts as 0), w + 1 entries of n, and 2 when w is 0; a negative
/// weight adds none. The first weight the program's integer conversion refuses, or one above
/// kMaxWeight, gives its WeightError instead.
std::variant<std::vector<std::uint8_t>, WeightError> poolFromWeights(const NumberList& list);

/// The message that reports `error` to the user; a long text is cut short.
QString weightErrorText(const WeightError& error);

} // namespace kk
