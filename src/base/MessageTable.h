#pragma once

#include <QStringList>

namespace kk {

/// Number of lines of the message table (rows 0..61, unused rows kept as empty lines).
inline constexpr int kMessageRows = 62;

/// Row numbers of the message table that code addresses by name.
namespace msg {
inline constexpr int Quersumme = 43;
inline constexpr int Stoppen = 42;
// The database search ("Tipps in DB suchen").
inline constexpr int SearchThresholdTitle = 48;  ///< "Bei wievielen Zahlen Übereinstellung stoppen?"
inline constexpr int SearchThresholdPrompt = 49; ///< "Tipp-Test"
inline constexpr int SearchFoundOn = 50;         ///< "Ein Treffer gefunden am:"
inline constexpr int SearchGoOn = 51;            ///< "Weiter?"
inline constexpr int SearchFoundTitle = 52;      ///< "Ziehung gefunden"
} // namespace msg

/// The German default lines of the message table, in row order. Leading and trailing blanks are
/// part of the texts; a language file may replace them later.
const QStringList& defaultMessageTable();

} // namespace kk
