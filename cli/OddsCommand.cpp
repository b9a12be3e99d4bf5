#include "OddsCommand.h"

#include "TipsFile.h"
#include "base/MessageTable.h"
#include "odds/SheetOdds.h"

#include <QJsonArray>
#include <QJsonObject>


namespace kk::cli {

namespace {

double expectedRows(std::uint64_t rowDraws) {
    return probability(rowDraws);
}

void oddsCommand(const CommandContext& context) {
    const QString path = context.options.value(QStringLiteral("tips"));
    const std::vector<PlayedRow> rows = playedRows(readTipsFile(path));
    if (rows.empty()) {
        dataError(QStringLiteral("the tip file \"%1\" has no complete row (five numbers 1..69)").arg(path));
    }
    // Never cancelled here: the count takes well under a second.
    const SheetOdds odds = *sheetOdds(rows);

    if (context.json) {
        QJsonArray classes;
        for (const ClassOdds& c : odds.classes) {
            classes.append(QJsonObject{
                {QStringLiteral("hits"), c.cls.hits},
                {QStringLiteral("bonus"), c.cls.bonus},
                {QStringLiteral("best_draws"), static_cast<qint64>(c.bestDraws)},
                {QStringLiteral("p_best"), probability(c.bestDraws)},
                {QStringLiteral("one_in"), c.bestDraws == 0 ? QJsonValue() : QJsonValue(oneIn(c.bestDraws))},
                {QStringLiteral("row_draws"), static_cast<qint64>(c.rowDraws)},
                {QStringLiteral("expected_rows"), expectedRows(c.rowDraws)},
            });
        }
        printJson(context,
                  QJsonObject{
                      {QStringLiteral("rows"), odds.rows},
                      {QStringLiteral("draws"), static_cast<qint64>(kAllDraws)},
                      {QStringLiteral("classes"), classes},
                      {QStringLiteral("p_any_3plus"), probability(odds.anyThreePlusDraws)},
                      {QStringLiteral("any_3plus_draws"), static_cast<qint64>(odds.anyThreePlusDraws)},
                  });
        return;
    }
    context.out << odds.rows << (odds.rows == 1 ? " row" : " rows") << ", every one of "
                << textLocale().toString(static_cast<qlonglong>(kAllDraws)) << " draws counted\n\n"
                << QStringLiteral("%1  %2  %3\n")
                       .arg(QStringLiteral("hits"), -6)
                       .arg(QStringLiteral("best row"), -18)
                       .arg(QStringLiteral("rows per draw"));
    for (const ClassOdds& c : odds.classes) {
        context.out << QStringLiteral("%1  %2  %3\n")
                           .arg(hitClassName(c.cls), -6)
                           .arg(oneInText(c.bestDraws), -18)
                           .arg(QString::number(expectedRows(c.rowDraws), 'g', 4));
    }
    context.out << "\nthree or more hits in some row: " << oneInText(odds.anyThreePlusDraws) << '\n';
}

} // namespace

Command oddsCommandInfo() {
    return {
        QStringLiteral("odds"),
        QStringLiteral("Exact chances of the rows of a tip file over every possible draw"),
        {{QStringLiteral("tips"), QStringLiteral("FILE"),
          QStringLiteral("tip file: line k is row k, n1,n2,n3,n4,n5,kk,extra"), true}},
        oddsCommand,
    };
}

} // namespace kk::cli
