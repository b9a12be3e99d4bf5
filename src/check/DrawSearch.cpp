#include "check/DrawSearch.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"

#include <array>

namespace kk {

int proposedSearchThreshold(bool bonusCounts) {
    return bonusCounts ? 7 : 5;
}

std::optional<int> searchThreshold(const std::optional<QString>& answer, int proposed) {
    if (!answer) {
        return proposed;
    }
    return strToInt(*answer);
}

QString searchThresholdError(const QString& answer) {
    return kk::text(kk::msg::NotAWholeNumber).arg(answer);
}

void SearchObserver::drawVisited(const TZiehung& /*draw*/) {}

bool SearchObserver::found(const SearchFind& /*find*/, const Sheet& /*sheet*/) {
    return true;
}

QString searchHitLabel(int row, int hits, bool bonus) {
    QString label = QString::number(hits);
    if (bonus) {
        label += row < 2 ? QStringLiteral(" + KK") : QStringLiteral(" + Z");
    }
    return label;
}

namespace {

// What the search last wrote beside a row. The label text is built only when someone looks at
// the sheet (a question, the end), not for every draw the walk passes.
struct RowMark {
    bool dirty = false; ///< written since the sheet last got it
    int hits = 0;
    bool bonus = false;
    LabelColour colour = LabelColour::Black;
};

void writeLabels(std::array<RowMark, kSheetRows>& marks, Sheet& sheet) {
    for (std::size_t r = 0; r < marks.size(); ++r) {
        RowMark& mark = marks[r];
        if (mark.dirty) {
            sheet[r].hitLabel = searchHitLabel(static_cast<int>(r), mark.hits, mark.bonus);
            sheet[r].hitColour = mark.colour;
            mark.dirty = false;
        }
    }
}

} // namespace

SearchResult searchDraws(std::span<const TZiehung> draws, Sheet& sheet, const SearchOptions& options,
                         SearchObserver& observer) {
    SearchResult result;
    // The rows are read once: the boxes do not change while the search runs.
    std::array<TipNumbers, kSheetRows> tips;
    for (std::size_t r = 0; r < tips.size(); ++r) {
        tips[r] = tipNumbers(sheet[r].boxes);
    }
    std::array<RowMark, kSheetRows> marks{};

    for (const TZiehung& draw : draws) {
        if (!(draw.Datum >= options.start && draw.Datum <= options.end)) {
            continue;
        }
        ++result.drawsSearched;
        result.last = draw;
        observer.drawVisited(draw);
        const std::array<int, 8> zahl = drawNumbers(draw);

        for (int r = 0; r < kSheetRows; ++r) {
            HitResult hits = Zettelcheck(tips[static_cast<std::size_t>(r)], zahl);
            RowMark& mark = marks[static_cast<std::size_t>(r)];
            // The label shows the main hits; row 1's bonus hit counts one more only for asking
            // (and for the colour, which a bonus hit makes red anyway).
            mark.hits = hits.Gewinn;
            mark.bonus = hits.Zusatz;
            if (r == 0 && options.bonusCounts && hits.Zusatz) {
                ++hits.Gewinn;
            }
            mark.colour = (hits.Gewinn > 2 || hits.Zusatz) ? LabelColour::Red : LabelColour::Black;
            mark.dirty = true;
            result.lastHits = hits;

            if (hits.Gewinn >= options.threshold) {
                const SearchFind find{draw.Datum, r, mark.hits, mark.bonus};
                result.finds.push_back(find);
                writeLabels(marks, sheet);
                if (!observer.found(find, sheet)) {
                    result.stopped = true;
                    return result;
                }
            }
        }
    }
    writeLabels(marks, sheet);
    return result;
}

SearchQuestion searchQuestion(const SearchFind& find, const QLocale& locale, const QStringList& messages) {
    const QString date = locale.toString(dateFromDayNumber(find.date), QLocale::ShortFormat);
    const auto message = [&messages](int row) {
        return messages.value(row);
    };
    if (find.row == 0) {
        return {message(msg::SearchFoundOn) + QStringLiteral("  ") + date + QStringLiteral(" . ") +
                    message(msg::SearchGoOn),
                message(msg::SearchFoundTitle)};
    }
    // Rows 2 to 12 ask in the other words of the table ("Ein Treffer am  " date " gefunden.
    // Weiter?"), so they follow a language file as row 1 does.
    return {message(msg::SearchHitOn) + date + message(msg::SearchHitGoOn), message(msg::SearchHitTitle)};
}

} // namespace kk
