#pragma once

#include "CommandLine.h"
#include "money/Prizes.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace kk::cli {

/// What a command gets to work with: its parsed options and the two output streams.
struct CommandContext {
    const Options& options;
    QTextStream& out;
    QTextStream& err;
    bool json = false; ///< "--json": print one JSON document instead of plain text
};

/// One command of the program. Every command also accepts "--json" and "--help"; adding a command
/// means writing its function and adding a row to commands().
struct Command {
    QString name;
    QString summary;
    std::vector<OptionInfo> options;
    void (*run)(const CommandContext& context);
    /// When not empty: the option a first argument that is no option fills ("stats frequency" is
    /// "stats --kind frequency").
    QString positional{};
};

/// Prints `value` (an object or an array) as one line of compact JSON: the output of every command
/// run with "--json".
void printJson(const CommandContext& context, const QJsonValue& value);

/// The warning every command that reads the draw database gives, once, when the scan stepped over
/// damaged records.
void warnAboutDamagedRecords(const CommandContext& context, int skipped);

/// Whether the command line `arguments` (without the program name) runs a command that paints
/// (print --pdf, ledger --pdf): it needs a QGuiApplication, which main() then creates on the offscreen platform.
bool needsGuiApplication(const QStringList& arguments);
/// "--settings FILE" of the commands that figure with the prize table and prices.
OptionInfo prizeSettingsOption();
/// The prize table and prices of --settings, or of the window's settings.
PrizeTable prizeTableOption(const CommandContext& context);
/// The amount of `--option`: whole units with up to two decimals, at most `maximum`; a usage
/// error otherwise.
Cents readAmount(const CommandContext& context, const QString& option, Cents maximum);

/// Every command, in the order the usage lists them.
const std::vector<Command>& commands();

/// Runs the program with `arguments` (without the program name) and returns the exit status:
/// 0 success, 1 when the draw database or an output file cannot be used, 2 for bad arguments or
/// an unusable tips file. Results go to `out`, errors to `err` as one line.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace kk::cli
