#pragma once

#include "base/SheetLayout.h"

#include <QString>

#include <array>
#include <optional>

namespace kk {

/// Result of one tip comparison (`Zettelcheck`).
struct HitResult {
    int Gewinn = 0;                ///< number of main-number hits
    std::array<bool, 5> Treffer{}; ///< [i]: tip field i hit a main number
    bool Zusatz = false;           ///< the tip's bonus ball equals the drawn bonus ball
    bool Super = false;            ///< second bonus flag; never set by this game
    bool operator==(const HitResult&) const = default;
};

/// Class count of a sheet check: [h][0] rows with h main hits and no bonus hit, [h][1] with one
/// of Zusatz/Super, [h][2] with both.
using Statistik = std::array<std::array<int, 3>, 7>;

/// One tip as numbers, converted once: the five main numbers, the bonus ball, and the index of
/// the first box (0..4 main, 5 bonus) whose text is no number, or kAllNumbers when every one is.
/// Loops that compare a row with many draws convert it once and run the numeric check.
struct TipNumbers {
    static constexpr int kAllNumbers = kBonusBox + 1;
    std::array<int, 5> main{};
    int bonus = 0;
    int firstInvalid = kAllNumbers;
};

/// Converts the texts of a tip's boxes (the extra cell is never read).
TipNumbers tipNumbers(const std::array<QString, kBoxesPerRow>& texts);

/// The numeric core of the tip comparison: the same result as Zettelcheck on the texts `tip`
/// was made from.
HitResult Zettelcheck(const TipNumbers& tip, const std::array<int, 8>& zahl);

/// Compares one tip with a draw. `texts` are the decimal texts of the five main numbers, the
/// bonus ball and the extra cell (never compared); `zahl` is the draw ([0..4] main, [6] bonus).
/// A hit is a tip number among the drawn main numbers, each counted once (base/HitRule.h): a box
/// repeating an earlier box's number never hits. A text that is not a number ends the comparison
/// at that point and keeps what was found before.
HitResult Zettelcheck(const std::array<QString, kBoxesPerRow>& texts, const std::array<int, 8>& zahl);

/// The look the sheet check gives a box or a hit label: a hit (lime), a bonus hit (red), a box
/// repeating a number of an earlier box of its row (the warning colour, hint "Zahl doppelt").
enum class BoxColour { Window, Lime, Red, Repeated };

/// The hint of a box the sheet check marked as a repeat.
QString repeatedBoxHint();
enum class LabelColour { Black, Red };

/// One row of the tip sheet as the sheet check sees it: the box texts and what it writes back.
struct SheetRow {
    std::array<QString, kBoxesPerRow> boxes;
    std::array<BoxColour, kBoxesPerRow> colours{};
    QString hitLabel;
    LabelColour hitColour = LabelColour::Black;
    QString sumLabel;
    bool operator==(const SheetRow&) const = default;
};

using Sheet = std::array<SheetRow, kSheetRows>;

/// What a sheet check found besides the rows it rewrote.
struct SheetCheckResult {
    int best = 0;                  ///< best row: hits x 100 + 1 for a bonus hit
    Statistik statistik{};         ///< class count of this check
    std::optional<HitResult> last; ///< the last tip comparison that ran, if any
    int goodRows = 0;              ///< rows with more than two hits or a bonus hit (each plays the sound)
};

/// The sheet check (`Komplettcheck`): sorts, sums, compares and colours every row against the
/// draw `zahl`; repeats of a number are marked. While `sortieren` is false it only returns a
/// cleared class count. A row with an empty or invalid number box is shown unchecked: empty hit
/// and sum labels (the sum of a part of a row is no row sum), window colours.
SheetCheckResult Komplettcheck(Sheet& sheet, const std::array<int, 8>& zahl, bool sortieren);

/// A row that holds one main number in more than one box (`row` 1-based). No such row is printed
/// or handed over: the ticket takes five different numbers.
struct RepeatedNumber {
    int row = 0;
    int number = 0;
    bool operator==(const RepeatedNumber&) const = default;
};

/// The first number that two main boxes of `row` hold; empty boxes and texts that are no number
/// repeat nothing.
std::optional<int> repeatedNumber(const SheetRow& row);

/// The first row of `sheet` with a number in two of its main boxes.
std::optional<RepeatedNumber> firstRepeatedNumber(const Sheet& sheet);

/// The user-facing message naming the row and the number.
QString repeatedNumberText(const RepeatedNumber& repeated);

} // namespace kk
