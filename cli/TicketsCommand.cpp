/*
 * Runs the ticket-archive actions add, list, check, delete and restore, chosen by the action
 * option in ticketsCommand. Each action opens the archive through openArchive, which takes its
 * path from --archive or from --db. ArchiveError from the archive becomes a data error. add builds
 * a Ticket from the complete rows of a tip file, its dates, its multiplier flag and its stake, and
 * stores it. check matches archived tickets against the draws of a database using the prize table
 * from the settings. checkedJson and printChecked, which format those results, live outside the
 * anonymous namespace.
 */
#include "TicketsCommand.h"

#include "TipsFile.h"
#include "archive/TicketArchive.h"
#include "base/DayNumber.h"
#include "base/PrintableText.h"
#include "draws/DrawFile.h"
#include "odds/SheetOdds.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kk::cli {

namespace {

// The first draw is written as an ISO date, and the stake as integer cents.
QJsonObject ticketJson(const Ticket& ticket) {
    QJsonArray rows;
    for (const TicketRow& row : ticket.rows) {
        rows.append(QJsonObject{{QStringLiteral("numbers"),
                                 QJsonArray{row.main[0], row.main[1], row.main[2], row.main[3], row.main[4]}},
                                {QStringLiteral("bonus"), row.bonus},
                                {QStringLiteral("multiplier"), row.multiplier}});
    }
    return QJsonObject{
        {QStringLiteral("id"), static_cast<qint64>(ticket.id)},
        {QStringLiteral("first_draw"), dateFromDayNumber(ticket.firstDraw).toString(Qt::ISODate)},
        {QStringLiteral("draws"), ticket.draws},
        {QStringLiteral("stake_cents"), static_cast<qint64>(ticket.stake)},
        {QStringLiteral("source"), ticketSourceName(ticket.source)},
        {QStringLiteral("origin"), ticket.origin},
        {QStringLiteral("note"), ticket.note},
        {QStringLiteral("deleted"), ticket.deleted},
        {QStringLiteral("rows"), rows},
    };
}

// Every value is checked before the archive is opened, so a bad option never touches the archive.
void add(const CommandContext& context) {
    const QString tips = context.options.value(QStringLiteral("tips"));
    if (tips.isEmpty()) {
        usageError(QStringLiteral("'tickets add' needs '--tips FILE'"));
    }
    Ticket ticket;
    // Only rows that playedRows returns are kept. If none are left, the ticket is refused below
    // rather than stored empty.
    for (const PlayedRow& played : playedRows(readTipsFile(tips))) {
        ticket.rows.push_back(TicketRow{played.main, played.bonus, false});
    }
    if (ticket.rows.empty()) {
        dataError(QStringLiteral("the tip file \"%1\" has no complete row (five numbers 1..69)").arg(tips));
    }
    // Without --first, the ticket starts on the next draw day after today.
    const QDate first =
        context.options.isSet(QStringLiteral("first"))
            ? parseDate(QStringLiteral("first"), context.options.value(QStringLiteral("first")))
            : nextDrawDay(QDate::currentDate());
    ticket.firstDraw = dayNumberFromDate(first);
    // Without --days, ticket.draws keeps the Ticket's own default. A value outside 1..104 or a
    // non-number is a usage error.
    if (context.options.isSet(QStringLiteral("days"))) {
        bool ok = false;
        ticket.draws = context.options.value(QStringLiteral("days")).toInt(&ok);
        if (!ok || ticket.draws < 1 || ticket.draws > 104) {
            usageError(QStringLiteral("'--days' needs a whole number from 1 to 104, not '%1'")
                           .arg(context.options.value(QStringLiteral("days"))));
        }
    }
    if (context.options.isSet(QStringLiteral("multiplier"))) {
        for (TicketRow& row : ticket.rows) {
            row.multiplier = true;
        }
    }
    // Without --stake the ticket costs what the prices in the settings say.
    const int rows = static_cast<int>(ticket.rows.size());
    ticket.stake =
        context.options.isSet(QStringLiteral("stake"))
            ? readAmount(context, QStringLiteral("stake"), kMaxPrize)
            : stakeFor(prizeTableOption(context), rows,
                       context.options.isSet(QStringLiteral("multiplier")) ? rows : 0, ticket.draws);
    ticket.source = TicketSource::TipFile;
    ticket.origin = tips;
    ticket.note = context.options.value(QStringLiteral("note"));
    const std::unique_ptr<TicketArchive> archive = openArchive(context);
    try {
        // The id comes from the archive when the ticket is stored and is used in the output below.
        ticket.id = archive->add(ticket);
    } catch (const ArchiveError& error) {
        dataError(QString::fromStdString(error.what()));
    }
    if (context.json) {
        printJson(context, ticketJson(ticket));
        return;
    }
    // "draw" is singular only when exactly one draw is played.
    context.out << "ticket " << ticket.id << ": " << ticket.rows.size() << " rows for " << ticket.draws
                << (ticket.draws == 1 ? " draw" : " draws") << " from " << first.toString(Qt::ISODate)
                << ", stake " << plainAmountText(ticket.stake) << '\n';
}

void list(const CommandContext& context) {
    const std::unique_ptr<TicketArchive> archive = openArchive(context);
    std::vector<Ticket> all;
    try {
        // Deleted tickets are listed only with --deleted.
        all = archive->tickets(context.options.isSet(QStringLiteral("deleted")));
    } catch (const ArchiveError& error) {
        dataError(QString::fromStdString(error.what()));
    }
    if (context.json) {
        QJsonArray tickets;
        for (const Ticket& ticket : all) {
            tickets.append(ticketJson(ticket));
        }
        printJson(context, tickets);
        return;
    }
    for (const Ticket& ticket : all) {
        // Each ticket prints as one tab-separated line: id, first draw, draws, rows, stake,
        // source, an optional "deleted", then the note.
        context.out << ticket.id << '\t' << dateFromDayNumber(ticket.firstDraw).toString(Qt::ISODate) << '\t'
                    << ticket.draws << '\t' << ticket.rows.size() << " rows\t"
                    << plainAmountText(ticket.stake) << '\t' << ticketSourceName(ticket.source)
                    << (ticket.deleted ? "\tdeleted" : "") << '\t' << printableText(ticket.note) << '\n';
    }
}

void markDeleted(const CommandContext& context, bool deleted) {
    bool ok = false;
    // A missing --id gives an empty string, which fails toLongLong and leads to the usage error.
    const qint64 id = context.options.value(QStringLiteral("id")).toLongLong(&ok);
    if (!ok) {
        usageError(QStringLiteral("'tickets %1' needs '--id N'")
                       .arg(deleted ? QStringLiteral("delete") : QStringLiteral("restore")));
    }
    const std::unique_ptr<TicketArchive> archive = openArchive(context);
    bool found = false;
    try {
        found = archive->setDeleted(id, deleted);
    } catch (const ArchiveError& error) {
        dataError(QString::fromStdString(error.what()));
    }
    // setDeleted returns false when no ticket has that id, and that is reported as a data error.
    if (!found) {
        dataError(QStringLiteral("there is no ticket %1").arg(id));
    }
    if (context.json) {
        printJson(context, QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("deleted"), deleted}});
        return;
    }
    context.out << "ticket " << id << (deleted ? " deleted (restore it with 'tickets restore')" : " restored")
                << '\n';
}

void check(const CommandContext& context) {
    const QString db = context.options.value(QStringLiteral("db"));
    if (db.isEmpty()) {
        usageError(QStringLiteral("'tickets check' needs '--db FILE'"));
    }
    // The prize table is read before the draws and the archive, so a broken settings file is
    // reported first.
    const PrizeTable prizes = prizeTableOption(context);
    const DrawList list = readAllDraws(db);
    warnAboutDamagedRecords(context, list.skippedRecords);
    const std::unique_ptr<TicketArchive> archive = openArchive(context);
    std::vector<RowResult> found;
    try {
        // checkArrived receives every draw in the database together with the prize table.
        found = archive->checkArrived(list.draws, prizes);
    } catch (const ArchiveError& error) {
        dataError(QString::fromStdString(error.what()));
    }
    if (context.json) {
        printJson(context, checkedJson(found));
        return;
    }
    printChecked(context, found);
}

} // namespace

// --archive wins over --db. With only --db, the archive path comes from archiveBeside.
QString archivePathOption(const CommandContext& context) {
    if (context.options.isSet(QStringLiteral("archive"))) {
        return context.options.value(QStringLiteral("archive"));
    }
    if (context.options.isSet(QStringLiteral("db"))) {
        return archiveBeside(context.options.value(QStringLiteral("db")));
    }
    // With neither option this ends in a usage error. The function has no return after it, so
    // usageError must not return.
    usageError(
        QStringLiteral("the ticket archive needs '--archive FILE' or '--db FILE' (the archive beside it)"));
}

std::unique_ptr<TicketArchive> openArchive(const CommandContext& context) {
    try {
        // The constructor, archivePathOption and reportOpening all run inside the try, so an
        // ArchiveError from any of them becomes a data error.
        auto archive = std::make_unique<TicketArchive>(archivePathOption(context));
        reportOpening(context, archive->opening());
        return archive;
    } catch (const ArchiveError& error) {
        dataError(QString::fromStdString(error.what()));
    }
}

void reportOpening(const CommandContext& context, const ArchiveOpening& opening) {
    // A damaged archive is not fatal. The message on the error stream names the damage and the
    // path where the old file was kept.
    if (opening.putAside) {
        context.err << "the archive was damaged (" << printableText(opening.damage) << ") and is kept as "
                    << printableText(opening.asidePath) << "; a new archive was begun\n";
    }
}

QJsonObject checkedJson(const std::vector<RowResult>& found) {
    QJsonArray results;
    Cents won = 0;
    for (const RowResult& result : found) {
        // A result without a prize counts as 0 both in the total and in its own "prize_cents".
        won += result.prize.value_or(0);
        results.append(
            QJsonObject{{QStringLiteral("ticket"), static_cast<qint64>(result.ticket)},
                        {QStringLiteral("draw"), dateFromDayNumber(result.drawDay).toString(Qt::ISODate)},
                        {QStringLiteral("row"), result.row + 1},
                        {QStringLiteral("hits"), result.hits},
                        {QStringLiteral("bonus"), result.bonus},
                        {QStringLiteral("kf"), result.kf},
                        {QStringLiteral("prize_cents"), static_cast<qint64>(result.prize.value_or(0))}});
    }
    return QJsonObject{{QStringLiteral("checked"), results},
                       {QStringLiteral("won_cents"), static_cast<qint64>(won)}};
}

void printChecked(const CommandContext& context, const std::vector<RowResult>& found) {
    // This message only replaces an empty list. Nothing else is printed in that case, because the
    // total below is also 0.
    if (found.empty()) {
        context.out << "no ticket has a new draw\n";
    }
    Cents won = 0;
    for (const RowResult& result : found) {
        won += result.prize.value_or(0);
        context.out << "ticket " << result.ticket << ", "
                    << dateFromDayNumber(result.drawDay).toString(Qt::ISODate) << ", row " << result.row + 1
                    << ": " << result.hits << (result.bonus ? " + KK" : "");
        // The prize appears only when it is above 0, and the total only when something was won.
        if (result.prize.value_or(0) > 0) {
            context.out << ", won " << plainAmountText(*result.prize);
        }
        context.out << '\n';
    }
    if (won > 0) {
        context.out << "won " << plainAmountText(won) << " in all\n";
    }
}

namespace {

void ticketsCommand(const CommandContext& context) {
    // An unknown or empty action falls through to the usage error that lists the valid actions.
    const QString action = context.options.value(QStringLiteral("action"));
    if (action == QLatin1String("add")) {
        add(context);
    } else if (action == QLatin1String("list")) {
        list(context);
    } else if (action == QLatin1String("check")) {
        check(context);
    } else if (action == QLatin1String("delete") || action == QLatin1String("restore")) {
        markDeleted(context, action == QLatin1String("delete"));
    } else {
        usageError(
            QStringLiteral("'tickets' needs one of add, list, check, delete, restore, not '%1'").arg(action));
    }
}

} // namespace

// The last field makes the action the positional argument, as in "tickets add".
Command ticketsCommandInfo() {
    return {
        QStringLiteral("tickets"),
        QStringLiteral(
            "The archive of played tickets: add a tip file as a ticket, list them, check them against the "
            "draws that arrived, delete or restore them"),
        {
            {QStringLiteral("action"), QStringLiteral("ACTION"),
             QStringLiteral("add, list, check, delete or restore"), true},
            {QStringLiteral("archive"), QStringLiteral("FILE"),
             QStringLiteral("the ticket archive (SQLite; default: Kronkugel.tickets beside --db)")},
            {QStringLiteral("tips"), QStringLiteral("FILE"),
             QStringLiteral("add: the tip file whose rows were played")},
            {QStringLiteral("first"), QStringLiteral("YYYY-MM-DD"),
             QStringLiteral("add: the first draw day played (the next draw day without it)")},
            {QStringLiteral("days"), QStringLiteral("N"),
             QStringLiteral("add: consecutive draw days played, 1..104 (1)")},
            {QStringLiteral("stake"), QStringLiteral("AMOUNT"),
             QStringLiteral(
                 "add: the stake paid, e.g. 12.50 (default: the rows at the prices in the settings)")},
            {QStringLiteral("multiplier"), QString(),
             QStringLiteral("add: every row plays the multiplier option")},
            prizeSettingsOption(),
            {QStringLiteral("note"), QStringLiteral("TEXT"), QStringLiteral("add: a note")},
            {QStringLiteral("id"), QStringLiteral("N"), QStringLiteral("delete, restore: the ticket")},
            {QStringLiteral("db"), QStringLiteral("FILE"),
             QStringLiteral(
                 "check: the draw database (its folder holds the archive unless --archive says otherwise)")},
            {QStringLiteral("deleted"), QString(), QStringLiteral("list: deleted tickets too")},
        },
        ticketsCommand,
        QStringLiteral("action"),
    };
}

} // namespace kk::cli
