#include "check/HitCheck.h"

#include "base/BoxValue.h"

#include <algorithm>
#include <utility>

namespace kk {

TipNumbers tipNumbers(const std::array<QString, kBoxesPerRow>& texts) {
    TipNumbers tip;
    for (int i = 0; i <= kBonusBox; ++i) {
        const std::optional<int> value = strToInt(texts[static_cast<std::size_t>(i)]);
        if (!value) {
            tip.firstInvalid = i;
            break;
        }
        if (i < kBonusBox) {
            tip.main[static_cast<std::size_t>(i)] = *value;
        } else {
            tip.bonus = *value;
        }
    }
    return tip;
}

HitResult Zettelcheck(const TipNumbers& tip, const std::array<int, 8>& zahl) {
    HitResult result;
    // Every equal (field, position) pair counts, so a tip that repeats a drawn number scores once
    // per repetition. A box that is no number ends the comparison where the text comparison met
    // it: in the pass over the first drawn number, after the boxes before it.
    if (tip.firstInvalid < kBonusBox) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(tip.firstInvalid); ++i) {
            if (tip.main[i] == zahl[0]) {
                result.Treffer[i] = true;
                ++result.Gewinn;
            }
        }
        return result;
    }
    for (std::size_t p = 0; p < 5; ++p) {
        for (std::size_t i = 0; i < 5; ++i) {
            if (tip.main[i] == zahl[p]) {
                result.Treffer[i] = true;
                ++result.Gewinn;
            }
        }
    }
    result.Zusatz = tip.firstInvalid > kBonusBox && tip.bonus == zahl[6];
    return result;
}

HitResult Zettelcheck(const std::array<QString, kBoxesPerRow>& texts, const std::array<int, 8>& zahl) {
    return Zettelcheck(tipNumbers(texts), zahl);
}

namespace {

// Reads the five number boxes; no value when one of them is empty or not a number.
std::optional<std::array<int, 5>> rowNumbers(const SheetRow& row) {
    std::array<int, 5> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<int> value = strToInt(row.boxes[i]);
        if (!value) {
            return std::nullopt;
        }
        // Taken as a byte: the boxes only ever hold 1..69.
        numbers[i] = *value & 0xFF;
    }
    return numbers;
}

void showUnchecked(SheetRow& row) {
    row.hitLabel.clear();
    row.colours.fill(BoxColour::Window);
}

} // namespace

SheetCheckResult Komplettcheck(Sheet& sheet, const std::array<int, 8>& zahl, bool sortieren) {
    SheetCheckResult result;
    if (!sortieren) {
        return result;
    }
    for (SheetRow& row : sheet) {
        std::optional<std::array<int, 5>> numbers = rowNumbers(row);
        if (!numbers) {
            // The row's sum label keeps what it showed before.
            showUnchecked(row);
            continue;
        }
        std::array<int, 5>& n = *numbers;

        int sum = 0;
        for (int v : n) {
            sum += v;
        }
        row.sumLabel = QString::number(sum);

        std::sort(n.begin(), n.end());
        for (std::size_t i = 0; i < n.size(); ++i) {
            row.boxes[i] = QString::number(n[i]);
        }

        const HitResult hits = Zettelcheck(row.boxes, zahl);
        result.last = hits;
        for (std::size_t i = 0; i < 5; ++i) {
            row.colours[i] = hits.Treffer[i] ? BoxColour::Lime : BoxColour::Window;
        }
        row.hitLabel = QString::number(hits.Gewinn);

        const int bonusClass = (hits.Zusatz && hits.Super) ? 2 : (hits.Zusatz || hits.Super) ? 1 : 0;
        // A draw or tip that repeats numbers can score more than five hits; such rows are counted
        // with the highest class rather than written past the end of the table.
        const std::size_t hitClass = static_cast<std::size_t>(std::min(hits.Gewinn, 6));
        ++result.statistik[hitClass][static_cast<std::size_t>(bonusClass)];

        const bool good = hits.Gewinn > 2 || hits.Zusatz;
        row.hitColour = good ? LabelColour::Red : LabelColour::Black;
        if (good) {
            ++result.goodRows;
        }
        if (hits.Zusatz) {
            row.hitLabel += QStringLiteral(" + KK");
        }
        result.best = std::max(result.best, hits.Gewinn * 100 + (hits.Zusatz ? 1 : 0));
        row.colours[kBonusBox] = hits.Zusatz ? BoxColour::Red : BoxColour::Window;
    }
    return result;
}

} // namespace kk
