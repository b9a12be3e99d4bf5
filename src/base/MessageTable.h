#pragma once

#include <QLocale>
#include <QStringList>

namespace kk {

/// Rows of the design's message table (rows 0..61, unused rows kept as empty lines). The program's
/// further texts follow from row 62 on (ProgramTexts.def).
inline constexpr int kDesignMessageRows = 62;

/// Row numbers of the message table that code addresses by name.
namespace msg {
enum ProgramText : int {
    LastDesignRow = kDesignMessageRows - 1,
#define KK_TEXT(name, german) name,
#include "base/ProgramTexts.def"
#undef KK_TEXT
    EndOfTable
};
inline constexpr int Quersumme = 43;
inline constexpr int Stoppen = 42;
// The database search ("Tipps in DB suchen").
inline constexpr int SearchHitOn = 5;     ///< "Ein Treffer am  " (rows 2 to 12)
inline constexpr int SearchHitGoOn = 6;   ///< " gefunden. Weiter?"
inline constexpr int SearchHitTitle = 7;  ///< "Ziehung gefunden"
inline constexpr int SearchThresholdTitle = 48;  ///< "Bei wievielen Zahlen Übereinstellung stoppen?"
inline constexpr int SearchThresholdPrompt = 49; ///< "Tipp-Test"
inline constexpr int SearchFoundOn = 50;         ///< "Ein Treffer gefunden am:"
inline constexpr int SearchGoOn = 51;            ///< "Weiter?"
inline constexpr int SearchFoundTitle = 52;      ///< "Ziehung gefunden"
} // namespace msg

/// Number of lines of the whole message table: the design rows and the program's texts.
inline constexpr int kMessageRows = msg::EndOfTable;

/// The German default lines of the message table, in row order. Leading and trailing blanks are
/// part of the texts; a language file may replace them later.
const QStringList& defaultMessageTable();

/// The message table in force for the whole program (German until a message file replaces it).
/// Safe to read from any thread.
QStringList currentMessageTable();
/// Replaces the table in force. Rows the given table lacks keep the texts they had, so a short
/// message file never blanks a text.
void setCurrentMessageTable(const QStringList& table);
/// Row `row` of the table in force; empty for a row outside the table.
QString text(int row);

/// How numbers inside the texts are written (thousands and decimal signs): the language in force,
/// German until another is chosen. Safe to read from any thread.
QLocale textLocale();
void setTextLocale(const QLocale& locale);

} // namespace kk
