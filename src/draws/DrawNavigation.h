#pragma once

#include "draws/DrawRecord.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <array>

namespace kk {

/// How a draw line was built; each way has its own wording of separator and bonus part.
enum class DrawLineStyle {
    Step,      ///< previous or next
    GotoFirst, ///< go to date, target met by the first record
    GotoLater, ///< go to date, target met by a later record
    GotoEnd,   ///< go to date, end of file reached
    Update,    ///< one line per draw appended by the update (no bonus, no multiplier)
    Search,    ///< each draw the database search visits ("Tipps in DB suchen")
};

/// Thrown when a record's date cannot be shown (not a calendar date).
class DrawDateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// "DDD dd.mm.yy": the weekday abbreviation of `locale` (without a trailing point), day, month
/// and two-digit year. Throws DrawDateError for a day number that is no calendar date.
QString drawDateText(double datum, const QLocale& locale);

/// The draw line of a draw: its date, then the five main numbers, the bonus ball and the
/// multiplier in the wording of `style`. `zahl` is [0..4] main numbers, [6] KK, [7] KF.
QString drawLine(double datum, const std::array<int, 8>& zahl, DrawLineStyle style, const QLocale& locale);

/// The row-sum line of the top bar: `caption` (message table row "Quersumme"), ": ", and the
/// sum of the five main numbers.
QString sumLine(const std::array<int, 8>& zahl, const QString& caption);

/// The shown draw and the fields the navigation changes. The main window's state is one of these
/// (it owns the one shown draw); the labels of the window only display it.
struct ShownDraw {
    std::array<int, 8> Zahl{}; ///< [0..4] main numbers, [5] sixth slot, [6] KK, [7] KF
    double Datum1 = 0;         ///< date of the shown draw
    int Position = 0;          ///< 0-based index of the shown draw among the draws a scan sees
    double aktDatum = 0;       ///< working date: go to date's target, else the statistics start
    QString drawLine;          ///< the draw line (Label29, and Label35 in the top bar)
    QString sumLine;           ///< the row-sum line of the top bar (Label13)
    bool operator==(const ShownDraw&) const = default;
};

/// What the navigation needs besides the shown draw.
struct NavigationContext {
    QString path;       ///< the draw database
    QLocale locale;     ///< for weekday names
    QString sumCaption; ///< message table row "Quersumme"
};

/// Outcome of a navigation.
enum class NavigationOutcome {
    Shown,       ///< the scan ran; `shown` holds the chosen draw (or its old values for an empty file)
    FileMissing, ///< go to date found no database file; nothing changed
};

struct NavigationResult {
    NavigationOutcome outcome = NavigationOutcome::Shown;
    int skippedRecords = 0;   ///< damaged records the scan stepped over (their date is no calendar date)
    bool recordShown = false; ///< a draw of the file became the shown draw
};

/// One draw back (`step` = -1) or forward (`step` = +1). `statisticsStart` is the date of the
/// chart page's picker, which becomes `aktDatum`; an empty file shows the earliest picker date with
/// all numbers 0. Positions count the draws a scan sees, so damaged records are stepped over.
/// Throws DrawFileError; `shown` is unchanged then.
NavigationResult stepDraw(ShownDraw& shown, int step, double statisticsStart,
                          const NavigationContext& context);

/// Go to date: shows the first draw on or after `target` (rounded to a whole day), or the last
/// draw when none is. Throws DrawFileError; `shown` is unchanged then.
NavigationResult goToDate(ShownDraw& shown, double target, const NavigationContext& context);

} // namespace kk
