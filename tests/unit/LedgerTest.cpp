// Money and the ledger: amounts as typed, the prize rule, and the ledger's sums against a plain
// sum over a year of tickets.
#include "archive/Ledger.h"

#include "base/DayNumber.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

TEST(Money, AmountsAsTypedAreExactCentsOrNothing) {
    const struct {
        const char* text;
        std::optional<kk::Cents> cents;
    } cases[] = {
        {"12", 1200},
        {"12.5", 1250},
        {"12,50", 1250},
        {" 0,01 ", 1},
        {"0", 0},
        {"99999999999.99", 9999999999999},
        {"1.234", std::nullopt},
        {"1.234,50", std::nullopt},
        {"12.505", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"12 50", std::nullopt},
        {"€12", std::nullopt},
        {"999999999999", std::nullopt},
    };
    // Amounts take a dot or a comma and at most two decimals, with outer blanks trimmed. Thousands
    // separators, signs, exponents, inner blanks and currency signs are refused, and eleven
    // integer digits are the most accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(kk::parseAmount(QString::fromUtf8(c.text)), c.cents) << c.text;
    }
    // plainAmountText must produce text that parseAmount reads back to the same cents. A negative
    // amount is printed but never parsed, so it is only compared as text.
    for (const kk::Cents cents : {0LL, 1LL, 99LL, 100LL, 123456LL, -305LL}) {
        const QString plain = kk::plainAmountText(cents);
        if (cents >= 0) {
            EXPECT_EQ(kk::parseAmount(plain), cents) << plain.toStdString();
        }
    }
    EXPECT_EQ(kk::plainAmountText(-305), QStringLiteral("-3.05"));
}

TEST(Money, TheMultiplierRaisesEveryFixedPrizeButNeverTheJackpot) {
    const kk::PrizeTable table = kk::defaultPrizeTable();
    // Looks up the table's base prize for a hit class, as the expected value for prizeFor.
    const auto prize = [&](int hits, bool bonus) {
        return table.prizes[static_cast<std::size_t>(kk::hitClassIndex(hits, bonus))];
    };
    EXPECT_EQ(kk::prizeFor(table, 3, true, false, 5), prize(3, true));
    // With the multiplier chosen, factor 5 gives five times the three-plus-bonus prize; factors 1
    // and 0 leave the prize unchanged.
    EXPECT_EQ(kk::prizeFor(table, 3, true, true, 5), prize(3, true) * 5);
    EXPECT_EQ(kk::prizeFor(table, 3, true, true, 1), prize(3, true)); // a factor below 2 leaves it
    EXPECT_EQ(kk::prizeFor(table, 3, true, true, 0), prize(3, true));
    // Five hits with bonus stay at the table prize whatever the factor, while five hits without
    // bonus are multiplied.
    EXPECT_EQ(kk::prizeFor(table, 5, true, true, 10), prize(5, true));
    EXPECT_EQ(kk::prizeFor(table, 5, false, true, 10), prize(5, false) * 10);
    // Six hits match no class and win nothing.
    EXPECT_EQ(kk::prizeFor(table, 6, false, false, 0), 0); // no such class
    EXPECT_EQ(kk::stakeFor(table, 5, 2, 3), (5 * table.rowPrice + 2 * table.multiplierPrice) * 3);
    // The prizes survive a round trip through their setting text; too few values, or a negative
    // one, are refused.
    EXPECT_EQ(kk::prizesFromSettingText(kk::prizesSettingText(table.prizes)), table.prizes);
    EXPECT_FALSE(kk::prizesFromSettingText(QStringLiteral("1;2;3")));
    EXPECT_FALSE(kk::prizesFromSettingText(QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;-12")));
}

// A year of random tickets and results: every month's and year's sums, the totals and the
// balance's last point equal a plain sum; a filter by source and period keeps only its tickets.
TEST(Ledger, TheSumsEqualAPlainSumOverAYearOfTickets) {
    // A fixed seed gives the same year of tickets on every run.
    std::mt19937 random(33);
    std::vector<kk::Ticket> tickets;
    std::vector<kk::RowResult> results;
    const QDate start(2026, 1, 3);
    for (int i = 0; i < 150; ++i) {
        kk::Ticket ticket;
        ticket.id = i + 1;
        // First draws fall within the 360 days after start, tickets play one to three draws,
        // stakes run from 100 to 5099 cents, the source is one of four, and about one ticket in
        // ten is deleted.
        ticket.firstDraw = kk::dayNumberFromDate(start.addDays(static_cast<int>(random() % 360)));
        ticket.draws = 1 + static_cast<int>(random() % 3);
        ticket.stake = 100 + static_cast<kk::Cents>(random() % 5000);
        ticket.source = static_cast<kk::TicketSource>(random() % 4);
        ticket.deleted = random() % 10 == 0;
        ticket.rows.resize(2);
        tickets.push_back(ticket);
        // Results exist for every played draw day and both rows, with a prize in about one case in
        // three, so many rows win nothing.
        for (const double day : kk::playedDrawDays(ticket)) {
            for (int row = 0; row < 2; ++row) {
                kk::RowResult result{ticket.id,
                                     day,
                                     row,
                                     static_cast<int>(random() % 4),
                                     random() % 5 == 0,
                                     2,
                                     static_cast<kk::Cents>(random() % 3 == 0 ? random() % 20000 : 0)};
                results.push_back(result);
            }
        }
    }
    for (const bool filtered : {false, true}) {
        kk::LedgerFilter filter;
        if (filtered) {
            // The filtered pass keeps only tickets whose first draw lies in the range and whose
            // source is System.
            filter.from = QDate(2026, 3, 1);
            filter.to = QDate(2026, 9, 30);
            filter.source = kk::TicketSource::System;
        }
        const kk::Ledger ledger = kk::makeLedger(tickets, results, filter);
        std::map<QString, std::pair<kk::Cents, kk::Cents>> months;
        std::map<QString, std::pair<kk::Cents, kk::Cents>> years;
        kk::Cents spent = 0;
        kk::Cents won = 0;
        std::size_t kept = 0;
        for (const kk::Ticket& ticket : tickets) {
            // The reference books a ticket's stake in the month and year of its first draw, but
            // each prize in the month and year of that result's draw day, so a kept ticket's later
            // draws count even past the filter's end.
            const QDate first = kk::dateFromDayNumber(ticket.firstDraw);
            if (ticket.deleted || (filtered && (first < filter.from || first > filter.to ||
                                                ticket.source != kk::TicketSource::System))) {
                continue;
            }
            ++kept;
            spent += ticket.stake;
            months[first.toString(QStringLiteral("yyyy-MM"))].first += ticket.stake;
            years[first.toString(QStringLiteral("yyyy"))].first += ticket.stake;
            for (const kk::RowResult& result : results) {
                if (result.ticket == ticket.id) {
                    const QDate day = kk::dateFromDayNumber(result.drawDay);
                    won += *result.prize;
                    months[day.toString(QStringLiteral("yyyy-MM"))].second += *result.prize;
                    years[day.toString(QStringLiteral("yyyy"))].second += *result.prize;
                }
            }
        }
        // Makes sure the filter keeps enough tickets for the sums to prove something.
        ASSERT_GT(kept, 5U);
        EXPECT_EQ(ledger.entries.size(), kept);
        EXPECT_EQ(ledger.spent, spent);
        EXPECT_EQ(ledger.won, won);
        ASSERT_FALSE(ledger.balance.empty());
        EXPECT_EQ(ledger.balance.back().balance, won - spent);
        // Balance points must rise strictly by day, so no two points share a day.
        for (std::size_t i = 1; i < ledger.balance.size(); ++i) {
            EXPECT_LT(ledger.balance[i - 1].day, ledger.balance[i].day);
        }
        ASSERT_EQ(ledger.months.size(), months.size());
        for (const kk::LedgerPeriod& month : ledger.months) {
            EXPECT_EQ(month.spent, months[month.period].first) << month.period.toStdString();
            EXPECT_EQ(month.won, months[month.period].second) << month.period.toStdString();
        }
        ASSERT_EQ(ledger.years.size(), years.size());
        for (const kk::LedgerPeriod& year : ledger.years) {
            // For years only the balance, won minus spent, is compared.
            EXPECT_EQ(year.balance(), years[year.period].second - years[year.period].first);
        }
    }
    // Deleted tickets are listed on request, but never counted.
    kk::LedgerFilter withDeleted;
    withDeleted.withDeleted = true;
    const kk::Ledger all = kk::makeLedger(tickets, results, withDeleted);
    const kk::Ledger counted = kk::makeLedger(tickets, results, {});
    // Deleted tickets add entries to the list but change neither the sums nor the CSV, which
    // leaves them out.
    EXPECT_GT(all.entries.size(), counted.entries.size());
    EXPECT_EQ(all.spent, counted.spent);
    EXPECT_EQ(all.won, counted.won);
    EXPECT_EQ(kk::ledgerCsv(all), kk::ledgerCsv(counted));
}

TEST(Ledger, TheCsvQuotesWhatAFieldHolds) {
    kk::Ticket ticket;
    ticket.id = 7;
    ticket.firstDraw = kk::dayNumberFromDate(QDate(2026, 12, 16));
    ticket.stake = 1250;
    ticket.rows.resize(3);
    ticket.note = QStringLiteral("Weihnachten, \"mit\" Oma\nzweite Zeile");
    const std::vector<kk::Ticket> tickets{ticket};
    // A single result for row 0 on the first draw day, with a prize of 700 cents.
    const std::vector<kk::RowResult> results{{7, ticket.firstDraw, 0, 3, false, 2, 700}};
    // The stake of 1250 prints as 12.50 and the balance as 7.00 minus 12.50. The note holds a
    // comma, quotes and a line break, so it is quoted with its quotes doubled and the break kept
    // inside. draws and draws_checked are both 1: the default single draw, and one result day.
    EXPECT_EQ(
        kk::ledgerCsv(kk::makeLedger(tickets, results, {})),
        QByteArray(
            "id,first_draw,draws,draws_checked,rows,source,stake,won,balance,note\n"
            "7,2026-12-16,1,1,3,typed,12.50,7.00,-5.50,\"Weihnachten, \"\"mit\"\" Oma\nzweite Zeile\"\n"));
}

} // namespace
