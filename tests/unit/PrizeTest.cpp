// What a sheet brings back by a prize table, against the sum of each class's chance times its
// prize written out by hand, and amounts as the prize table dialog shows and reads them.
#include "base/MessageTable.h"
#include "money/Prizes.h"
#include "odds/SheetOdds.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

namespace {

using kk::PlayedRow;

double choose(int n, int k) {
    double value = 1;
    for (int i = 1; i <= k; ++i) {
        value = value * (n - k + i) / i;
    }
    return value;
}

// Every class a prize of its own, so a prize taken for the wrong class shows.
kk::PrizeTable distinctPrizes() {
    kk::PrizeTable table;
    table.prizes = {500'000'000'000, 3'000'000, 70'000, 9'000, 1'100, 300, 130, 50, 17, 5, 3, 1};
    table.rowPrice = 250;
    table.multiplierPrice = 100;
    table.currency = QStringLiteral("€");
    return table;
}

kk::ExpectedReturn returnOf(const std::vector<PlayedRow>& rows, const kk::PrizeTable& table) {
    const std::optional<kk::SheetOdds> odds = kk::sheetOdds(rows);
    EXPECT_TRUE(odds.has_value());
    return kk::expectedReturn(odds.value_or(kk::SheetOdds{}), table);
}

// One row of five distinct numbers: h hits in C(5,h) * C(64,5-h) of the C(69,5) main sets, its
// bonus ball drawn in one of 26 draws (never, without one).
TEST(ExpectedReturn, OneRowIsEachClassChanceTimesItsPrize) {
    const kk::PrizeTable table = distinctPrizes();
    for (const PlayedRow& row : {PlayedRow{{3, 11, 37, 52, 69}, 5}, PlayedRow{{1, 2, 3, 4, 5}, 0}}) {
        SCOPED_TRACE(row.bonus);
        const double ball = row.bonus != 0 ? 1.0 / 26 : 0.0;
        double fixed = 0;
        double jackpot = 0;
        for (int hits = 0; hits <= 5; ++hits) {
            const double main = choose(5, hits) * choose(64, 5 - hits) / choose(69, 5);
            const auto prize = [&](bool bonus) {
                return static_cast<double>(
                    table.prizes[static_cast<std::size_t>(kk::hitClassIndex(hits, bonus))]);
            };
            (hits == 5 ? jackpot : fixed) += main * ball * prize(true);
            fixed += main * (1 - ball) * prize(false);
        }
        const kk::ExpectedReturn expected = returnOf({row}, table);
        EXPECT_NEAR(expected.fixedPrizes, fixed, fixed * 1e-12);
        EXPECT_NEAR(expected.jackpot, jackpot, 1e-12);
        EXPECT_NEAR(expected.fixedShare(table), fixed / 250, 1e-12);
    }
    // The jackpot of the default table: 20 million in one draw of 292,201,338.
    EXPECT_NEAR(returnOf({{{3, 11, 37, 52, 69}, 5}}, kk::defaultPrizeTable()).jackpot, 2e9 / 292'201'338.0,
                1e-9);
}

// Per row, a sheet brings back the mean of what its rows bring back alone, however they overlap:
// a repeated row, rows sharing numbers, a row with a number given twice.
TEST(ExpectedReturn, ASheetReturnsTheMeanOfItsRowsAlone) {
    const kk::PrizeTable table = distinctPrizes();
    const std::vector<PlayedRow> rows = {
        {{3, 11, 37, 52, 69}, 5}, {{3, 11, 37, 52, 69}, 5},  {{3, 11, 40, 41, 42}, 26},
        {{8, 9, 10, 11, 0}, 7},   {{60, 61, 62, 63, 64}, 0},
    };
    double fixed = 0;
    double jackpot = 0;
    for (const PlayedRow& row : rows) {
        const kk::ExpectedReturn alone = returnOf({row}, table);
        fixed += alone.fixedPrizes / static_cast<double>(rows.size());
        jackpot += alone.jackpot / static_cast<double>(rows.size());
    }
    const kk::ExpectedReturn sheet = returnOf(rows, table);
    EXPECT_NEAR(sheet.fixedPrizes, fixed, fixed * 1e-12);
    EXPECT_NEAR(sheet.jackpot, jackpot, jackpot * 1e-12);
    // No row, no return, and no share of a price that is not there.
    EXPECT_EQ(kk::expectedReturn(kk::SheetOdds{}, table).fixedPrizes, 0.0);
    kk::PrizeTable free = table;
    free.rowPrice = 0;
    EXPECT_EQ(sheet.fixedShare(free), 0.0);
}

// The dialog writes an amount in the language's own form, and reads back exactly what it wrote.
TEST(EditableAmount, IsWhatTheFieldReadsBackInEveryDecimalSign) {
    const QLocale before = kk::textLocale();
    const auto restore = qScopeGuard([&] { kk::setTextLocale(before); });
    struct Case {
        QLocale locale;
        kk::Cents cents;
        const char* text;
    };
    const Case cases[] = {
        {QLocale(QLocale::German), 2'000'000'000, "20000000,00"},
        {QLocale(QLocale::German), 5, "0,05"},
        {QLocale(QLocale::English), 123'456, "1234.56"},
        {QLocale(QLocale::Russian), kk::kMaxPrize, "10000000000,00"},
        {QLocale(QLocale::Chinese), 0, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kk::setTextLocale(c.locale);
        EXPECT_EQ(kk::editableAmountText(c.cents), QString::fromUtf8(c.text));
        EXPECT_EQ(kk::parseAmount(kk::editableAmountText(c.cents)), c.cents);
    }
}

} // namespace
