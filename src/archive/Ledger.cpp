/*
 * Builds the money view of the played tickets and writes it out as CSV. makeLedger keeps the
 * tickets that pass the filter and sorts them by first draw day, then id. It then maps each ticket
 * id to its position and folds the row results into the entries and into per-day money. From those
 * days it derives the month and year sums and a running balance. ledgerCsv reads the finished
 * entries only, so it needs makeLedger's output.
 */
#include "archive/Ledger.h"

#include "base/DayNumber.h"

#include <algorithm>
#include <map>
#include <set>

namespace kk {

namespace {

// A field is quoted only when it holds a comma, quote or line break. Inner quotes are doubled, so
// a note `say "hi"` becomes `"say ""hi"""`.
QByteArray csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text.toUtf8();
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + quoted.toUtf8() + '"';
}

} // namespace

Ledger makeLedger(std::span<const Ticket> tickets, std::span<const RowResult> results,
                  const LedgerFilter& filter) {
    Ledger ledger;
    // This index is filled only after sorting, because the sort moves entries. It is what lets
    // each result find its ticket's entry.
    std::map<std::int64_t, std::size_t> entryOf;
    for (const Ticket& ticket : tickets) {
        const QDate first = dateFromDayNumber(ticket.firstDraw);
        if ((ticket.deleted && !filter.withDeleted) || (filter.from.isValid() && first < filter.from) ||
            (filter.to.isValid() && first > filter.to) ||
            (filter.source && *filter.source != ticket.source)) {
            continue;
        }
        // Each entry starts at zero won and all priced, with no best class; the results loop fills
        // these in.
        ledger.entries.push_back({ticket, 0, 0, true, std::nullopt});
    }
    // Ties on the first draw day fall back to the id, so the order is the same on every run.
    std::stable_sort(
        ledger.entries.begin(), ledger.entries.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
            return a.ticket.firstDraw != b.ticket.firstDraw ? a.ticket.firstDraw < b.ticket.firstDraw
                                                            : a.ticket.id < b.ticket.id;
        });
    for (std::size_t i = 0; i < ledger.entries.size(); ++i) {
        entryOf[ledger.entries[i].ticket.id] = i;
    }
    // Money moves by day: the stake on the first draw day, each prize on its draw's day.
    std::map<QDate, std::pair<Cents, Cents>> byDay; // day -> spent, won
    for (const LedgerEntry& entry : ledger.entries) {
        // Deleted tickets may be listed, but their stake is never summed.
        if (!entry.ticket.deleted) {
            byDay[dateFromDayNumber(entry.ticket.firstDraw)].first += entry.ticket.stake;
        }
    }
    // Holds (ticket, draw day) pairs, so the rows of one ticket on one day count as one draw. For
    // example, a ticket of 3 rows checked on 2 days gives 6 results but drawsChecked 2.
    std::set<std::pair<std::int64_t, double>> daysChecked;
    for (const RowResult& result : results) {
        const auto at = entryOf.find(result.ticket);
        // Results of tickets the filter left out are ignored.
        if (at == entryOf.end()) {
            continue;
        }
        LedgerEntry& entry = ledger.entries[at->second];
        daysChecked.emplace(result.ticket, result.drawDay);
        const int cls = hitClassIndex(result.hits, result.bonus);
        // Keeps the smallest hitClassIndex seen.
        entry.bestClass = entry.bestClass ? std::min(*entry.bestClass, cls) : cls;
        if (!result.prize) {
            // An unpriced result still counts toward bestClass and drawsChecked but adds no money.
            entry.allPriced = false;
            continue;
        }
        entry.won += *result.prize;
        if (!entry.ticket.deleted) {
            byDay[dateFromDayNumber(result.drawDay)].second += *result.prize;
        }
    }
    for (const auto& [ticket, day] : daysChecked) {
        // Every id in daysChecked came from entryOf, so this lookup always finds an existing
        // entry.
        ++ledger.entries[entryOf[ticket]].drawsChecked;
    }
    std::map<QString, LedgerPeriod> months;
    std::map<QString, LedgerPeriod> years;
    Cents balance = 0;
    for (const auto& [day, money] : byDay) {
        // One pass fills both maps; the pointer comparison picks the key format.
        for (auto* period : {&months, &years}) {
            const QString key =
                day.toString(period == &months ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy"));
            LedgerPeriod& sums = (*period)[key];
            sums.period = key;
            sums.spent += money.first;
            sums.won += money.second;
        }
        ledger.spent += money.first;
        ledger.won += money.second;
        // Worked example: spending 200 on day 1 gives a balance of -200. Winning 500 on day 2 then
        // gives 300.
        balance += money.second - money.first;
        ledger.balance.push_back({day, balance});
    }
    for (auto& [key, sums] : months) {
        ledger.months.push_back(sums);
    }
    for (auto& [key, sums] : years) {
        ledger.years.push_back(sums);
    }
    return ledger;
}

QByteArray ledgerCsv(const Ledger& ledger) {
    QByteArray csv = "id,first_draw,draws,draws_checked,rows,source,stake,won,balance,note\n";
    for (const LedgerEntry& entry : ledger.entries) {
        const Ticket& ticket = entry.ticket;
        // Deleted tickets are left out even when the filter listed them.
        if (ticket.deleted) {
            continue;
        }
        // The balance column is this ticket's won minus stake, not the running balance. Only the
        // note goes through csvField.
        csv += QByteArray::number(static_cast<qlonglong>(ticket.id)) + ',' +
               dateFromDayNumber(ticket.firstDraw).toString(Qt::ISODate).toUtf8() + ',' +
               QByteArray::number(ticket.draws) + ',' + QByteArray::number(entry.drawsChecked) + ',' +
               QByteArray::number(static_cast<qlonglong>(ticket.rows.size())) + ',' +
               ticketSourceName(ticket.source).toUtf8() + ',' + plainAmountText(ticket.stake).toUtf8() + ',' +
               plainAmountText(entry.won).toUtf8() + ',' +
               plainAmountText(entry.won - ticket.stake).toUtf8() + ',' + csvField(ticket.note) + '\n';
    }
    return csv;
}

} // namespace kk
