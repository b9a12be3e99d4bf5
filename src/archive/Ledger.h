#pragma once

#include "archive/TicketArchive.h"

#include <QByteArray>
#include <QDate>

#include <optional>
#include <span>
#include <vector>

namespace kk {

// ---- The ledger: what the played tickets cost and won ---------------------------------------
//
// A ticket's stake is spent on its first draw day; each prize is won on the day of its draw. A
// deleted ticket is left out.

/// Which tickets the ledger holds: those whose first draw day lies from `from` to `to` (an
/// invalid date leaves that end open) and, when set, of one source only.
struct LedgerFilter {
    QDate from;
    QDate to;
    std::optional<TicketSource> source;
    /// Deleted tickets listed too (to restore one); they never count in the sums.
    bool withDeleted = false;
};

/// One ticket in the ledger.
struct LedgerEntry {
    Ticket ticket;
    int drawsChecked = 0;         ///< of its draw days, those checked so far
    Cents won = 0;                ///< the prizes of its checked rows
    bool allPriced = true;        ///< false while a result kept by an older archive waits for its prize
    std::optional<int> bestClass; ///< hitClassIndex of its best checked row
};

/// The sums of a month ("2026-03") or a year ("2026").
struct LedgerPeriod {
    QString period;
    Cents spent = 0;
    Cents won = 0;
    Cents balance() const { return won - spent; }
    bool operator==(const LedgerPeriod&) const = default;
};

/// The balance after each day on which money was spent or won.
struct BalancePoint {
    QDate day;
    Cents balance = 0;
    bool operator==(const BalancePoint&) const = default;
};

struct Ledger {
    std::vector<LedgerEntry> entries; ///< by first draw day, then id
    std::vector<LedgerPeriod> months; ///< ascending
    std::vector<LedgerPeriod> years;  ///< ascending
    std::vector<BalancePoint> balance;
    Cents spent = 0;
    Cents won = 0;
    Cents total() const { return won - spent; }
};

/// The ledger of `tickets` with their `results` (as TicketArchive keeps them).
Ledger makeLedger(std::span<const Ticket> tickets, std::span<const RowResult> results,
                  const LedgerFilter& filter);

/// The ledger's tickets as CSV for a spreadsheet: a header, then one line per ticket not deleted (id, first
/// draw day, draws, draws checked, rows, source, stake, won, balance, note), amounts in units with
/// a decimal point, fields with a comma, quote or line break quoted; lines end in LF.
QByteArray ledgerCsv(const Ledger& ledger);

} // namespace kk
