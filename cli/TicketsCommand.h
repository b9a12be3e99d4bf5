#pragma once

#include "Commands.h"
#include "archive/TicketArchive.h"

#include <QJsonObject>

#include <memory>
#include <vector>

namespace kk::cli {

/// "tickets": the archive of played tickets ("tickets add", "tickets list", "tickets check",
/// "tickets delete", "tickets restore").
Command ticketsCommandInfo();

// Shared by the commands that read the archive (tickets, ledger, update).

/// The archive a command names: --archive, or Kronkugel.tickets beside --db.
QString archivePathOption(const CommandContext& context);
/// Opens the command's archive; a damaged one put aside is said on the error output.
std::unique_ptr<TicketArchive> openArchive(const CommandContext& context);
void reportOpening(const CommandContext& context, const ArchiveOpening& opening);
/// Results of a check: {"checked": [{ticket, draw, row, hits, bonus, kf, prize_cents}], "won_cents"}.
QJsonObject checkedJson(const std::vector<RowResult>& found);
/// Results of a check, one line each, and the sum won.
void printChecked(const CommandContext& context, const std::vector<RowResult>& found);

} // namespace kk::cli
