/*
 * Computes the exact chances of the complete rows of a tip file over every possible draw, and the
 * expected return per row and draw under a prize table. playedRows picks the rows, and sheetOdds
 * counts hits per prize class across all kAllDraws draws. expectedReturn then prices those counts
 * with the prize table from the options. The result is printed as a table of classes followed by
 * the expected return, or as one JSON object.
 */
#include "OddsCommand.h"

#include "TipsFile.h"
#include "base/MessageTable.h"
#include "odds/SheetOdds.h"

#include <QJsonArray>
#include <QJsonObject>


namespace kk::cli {

namespace {

// Reported as "rows per draw": the same probability function as p_best, but applied to a class's
// count summed over all rows rather than to the best row's count.
double expectedRows(std::uint64_t rowDraws) {
    return probability(rowDraws);
}

void oddsCommand(const CommandContext& context) {
    const QString path = context.options.value(QStringLiteral("tips"));
    const std::vector<PlayedRow> rows = playedRows(readTipsFile(path));
    // A tip file with no complete row is a data error rather than a report of zero rows.
    if (rows.empty()) {
        dataError(QStringLiteral("the tip file \"%1\" has no complete row (five numbers 1..69)").arg(path));
    }
    const PrizeTable prizes = prizeTableOption(context);
    // Never cancelled here: the count takes well under a second.
    const SheetOdds odds = *sheetOdds(rows);
    // The same prize table feeds the expected return and the printed prices, so both describe the
    // settings given.
    const ExpectedReturn expected = expectedReturn(odds, prizes);

    if (context.json) {
        QJsonArray classes;
        // one_in is null for a class that no row can reach, where bestDraws is 0.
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
                      {QStringLiteral("expected_return"),
                       QJsonObject{
                           {QStringLiteral("fixed_cents_per_row"), expected.fixedPrizes},
                           {QStringLiteral("jackpot_cents_per_row"), expected.jackpot},
                           {QStringLiteral("share"), expected.fixedShare(prizes)},
                           {QStringLiteral("row_price_cents"), static_cast<qint64>(prizes.rowPrice)},
                           {QStringLiteral("jackpot_cents"), static_cast<qint64>(prizes.prizes[kJackpotClass])},
                           {QStringLiteral("currency"), prizes.currency},
                       }},
                  });
        return;
    }
    // The draw count is formatted with textLocale, and the word "row" is singular only for exactly
    // one row.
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
    // Whole cents with their fraction: a row's return is a fraction of its price.
    context.out << "\nexpected return per row and draw, by the prize table of the settings:\n"
                << QStringLiteral("  fixed prizes  %1 %2 (%3 % of the row price %4)\n")
                       .arg(QString::number(expected.fixedPrizes / 100.0, 'f', 4), prizes.currency)
                       .arg(expected.fixedShare(prizes) * 100.0, 0, 'f', 2)
                       .arg(plainAmountText(prizes.rowPrice))
                << QStringLiteral("  jackpot       %1 %2 (at a jackpot of %3 %2, which varies from draw to draw)\n")
                       .arg(QString::number(expected.jackpot / 100.0, 'f', 4), prizes.currency,
                            plainAmountText(prizes.prizes[kJackpotClass]));
}

} // namespace

Command oddsCommandInfo() {
    return {
        QStringLiteral("odds"),
        QStringLiteral("Exact chances of the rows of a tip file over every possible draw"),
        {{QStringLiteral("tips"), QStringLiteral("FILE"),
          QStringLiteral("tip file: line k is row k, n1,n2,n3,n4,n5,kk,extra"), true},
         prizeSettingsOption()},
        oddsCommand,
    };
}

} // namespace kk::cli
