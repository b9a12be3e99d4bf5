/*
 * Searches the draws between two dates for the rows of a tip file and prints what it found, as
 * JSON or as text. The tip file and the settings are read before the draw database, so errors in
 * the user's own files come first. searchDraws gets the draws, the sheet, the period and
 * threshold, and a default SearchObserver named for answering yes at every find. Afterwards the
 * per-row hit labels and colours are read from the sheet, which searchDraws receives as non-const.
 */
#include "SearchCommand.h"

#include "GenerateCommands.h"
#include "TipsFile.h"
#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "check/DrawSearch.h"
#include "draws/DrawFile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kk::cli {

namespace {

// Day numbers are doubles. They are turned into a QDate and written as YYYY-MM-DD.
QString isoDate(double datum) {
    return dateFromDayNumber(datum).toString(Qt::ISODate);
}

// Any colour other than Red is reported as "black".
QString colourName(LabelColour colour) {
    return colour == LabelColour::Red ? QStringLiteral("red") : QStringLiteral("black");
}

void searchCommand(const CommandContext& context) {
    const Options& options = context.options;
    const QDate from = parseDate(QStringLiteral("from"), options.value(QStringLiteral("from")));
    const QDate to = parseDate(QStringLiteral("to"), options.value(QStringLiteral("to")));
    // With no --threshold the value stays empty and is filled in later from
    // proposedSearchThreshold.
    std::optional<int> threshold;
    if (options.isSet(QStringLiteral("threshold"))) {
        threshold = strToInt(options.value(QStringLiteral("threshold")));
        if (!threshold) {
            usageError(QStringLiteral("'--threshold' needs a whole number, not \"%1\"")
                           .arg(options.value(QStringLiteral("threshold"))));
        }
    }
    // The user's own files first: a broken tips or settings file is reported before the database.
    Sheet sheet = readTipsFile(options.value(QStringLiteral("tips")));
    // The CheckBox31 setting decides both whether the bonus ball counts and which default
    // threshold applies.
    const bool bonusCounts = readOptions(context).CheckBox31;
    // Both ends of the period are passed as day numbers. An explicit --threshold overrides the
    // proposed one.
    const SearchOptions search{dayNumberFromDate(from), dayNumberFromDate(to),
                               threshold.value_or(proposedSearchThreshold(bonusCounts)), bonusCounts};

    // Damaged records are skipped by readAllDraws and reported as a warning; they do not end the
    // search.
    const DrawList list = readAllDraws(options.value(QStringLiteral("db")));
    warnAboutDamagedRecords(context, list.skippedRecords);
    SearchObserver yesToEverything;
    const SearchResult result = searchDraws(list.draws, sheet, search, yesToEverything);

    if (context.json) {
        QJsonArray found;
        // Rows are zero-based in SearchFind and printed one-based.
        for (const SearchFind& find : result.finds) {
            found.append(QJsonObject{{QStringLiteral("date"), isoDate(find.date)},
                                     {QStringLiteral("row"), find.row + 1},
                                     {QStringLiteral("hits"), find.hits},
                                     {QStringLiteral("bonus"), find.bonus}});
        }
        // These two arrays run in parallel, one entry per sheet row, in sheet order.
        QJsonArray labels;
        QJsonArray colours;
        for (const SheetRow& row : sheet) {
            labels.append(row.hitLabel);
            colours.append(colourName(row.hitColour));
        }
        printJson(context, QJsonObject{
                               {QStringLiteral("threshold"), search.threshold},
                               {QStringLiteral("draws"), result.drawsSearched},
                               {QStringLiteral("found"), found},
                               {QStringLiteral("hit_labels"), labels},
                               {QStringLiteral("hit_colours"), colours},
                               {QStringLiteral("date"), result.last ? QJsonValue(isoDate(result.last->Datum))
                                                                    : QJsonValue(QJsonValue::Null)},
                           });
        return;
    }
    context.out << "threshold: " << search.threshold << '\n'
                << "draws searched: " << result.drawsSearched << '\n';
    for (const SearchFind& find : result.finds) {
        // The row number is right-aligned in two columns.
        context.out << QStringLiteral("found: %1 row %2: %3 hits%4\n")
                           .arg(isoDate(find.date))
                           .arg(find.row + 1, 2)
                           .arg(find.hits)
                           .arg(find.bonus ? QStringLiteral(" and the bonus ball") : QString());
    }
    if (result.finds.empty()) {
        context.out << "found: nothing\n";
    }
    context.out << "last draw: " << (result.last ? isoDate(result.last->Datum) : QStringLiteral("none"))
                << '\n';
    // An empty hit label prints as "-", left-aligned in seven columns, so the colour names line
    // up.
    for (std::size_t r = 0; r < sheet.size(); ++r) {
        const SheetRow& row = sheet[r];
        context.out << QStringLiteral("row %1: %2 %3\n")
                           .arg(static_cast<int>(r) + 1, 2)
                           .arg(row.hitLabel.isEmpty() ? QStringLiteral("-") : row.hitLabel, -7)
                           .arg(colourName(row.hitColour));
    }
}

} // namespace

// Every option is required except --threshold and --settings.
Command searchCommandInfo() {
    return {
        QStringLiteral("search"),
        QStringLiteral("Search the draws of a period for the rows of a tip file, as \"Tipps in DB suchen\" "
                       "does when every answer is yes"),
        {{QStringLiteral("db"), QStringLiteral("FILE"), QStringLiteral("draw database to read"), true},
         {QStringLiteral("from"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("start of the period (the chart page's date), inclusive"), true},
         {QStringLiteral("to"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("end of the period (the database page's date), inclusive"), true},
         {QStringLiteral("tips"), QStringLiteral("FILE"), QStringLiteral("tip file: line k is row k"), true},
         {QStringLiteral("threshold"), QStringLiteral("K"),
          QStringLiteral("hits that make the window ask (7 with CheckBox31, else 5, without it)")},
         {QStringLiteral("settings"), QStringLiteral("FILE"),
          QStringLiteral("settings file with CheckBox31 (design defaults without it)")}},
        searchCommand};
}

} // namespace kk::cli
