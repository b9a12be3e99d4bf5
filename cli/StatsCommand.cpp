/*
 * Prints one chart statistic as bars, a left axis and a title, either as JSON or as text.
 * statsCommand checks the kind against kKinds and then chooses a source. "tips" builds a
 * distribution from the boxes of a tip file and must not be given --db, --from or --to. Every
 * other kind needs --db, --from and --to and computes over the draws of that period. Both paths
 * give a BarSeries to printSeries.
 */
#include "StatsCommand.h"

#include "TipsFile.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "stats/Statistics.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kk::cli {

namespace {

// The kind is checked against this list before any dispatch, so drawStatistic only ever sees the
// draw kinds named here.
const QStringList kKinds = {
    QStringLiteral("frequency"), QStringLiteral("sums"),          QStringLiteral("pairs"),
    QStringLiteral("triples"),   QStringLiteral("quadruples"),    QStringLiteral("overdue"),
    QStringLiteral("bonus"),     QStringLiteral("bonus-overdue"), QStringLiteral("tips"),
};

// Series, like any value the switch does not return for, falls through to "series".
QString colourName(BarColour colour) {
    switch (colour) {
    case BarColour::Red:
        return QStringLiteral("red");
    case BarColour::Green:
        return QStringLiteral("green");
    case BarColour::Series:
        break;
    }
    return QStringLiteral("series");
}

// The first kBonusBox boxes of each of the kSheetRows rows are flattened row by row into index row
// * kBonusBox + box. For example, if kBonusBox were 5, row 2, box 3 would land at index 13. Boxes
// from kBonusBox onward are not copied.
BarSeries tipsStatistic(const CommandContext& context) {
    const Options& options = context.options;
    if (!options.isSet(QStringLiteral("tips"))) {
        usageError(QStringLiteral("missing option '--tips FILE'"));
    }
    const Sheet sheet = readTipsFile(options.value(QStringLiteral("tips")));
    MainBoxTexts boxes;
    for (int row = 0; row < kSheetRows; ++row) {
        for (int box = 0; box < kBonusBox; ++box) {
            boxes[static_cast<std::size_t>(row * kBonusBox + box)] =
                sheet[static_cast<std::size_t>(row)].boxes[static_cast<std::size_t>(box)];
        }
    }
    return tipDistribution(boxes, defaultMessageTable());
}

// --tips is refused here and each of --db, --from and --to is checked first. That way the message
// names the kind that needs the missing option.
BarSeries drawStatistic(const CommandContext& context, const QString& kind) {
    const Options& options = context.options;
    if (options.isSet(QStringLiteral("tips"))) {
        usageError(QStringLiteral("'--tips' belongs to the kind 'tips'"));
    }
    for (const char* name : {"db", "from", "to"}) {
        const QString option = QString::fromLatin1(name);
        if (!options.isSet(option)) {
            usageError(QStringLiteral("missing option '--%1' for the kind '%2'").arg(option, kind));
        }
    }
    const QDate from = parseDate(QStringLiteral("from"), options.value(QStringLiteral("from")));
    const QDate to = parseDate(QStringLiteral("to"), options.value(QStringLiteral("to")));
    const StatsPeriod period{dayNumberFromDate(from), dayNumberFromDate(to)};

    const DrawList list = readAllDraws(options.value(QStringLiteral("db")));
    warnAboutDamagedRecords(context, list.skippedRecords);
    // The span only views list.draws, which lives until the end of this function and so outlasts
    // every statistic call below.
    const std::span<const TZiehung> draws = list.draws;
    const QStringList& messages = defaultMessageTable();
    if (kind == QLatin1String("frequency")) {
        return numberFrequency(draws, period, messages);
    }
    if (kind == QLatin1String("sums")) {
        return sumDistribution(draws, period, messages);
    }
    // Pairs, triples and quadruples use the same group statistic with group sizes 2, 3 and 4. Only
    // its bar series is printed.
    if (kind == QLatin1String("pairs")) {
        return groupStatistic(draws, period, 2, messages).series;
    }
    if (kind == QLatin1String("triples")) {
        return groupStatistic(draws, period, 3, messages).series;
    }
    if (kind == QLatin1String("quadruples")) {
        return groupStatistic(draws, period, 4, messages).series;
    }
    if (kind == QLatin1String("overdue")) {
        return overdueNumbers(draws, period, messages);
    }
    if (kind == QLatin1String("bonus")) {
        return bonusFrequency(draws, period, messages);
    }
    // Since the kind was checked against kKinds, the only kind left here is "bonus-overdue".
    return overdueBonus(draws, period, messages);
}

void printSeries(const CommandContext& context, const BarSeries& series) {
    if (context.json) {
        QJsonArray bars;
        for (const Bar& bar : series.bars) {
            bars.append(QJsonObject{{QStringLiteral("x"), bar.x},
                                    {QStringLiteral("y"), bar.y},
                                    {QStringLiteral("colour"), colourName(bar.colour)}});
        }
        // For an automatic axis, min and max are written as null and only "auto" is true.
        const bool automatic = series.left.automatic;
        const QJsonObject axis{
            {QStringLiteral("min"), automatic ? QJsonValue(QJsonValue::Null) : QJsonValue(series.left.min)},
            {QStringLiteral("max"), automatic ? QJsonValue(QJsonValue::Null) : QJsonValue(series.left.max)},
            {QStringLiteral("auto"), automatic},
        };
        const QJsonObject object{
            {QStringLiteral("title"),
             series.title ? QJsonValue(*series.title) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("axis"), axis},
            {QStringLiteral("bars"), bars},
        };
        printJson(context, object);
        return;
    }
    // A series without a title prints "(title kept)".
    context.out << (series.title ? *series.title : QStringLiteral("(title kept)")) << '\n';
    if (series.left.automatic) {
        context.out << "axis: auto\n";
    } else {
        context.out << "axis: " << series.left.min << ".." << series.left.max << '\n';
    }
    for (const Bar& bar : series.bars) {
        context.out << bar.x << ' ' << bar.y << ' ' << colourName(bar.colour) << '\n';
    }
}

void statsCommand(const CommandContext& context) {
    const QString kind = context.options.value(QStringLiteral("kind"));
    if (!kKinds.contains(kind)) {
        usageError(QStringLiteral("unknown statistic '%1'; choose one of %2")
                       .arg(kind, kKinds.join(QStringLiteral(", "))));
    }
    // Only one of the two statistics is computed, depending on the kind.
    printSeries(context,
                kind == QLatin1String("tips") ? tipsStatistic(context) : drawStatistic(context, kind));
}

} // namespace

Command statsCommandInfo() {
    Command command{
        QStringLiteral("stats"),
        QStringLiteral("Print the bars, left axis and title of a chart statistic"),
        {{QStringLiteral("kind"), QStringLiteral("KIND"),
          QStringLiteral("frequency, sums, pairs, triples, quadruples, overdue, bonus, bonus-overdue, tips"),
          true},
         {QStringLiteral("db"), QStringLiteral("FILE"),
          QStringLiteral("draw database to read (not for tips)")},
         {QStringLiteral("from"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("start of the statistics period (the chart page's date)")},
         {QStringLiteral("to"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("end of the statistics period, always included (the database page's date)")},
         {QStringLiteral("tips"), QStringLiteral("FILE"),
          QStringLiteral("tip file for the kind 'tips' (line k is row k, n1,n2,n3,n4,n5,kk,extra)")}},
        statsCommand,
    };
    // The kind can be given as the positional argument, as in "stats KIND".
    command.positional = QStringLiteral("kind");
    return command;
}

} // namespace kk::cli
