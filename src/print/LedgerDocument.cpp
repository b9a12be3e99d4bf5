#include "print/LedgerDocument.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"

#include <QLocale>

namespace kk {

namespace {

const QString kTable =
    QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                   "style=\"border-collapse: collapse; border-color: #808080;\">");

QString headings(int text) {
    QString row = QStringLiteral("<thead><tr>");
    for (const QString& heading : kk::text(text).split(QLatin1Char('|'))) {
        row += QStringLiteral("<th>%1</th>").arg(heading.toHtmlEscaped());
    }
    return row + QStringLiteral("</tr></thead>");
}

QString cell(const QString& text, bool right = false) {
    return QStringLiteral("<td%1>%2</td>")
        .arg(right ? QStringLiteral(" align=\"right\"") : QString(), text.toHtmlEscaped());
}

QString dayText(double day) {
    return textLocale().toString(dateFromDayNumber(day), QLocale::ShortFormat);
}

std::unique_ptr<QTextDocument> document(const QString& title, const QString& html) {
    auto page = std::make_unique<QTextDocument>();
    page->setMetaInformation(QTextDocument::DocumentTitle, title);
    QFont font = page->defaultFont();
    font.setPointSize(10);
    page->setDefaultFont(font);
    page->setHtml(QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped()) + html);
    return page;
}

} // namespace

std::unique_ptr<QTextDocument> ledgerDocument(const Ledger& ledger, const QString& currency) {
    QString title = kk::text(msg::TicketsPageTitle);
    if (!ledger.entries.empty()) {
        title += QStringLiteral(" %1 – %2")
                     .arg(dayText(ledger.entries.front().ticket.firstDraw),
                          dayText(ledger.entries.back().ticket.firstDraw));
    }
    QString html = kTable + headings(msg::LedgerColumns);
    for (const LedgerEntry& entry : ledger.entries) {
        const Ticket& ticket = entry.ticket;
        if (ticket.deleted) {
            continue;
        }
        html += QStringLiteral("<tr>") + cell(QString::number(ticket.id), true) +
                cell(dayText(ticket.firstDraw)) +
                cell(QStringLiteral("%1 / %2").arg(entry.drawsChecked).arg(ticket.draws)) +
                cell(QString::number(ticket.rows.size()), true) + cell(ticketSourceText(ticket.source)) +
                cell(amountText(ticket.stake, currency), true) + cell(amountText(entry.won, currency), true) +
                cell(amountText(entry.won - ticket.stake, currency), true) + cell(ticket.note) +
                QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p></p>") + kTable + headings(msg::LedgerPeriodColumns);
    for (const LedgerPeriod& year : ledger.years) {
        html += QStringLiteral("<tr>") + cell(year.period) + cell(amountText(year.spent, currency), true) +
                cell(amountText(year.won, currency), true) +
                cell(amountText(year.balance(), currency), true) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p><b>%1</b></p>")
                .arg(kk::text(msg::LedgerTotals)
                         .arg(amountText(ledger.spent, currency), amountText(ledger.won, currency),
                              amountText(ledger.total(), currency))
                         .toHtmlEscaped());
    return document(title, html);
}

std::unique_ptr<QTextDocument> ticketDocument(const Ticket& ticket, std::span<const RowResult> results,
                                              const QString& currency) {
    const QString title = kk::text(msg::TicketHeading)
                              .arg(ticket.id)
                              .arg(ticket.draws)
                              .arg(dayText(ticket.firstDraw), amountText(ticket.stake, currency));
    QString html;
    if (!ticket.note.isEmpty() || !ticket.origin.isEmpty()) {
        html += QStringLiteral("<p>%1</p>")
                    .arg((ticketSourceText(ticket.source) + QStringLiteral(" ") + ticket.origin +
                          QStringLiteral(" ") + ticket.note)
                             .trimmed()
                             .toHtmlEscaped());
    }
    html += kTable;
    for (std::size_t r = 0; r < ticket.rows.size(); ++r) {
        const TicketRow& row = ticket.rows[r];
        html += QStringLiteral("<tr>") + cell(QStringLiteral("%1.").arg(r + 1), true);
        for (const int number : row.main) {
            html += cell(QString::number(number), true);
        }
        html += cell(QStringLiteral("KK %1").arg(row.bonus)) +
                cell(row.multiplier ? kk::text(msg::PlayedMultiplier) : QString()) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    Cents won = 0;
    for (const RowResult& result : results) {
        if (result.ticket != ticket.id) {
            continue;
        }
        won += result.prize.value_or(0);
        const QString hits =
            QString::number(result.hits) + (result.bonus ? QStringLiteral(" + KK") : QString());
        html +=
            QStringLiteral("<p>%1</p>")
                .arg(kk::text(msg::TicketResultLine)
                         .arg(dayText(result.drawDay))
                         .arg(result.row + 1)
                         .arg(hits, result.prize ? amountText(*result.prize, currency) : QStringLiteral("–"))
                         .toHtmlEscaped());
    }
    html += QStringLiteral("<p><b>%1</b></p>")
                .arg(kk::text(msg::LedgerTotals)
                         .arg(amountText(ticket.stake, currency), amountText(won, currency),
                              amountText(won - ticket.stake, currency))
                         .toHtmlEscaped());
    return document(title, html);
}

} // namespace kk
