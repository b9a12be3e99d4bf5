#pragma once

// The database search ("Tipps in DB suchen", SpeedButton4): walks the past draws of the statistics
// period and compares every row of the sheet with each of them, as the window shows it draw by
// draw, and stops where a row reaches the number of hits the user asked for and the user says so.
// One walk serves the window (which shows each visited draw and asks) and kronkugel-cli (which goes
// on as if every answer were yes).

#include "check/HitCheck.h"
#include "draws/DrawRecord.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace kk {

/// The threshold the search proposes: 7 while the bonus ball counts in the hit tests
/// (CheckBox31), else 5.
int proposedSearchThreshold(bool bonusCounts);

/// The threshold the user's answer to the input box gives: the answer as a whole number (the
/// program's one conversion, strToInt), or `proposed` when the box was cancelled. No value when
/// the answer is no whole number.
std::optional<int> searchThreshold(const std::optional<QString>& answer, int proposed);

/// The error the window reports for an answer that is no whole number.
QString searchThresholdError(const QString& answer);

/// What the search needs besides the draws and the rows.
struct SearchOptions {
    double start = 0;        ///< start of the statistics period (DateTimePicker2), inclusive
    double end = 0;          ///< end of the statistics period (DateTimePicker1), inclusive
    int threshold = 5;       ///< a row with this many hits (or more) asks
    bool bonusCounts = true; ///< CheckBox31: a bonus hit of row 1 counts as one more hit for asking
};

/// A place where the search asks whether to go on.
struct SearchFind {
    double date = 0;    ///< date of the visited draw
    int row = 0;        ///< 0-based sheet row
    int hits = 0;       ///< the main hits the row's hit label shows
    bool bonus = false; ///< the row's bonus ball is the drawn one
    bool operator==(const SearchFind&) const = default;
};

/// Follows the walk; the window shows each visited draw and asks, the command line only counts.
class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    /// A draw of the period is visited; its rows are compared next.
    virtual void drawVisited(const TZiehung& draw);
    /// Row `find.row` of the visited draw reached the threshold. `sheet` holds the hit labels as
    /// the search has written them so far (the rows after this one still show the draw before).
    /// False ends the whole search at once.
    virtual bool found(const SearchFind& find, const Sheet& sheet);
};

/// What the walk did.
struct SearchResult {
    int drawsSearched = 0;             ///< draws of the period visited (the one it stopped at too)
    std::vector<SearchFind> finds;     ///< every place it asked, in order (the last one too when it stopped)
    bool stopped = false;              ///< an answer ended it before the end of the draws
    std::optional<TZiehung> last;      ///< the last draw visited
    std::optional<HitResult> lastHits; ///< the last tip comparison, with row 1's bonus hit counted
};

/// The hit label the search writes: the hits, then " + KK" on rows 1 and 2 and " + Z" on rows 3 to
/// 12 when the bonus ball hit (`row` 0-based).
QString searchHitLabel(int row, int hits, bool bonus);

/// Walks `draws` in the order given (file order) and visits each one dated within the period.
/// For each visited draw it compares rows 1 to 12 of `sheet` with it (Zettelcheck, the program's one
/// hit rule; a row whose first box is empty has no hits), writes each row's hit label and its
/// colour (red from three hits or with a bonus hit) into `sheet`, and where a row reaches the
/// threshold (row 1's bonus hit counting as one more hit with `bonusCounts`) it asks `observer`.
/// Only hit labels and their colours change; the boxes are only read, once, at the start.
SearchResult searchDraws(std::span<const TZiehung> draws, Sheet& sheet, const SearchOptions& options,
                         SearchObserver& observer);

/// The question the window asks at `find`: its text and its title. Row 1's question is built from
/// the message table (rows 50, 51 and 52), the others' are fixed texts. The date is written in
/// `locale`'s short date format.
struct SearchQuestion {
    QString text;
    QString title;
    bool operator==(const SearchQuestion&) const = default;
};
SearchQuestion searchQuestion(const SearchFind& find, const QLocale& locale, const QStringList& messages);

} // namespace kk
