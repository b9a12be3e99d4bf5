#pragma once

#include "check/HitCheck.h"

#include <QString>

#include <array>

namespace kk {

/// The shared state of the main window: the fields every part of the program reads and writes.
/// Dates are day numbers (days since 30 December 1899), as in the draw record.
struct MainState {
    QString Home;                  ///< program folder, ends in '/'
    QString ZahlenFile;            ///< draw database file name relative to Home
    std::array<int, 8> Zahl{};     ///< the shown draw: [0..4] main numbers, [5] sixth slot, [6] KK, [7] KF
    double Datum1 = 0;             ///< date of the shown draw
    int Position = 0;              ///< 0-based record index of the shown draw
    double aktDatum = 0;           ///< working date (statistics start, go-to-date target)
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

    /// Full path of the draw database.
    QString drawFilePath() const { return Home + ZahlenFile; }
};

} // namespace kk
