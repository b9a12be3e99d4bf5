#pragma once

#include "check/HitCheck.h"
#include "draws/DrawNavigation.h"
#include "stats/Statistics.h"

#include <QString>

namespace kk {

/// Where the tip calculation stands. The generate button's caption ("Stoppen" while it runs) only
/// shows it; a stop request is seen by the calculation at its next candidate.
enum class CalculationRun { Idle, Running, StopRequested };

/// The shared state of the main window: the fields every part of the program reads and writes.
/// Dates are day numbers (days since 30 December 1899), as in the draw record.
///
/// The shown draw (`Zahl`, `Datum1`, `Position`, `aktDatum`, the draw line and the sum line) is the
/// ShownDraw this state is: the navigation and the database search write it here and nowhere
/// else, and the window's labels only display it. The search shows each draw it visits (date,
/// numbers and lines) but leaves `Position` and `aktDatum` alone, so the next step starts from the
/// draw chosen before it. Code that borrows `Zahl` as a work area (the group statistics, the
/// calculation) changes the numbers alone; the lines keep showing the draw that was chosen.
struct MainState : ShownDraw {
    QString Home;                  ///< program folder, ends in '/'
    QString ZahlenFile;            ///< draw database file name relative to Home
    double dfb = 0;                ///< end of the statistics period as last used
    int LaufMax = 0;               ///< maximum number of generation passes
    bool Berechnunglaeuft = false; ///< true while tip generation runs
    bool sortieren = false;        ///< the sheet check runs on leaving a box only while true
    HitResult hits;                ///< Gewinn, Treffer, Zusatz, Super of the last tip comparison
    Statistik statistik{};         ///< class count of the last sheet check
    QString SoundName;             ///< sound played for a good row
    int sprache = 0;               ///< selected language 1..9
    QString LosNr;                 ///< ticket number shown in the top bar
    QString Tippsberechnen;        ///< remembered caption of the generate button
    int Groesse = 0;               ///< window height at the last scaling
    /// The tip calculation from the start click until its end steps have run.
    CalculationRun calculation = CalculationRun::Idle;

    /// The chart page's current statistic: its bars (point 0 first), left axis and title as the
    /// last statistic left them. Later work reads the bars back by index.
    BarSeries Series2;
    bool Series2Active = true; ///< every statistic draws into Series2 ...
    bool Series1Active = true; ///< ... and switches Series1 off
    /// The bottom axis's title; a statistic that cannot build one (no draw in its period) keeps it.
    QString BottomAxisTitle;

    /// Full path of the draw database.
    QString drawFilePath() const { return Home + ZahlenFile; }
};

} // namespace kk
