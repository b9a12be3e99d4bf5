#pragma once

#include "archive/Ledger.h"

#include <QTextDocument>

#include <memory>
#include <span>

namespace kk {

/// The ledger as pages: a heading with the period, one line per ticket (as the page "Meine Tipps"
/// lists them), the years' sums and the totals. Amounts with `currency`, texts in the language in
/// force.
std::unique_ptr<QTextDocument> ledgerDocument(const Ledger& ledger, const QString& currency);

/// One ticket as a page: its draw days and stake, its rows (the five numbers, KK, the multiplier
/// option) and the result of each checked row with its prize.
std::unique_ptr<QTextDocument> ticketDocument(const Ticket& ticket, std::span<const RowResult> results,
                                              const QString& currency);

} // namespace kk
