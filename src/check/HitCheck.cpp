#include "check/HitCheck.h"

#include "base/BoxValue.h"
#include "base/HitRule.h"
#include "base/MessageTable.h"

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
    const std::array<int, 5> drawn = {zahl[0], zahl[1], zahl[2], zahl[3], zahl[4]};
    if (tip.firstInvalid < kBonusBox) {
        // A box that is no number ends the comparison where the plain comparison, drawn number
        // by drawn number, meets it: in the pass over the first drawn number, after the boxes
        // before it. Those boxes have met only that number.
        const std::array<bool, 5> repeated = repeatedBoxes(tip.main);
        for (std::size_t i = 0; i < static_cast<std::size_t>(tip.firstInvalid); ++i) {
            if (!repeated[i] && tip.main[i] == zahl[0]) {
                result.Treffer[i] = true;
                ++result.Gewinn;
            }
        }
        return result;
    }
    result.Treffer = hitBoxes(tip.main, drawn);
    result.Gewinn = static_cast<int>(std::count(result.Treffer.begin(), result.Treffer.end(), true));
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
    row.sumLabel.clear();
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
        const std::array<bool, 5> repeated = repeatedBoxes(n);
        for (std::size_t i = 0; i < 5; ++i) {
            row.colours[i] = hits.Treffer[i] ? BoxColour::Lime
                             : repeated[i]   ? BoxColour::Repeated
                                             : BoxColour::Window;
        }
        row.hitLabel = QString::number(hits.Gewinn);

        const int bonusClass = (hits.Zusatz && hits.Super) ? 2 : (hits.Zusatz || hits.Super) ? 1 : 0;
        ++result.statistik[static_cast<std::size_t>(hits.Gewinn)][static_cast<std::size_t>(bonusClass)];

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

std::optional<int> repeatedNumber(const SheetRow& row) {
    std::array<int, 5> seen{};
    auto end = seen.begin();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const std::optional<int> value = strToInt(row.boxes[i]);
        if (!value) {
            continue;
        }
        if (std::find(seen.begin(), end, *value) != end) {
            return value;
        }
        *end++ = *value;
    }
    return std::nullopt;
}

std::optional<RepeatedNumber> firstRepeatedNumber(const Sheet& sheet) {
    for (std::size_t r = 0; r < sheet.size(); ++r) {
        if (const std::optional<int> number = repeatedNumber(sheet[r])) {
            return RepeatedNumber{static_cast<int>(r) + 1, *number};
        }
    }
    return std::nullopt;
}

QString repeatedNumberText(const RepeatedNumber& repeated) {
    return kk::text(kk::msg::TipNumberRepeated).arg(repeated.row).arg(repeated.number);
}

QString repeatedBoxHint() {
    return kk::text(kk::msg::NumberRepeatedHint);
}

} // namespace kk
