/*
 * Builds the ledger of played tickets from the ticket archive, limited by an optional date range
 * and ticket source, and reports it. The filter is parsed from the options and the archive is
 * opened through openArchive. makeLedger then combines the archive's tickets and results into
 * entries, month and year periods and totals. Optional CSV and PDF files are written before the
 * report, which goes to out as JSON or as text lines. Archive and file errors are turned into data
 * errors.
 */
#include "LedgerCommand.h"

#include "TicketsCommand.h"
#include "TipsFile.h"
#include "archive/Ledger.h"
#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "print/LedgerDocument.h"
#include "print/PrintDocument.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kk::cli {

namespace {

// One object per period with amounts in cents; the balance comes from period.balance(), and the
// casts to qint64 let QJsonObject hold the amounts.
QJsonArray periodsJson(const std::vector<LedgerPeriod>& periods) {
    QJsonArray all;
    for (const LedgerPeriod& period : periods) {
        all.append(QJsonObject{{QStringLiteral("period"), period.period},
                               {QStringLiteral("spent_cents"), static_cast<qint64>(period.spent)},
                               {QStringLiteral("won_cents"), static_cast<qint64>(period.won)},
                               {QStringLiteral("balance_cents"), static_cast<qint64>(period.balance())}});
    }
    return all;
}

void ledgerCommand(const CommandContext& context) {
    // Each date bound and the source are set only when their option is given, so an unset filter
    // field leaves that side open.
    LedgerFilter filter;
    if (context.options.isSet(QStringLiteral("from"))) {
        filter.from = parseDate(QStringLiteral("from"), context.options.value(QStringLiteral("from")));
    }
    if (context.options.isSet(QStringLiteral("to"))) {
        filter.to = parseDate(QStringLiteral("to"), context.options.value(QStringLiteral("to")));
    }
    if (context.options.isSet(QStringLiteral("source"))) {
        filter.source = ticketSourceFromName(context.options.value(QStringLiteral("source")));
        // An unknown source name yields no value and a usage error that quotes the name.
        if (!filter.source) {
            usageError(QStringLiteral("'--source' needs calculation, system, typed or tip-file, not '%1'")
                           .arg(context.options.value(QStringLiteral("source"))));
        }
    }
    const std::unique_ptr<TicketArchive> archive = openArchive(context);
    Ledger ledger;
    // makeLedger reads the archive's tickets and results; an ArchiveError there becomes a data
    // error carrying its message.
    try {
        ledger = makeLedger(archive->tickets(), archive->results(), filter);
    } catch (const ArchiveError& error) {
        dataError(QString::fromStdString(error.what()));
    }
    // The CSV is written before the PDF, so if the PDF fails, the finished CSV stays behind and no
    // report is printed.
    if (context.options.isSet(QStringLiteral("csv"))) {
        const QString csv = context.options.value(QStringLiteral("csv"));
        try {
            writeFileAtomically(csv, ledgerCsv(ledger));
        } catch (const std::exception& error) {
            dataError(QString::fromStdString(error.what()));
        }
    }
    if (context.options.isSet(QStringLiteral("pdf"))) {
        try {
            // The PDF uses the currency of the prize table option and the tickets page title from
            // the message table.
            writeDocumentPdf(context.options.value(QStringLiteral("pdf")),
                             *ledgerDocument(ledger, prizeTableOption(context).currency),
                             kk::text(msg::TicketsPageTitle));
        } catch (const std::exception& error) {
            dataError(QString::fromStdString(error.what()));
        }
    }
    if (context.json) {
        QJsonArray tickets;
        for (const LedgerEntry& entry : ledger.entries) {
            // Dates go out as ISO day strings converted from day numbers, and amounts stay in
            // cents.
            tickets.append(QJsonObject{
                {QStringLiteral("id"), static_cast<qint64>(entry.ticket.id)},
                {QStringLiteral("first_draw"),
                 dateFromDayNumber(entry.ticket.firstDraw).toString(Qt::ISODate)},
                {QStringLiteral("draws"), entry.ticket.draws},
                {QStringLiteral("draws_checked"), entry.drawsChecked},
                {QStringLiteral("source"), ticketSourceName(entry.ticket.source)},
                {QStringLiteral("stake_cents"), static_cast<qint64>(entry.ticket.stake)},
                {QStringLiteral("won_cents"), static_cast<qint64>(entry.won)},
                {QStringLiteral("all_priced"), entry.allPriced},
            });
        }
        printJson(context,
                  QJsonObject{{QStringLiteral("tickets"), tickets},
                              {QStringLiteral("months"), periodsJson(ledger.months)},
                              {QStringLiteral("years"), periodsJson(ledger.years)},
                              {QStringLiteral("spent_cents"), static_cast<qint64>(ledger.spent)},
                              {QStringLiteral("won_cents"), static_cast<qint64>(ledger.won)},
                              {QStringLiteral("balance_cents"), static_cast<qint64>(ledger.total())}});
        return;
    }
    // Text mode prints one tab-separated line per ticket, with checked draws over total draws, and
    // marks a ticket whose draws are not all priced.
    for (const LedgerEntry& entry : ledger.entries) {
        context.out << entry.ticket.id << '\t'
                    << dateFromDayNumber(entry.ticket.firstDraw).toString(Qt::ISODate) << '\t'
                    << entry.drawsChecked << '/' << entry.ticket.draws << " draws\tstake "
                    << plainAmountText(entry.ticket.stake) << "\twon " << plainAmountText(entry.won)
                    << (entry.allPriced ? "" : " (not all priced yet)") << '\n';
    }
    // Only years are printed as text; the months appear only in the JSON output.
    for (const LedgerPeriod& year : ledger.years) {
        context.out << year.period << ": spent " << plainAmountText(year.spent) << ", won "
                    << plainAmountText(year.won) << ", balance " << plainAmountText(year.balance()) << '\n';
    }
    context.out << "in all: spent " << plainAmountText(ledger.spent) << ", won "
                << plainAmountText(ledger.won) << ", balance " << plainAmountText(ledger.total()) << '\n';
}

} // namespace

Command ledgerCommandInfo() {
    // prizeSettingsOption adds the shared option that prizeTableOption reads for the PDF's
    // currency.
    return {
        QStringLiteral("ledger"),
        QStringLiteral(
            "What the played tickets cost and won: each ticket, the months and years, the balance"),
        {
            {QStringLiteral("archive"), QStringLiteral("FILE"),
             QStringLiteral("the ticket archive (default: Kronkugel.tickets beside --db)")},
            {QStringLiteral("db"), QStringLiteral("FILE"),
             QStringLiteral("the draw database beside the archive")},
            {QStringLiteral("from"), QStringLiteral("YYYY-MM-DD"),
             QStringLiteral("only tickets whose first draw day is on or after this day")},
            {QStringLiteral("to"), QStringLiteral("YYYY-MM-DD"),
             QStringLiteral("only tickets whose first draw day is on or before this day")},
            {QStringLiteral("source"), QStringLiteral("SOURCE"),
             QStringLiteral("only tickets from calculation, system, typed or tip-file")},
            {QStringLiteral("csv"), QStringLiteral("FILE"), QStringLiteral("also write the tickets as CSV")},
            {QStringLiteral("pdf"), QStringLiteral("FILE"),
             QStringLiteral("also write the ledger as the window prints it, as a PDF")},
            prizeSettingsOption(),
        },
        ledgerCommand,
    };
}

} // namespace kk::cli
