// The played tickets in the main window: "Als gespielt speichern" on the tip page, the page "Meine
// Tipps" with its ledger, and the check of the archive after every update.
#include "ui/MainWindow.h"

#include "app/Settings.h"
#include "archive/Ledger.h"
#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "odds/SheetOdds.h"
#include "platform/Platform.h"
#include "print/LedgerDocument.h"
#include "ui/PlayedTicketDialog.h"
#include "ui/PrintPreview.h"
#include "ui/TicketsPage.h"
#include "ui/TipPage.h"

#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolTip>

#include <algorithm>

namespace {

/// Says a damaged archive put aside (the program began a new one), in the status bar and a box.
void tellPutAside(kk::Reporter& reporter, const kk::ArchiveOpening& opening) {
    if (opening.putAside) {
        // Nothing is said when the archive opened normally; otherwise the message carries the
        // damage text and the path of the set-aside file in native separators.
        reporter.error(kk::text(kk::msg::ArchivePutAside)
                           .arg(opening.damage, QDir::toNativeSeparators(opening.asidePath)));
    }
}

} // namespace

QWidget* TForm1::buildTicketsPage() {
    // The page is parented to m_pages and kept in m_ticketsPage, which the handlers compare with
    // the current tab before refreshing.
    m_ticketsPage = new kk::TicketsPage(m_pages);
    return m_ticketsPage;
}

QString TForm1::ticketArchivePath() const {
    // Derived from the draw database's path on each call, so the archive follows the database in
    // use.
    return kk::archiveBeside(m_state.drawFilePath());
}

void TForm1::connectTickets() {
    connect(m_tipPage->playedButton(), &QPushButton::clicked, this, &TForm1::SaveAsPlayedClick);
    // Rows the user typed are the user's, whatever filled the sheet before.
    connect(m_tipPage, &kk::TipPage::boxEdited, this, [this] { m_sheetOrigin = {}; });
    // The ledger is read again whenever the tickets page becomes the current tab, so it is fresh
    // when seen and not read while hidden.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_ticketsPage) {
            refreshLedger();
        }
    });
    connect(m_ticketsPage, &kk::TicketsPage::filterChanged, this, &TForm1::refreshLedger);
    // Delete and restore both go through setTicketDeleted, differing only in the flag.
    connect(m_ticketsPage, &kk::TicketsPage::deleteRequested, this,
            [this](std::int64_t id) { setTicketDeleted(id, true); });
    connect(m_ticketsPage, &kk::TicketsPage::restoreRequested, this,
            [this](std::int64_t id) { setTicketDeleted(id, false); });
    connect(m_ticketsPage, &kk::TicketsPage::exportRequested, this, &TForm1::exportLedger);
    // No id prints the whole filtered ledger; an id prints that ticket alone.
    connect(m_ticketsPage, &kk::TicketsPage::printLedgerRequested, this,
            [this] { printTickets(std::nullopt); });
    connect(m_ticketsPage, &kk::TicketsPage::printTicketRequested, this,
            [this](std::int64_t id) { printTickets(id); });
    // The amounts of the page follow a changed currency.
    connect(m_ticketsPage, &kk::TicketsPage::prizesRequested, this, [this] {
        editPrizeTable();
        refreshLedger();
    });
}

void TForm1::SaveAsPlayedClick() {
    m_guard.run([this] {
        const kk::Sheet sheet = m_tipPage->sheet();
        // A ticket takes five different numbers: a row repeating one is never played.
        if (const auto repeated = kk::firstRepeatedNumber(sheet)) {
            m_reporter.error(kk::repeatedNumberText(*repeated));
            return;
        }
        kk::Ticket ticket;
        // Only the rows playedRows yields become ticket rows; a sheet with none is refused below.
        for (const kk::PlayedRow& row : kk::playedRows(sheet)) {
            ticket.rows.push_back(kk::TicketRow{row.main, row.bonus, false});
        }
        if (ticket.rows.empty()) {
            m_reporter.error(kk::text(kk::msg::PlayedNoRows));
            return;
        }
        // Source and origin come from m_sheetOrigin, which an edited box resets to its default, so
        // a typed change is not recorded under what filled the sheet.
        ticket.source = m_sheetOrigin.source;
        ticket.origin = m_sheetOrigin.origin;
        // The draw of today still counts when it is a draw day.
        ticket.firstDraw = kk::dayNumberFromDate(kk::drawDayAfter(m_platform.today().addDays(-1)));
        // A new ticket starts with one draw; the dialog edits it, and the stake reported later
        // comes from the ticket it returns.
        ticket.draws = 1;
        auto* dialog = new kk::PlayedTicketDialog(ticket, m_settings.prizeTable(), this);
        // The dialog deletes itself when closed; open() returns at once, so saving happens only in
        // the accepted slot.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            // The dialog's ticket is taken when it is accepted; an empty optional saves nothing.
            m_guard.run([this, played = dialog->ticket()] {
                if (!played) {
                    return;
                }
                const QString path = ticketArchivePath();
                std::int64_t id = 0;
                // Opening, appending and reading the opening state all happen inside awaitBeside;
                // id is set there by reference and read only after awaitBeside returns.
                const kk::ArchiveOpening opening = kk::awaitBeside([&] {
                    kk::TicketArchive archive(path);
                    id = archive.add(*played);
                    return archive.opening();
                });
                tellPutAside(m_reporter, opening);
                const kk::PrizeTable prices = m_settings.prizeTable();
                // The saved message gives the new id, the row count, the draws, the first draw day
                // in the short locale format and the stake in the prize table's currency.
                m_statusPanel2->setText(
                    kk::text(kk::msg::PlayedSaved)
                        .arg(id)
                        .arg(played->rows.size())
                        .arg(played->draws)
                        .arg(kk::textLocale().toString(kk::dateFromDayNumber(played->firstDraw),
                                                       QLocale::ShortFormat),
                             kk::amountText(played->stake, prices.currency)));
                refreshLedger();
            });
        });
        dialog->open();
    });
}

void TForm1::refreshLedger() {
    m_guard.run([this] {
        const QString path = ticketArchivePath();
        const kk::LedgerFilter filter = m_ticketsPage->filter();
        // Everything read from the archive travels out of awaitBeside in one value, so the page is
        // filled afterwards, outside it.
        struct Read {
            kk::Ledger ledger;
            QDate first;
            QDate last;
            kk::ArchiveOpening opening;
        };
        // No archive yet: an empty ledger, and no file made only by looking.
        const Read read = kk::awaitBeside([&] {
            Read done;
            if (!QFileInfo::exists(path)) {
                return done;
            }
            kk::TicketArchive archive(path);
            done.opening = archive.opening();
            const std::vector<kk::Ticket> tickets = archive.tickets(true);
            for (const kk::Ticket& ticket : tickets) {
                const QDate day = kk::dateFromDayNumber(ticket.firstDraw);
                // first and last start invalid; the first ticket sets both and later ones widen
                // them, so with no tickets both stay invalid and showLedger leaves the date edits
                // alone.
                done.first = done.first.isValid() ? std::min(done.first, day) : day;
                done.last = done.last.isValid() ? std::max(done.last, day) : day;
            }
            done.ledger = kk::makeLedger(tickets, archive.results(), filter);
            return done;
        });
        // Reported after awaitBeside, from the state the archive gave when it was opened.
        tellPutAside(m_reporter, read.opening);
        m_ticketsPage->showLedger(read.ledger, m_settings.prizeTable().currency, read.first, read.last);
    });
}

void TForm1::setTicketDeleted(std::int64_t id, bool deleted) {
    m_guard.run([this, id, deleted] {
        const QString path = ticketArchivePath();
        kk::awaitBeside([&] { kk::TicketArchive(path).setDeleted(id, deleted); });
        // Only a deletion is announced; a restore shows itself in the refreshed ledger.
        if (deleted) {
            m_statusPanel2->setText(kk::text(kk::msg::LedgerDeleted).arg(id));
        }
        refreshLedger();
    });
}

void TForm1::exportLedger() {
    m_guard.run([this] {
        kk::FileDialogOptions options;
        options.title = kk::text(kk::msg::LedgerExport);
        options.folder = m_state.Home;
        options.fileName = QStringLiteral("Meine Tipps.csv");
        options.defaultExtension = QStringLiteral("csv");
        options.filter = QStringLiteral("CSV (*.csv)");
        const QString target = m_platform.saveFileName(options);
        if (target.isEmpty()) {
            return;
        }
        const QString path = ticketArchivePath();
        kk::LedgerFilter filter = m_ticketsPage->filter();
        // Deleted tickets are never exported, whatever the check box says; the other filter
        // choices apply.
        filter.withDeleted = false;
        kk::awaitBeside([&] {
            kk::Ledger ledger;
            // Without an archive the ledger stays empty and the CSV is still written, so exporting
            // never creates an archive file.
            if (QFileInfo::exists(path)) {
                kk::TicketArchive archive(path);
                ledger = kk::makeLedger(archive.tickets(), archive.results(), filter);
            }
            kk::writeFileAtomically(target, kk::ledgerCsv(ledger));
        });
        m_statusPanel2->setText(kk::text(kk::msg::LedgerExported).arg(QDir::toNativeSeparators(target)));
    });
}

void TForm1::printTickets(std::optional<std::int64_t> ticket) {
    m_guard.run([this, ticket] {
        const QString path = ticketArchivePath();
        kk::LedgerFilter filter = m_ticketsPage->filter();
        // Printing, like export, leaves deleted tickets out of the ledger document.
        filter.withDeleted = false;
        const QString currency = m_settings.prizeTable().currency;
        struct Read {
            std::vector<kk::Ticket> tickets;
            std::vector<kk::RowResult> results;
        };
        const Read read = kk::awaitBeside([&] {
            Read done;
            if (QFileInfo::exists(path)) {
                kk::TicketArchive archive(path);
                done.tickets = archive.tickets(true);
                done.results = archive.results();
            }
            return done;
        });
        if (!ticket) {
            kk::showPrintPreview(
                this, m_platform, m_state.Home + QStringLiteral("Meine Tipps.pdf"),
                *kk::ledgerDocument(kk::makeLedger(read.tickets, read.results, filter), currency));
            return;
        }
        // The requested id is looked up among the read tickets; if none has it, no preview opens.
        for (const kk::Ticket& one : read.tickets) {
            if (one.id == *ticket) {
                kk::showPrintPreview(this, m_platform,
                                     m_state.Home + QStringLiteral("Tipp %1.pdf").arg(one.id),
                                     *kk::ticketDocument(one, read.results, currency));
            }
        }
    });
}

void TForm1::offerToSaveAsPlayed(bool inStatusBar) {
    // Offered, never asked: a note beside the button, and after what the status bar says.
    const QString offer = kk::text(kk::msg::PlayOffer);
    QPushButton* button = m_tipPage->playedButton();
    if (button->isVisible()) {
        // The tip is placed under the button's bottom-left corner, and only when the button is
        // visible.
        QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), offer, button);
    }
    const QString said = m_statusPanel2->text();
    // The offer is appended after two spaces and only once; with inStatusBar false the panel is
    // left as it is.
    if (inStatusBar && !said.contains(offer)) {
        m_statusPanel2->setText(said.isEmpty() ? offer : said + QStringLiteral("  ") + offer);
    }
}

void TForm1::checkTicketsAfterUpdate() {
    const QString archive = ticketArchivePath();
    const QString database = m_state.drawFilePath();
    const kk::PrizeTable prizes = m_settings.prizeTable();
    // The work lambda captures the paths and the prize table by value and touches nothing of the
    // window; its outcome reaches ticketsChecked through the second lambda.
    m_ticketCheck.start(
        this,
        [archive, database, prizes] {
            TicketCheckOutcome outcome;
            try {
                // With no archive the outcome keeps its default check, whose empty results make
                // ticketsChecked return early.
                if (QFileInfo::exists(archive)) {
                    // The scan steps over damaged records: no ticket is checked against one.
                    const kk::DrawList draws = kk::readAllDraws(database);
                    outcome.check = kk::checkArrivedTickets(archive, draws.draws, prizes);
                }
            } catch (const std::exception& error) {
                outcome.failure = QString::fromStdString(error.what());
            }
            return outcome;
        },
        [this](const TicketCheckOutcome& outcome) { ticketsChecked(outcome); });
}

void TForm1::ticketsChecked(const TicketCheckOutcome& outcome) {
    m_guard.run([this, &outcome] {
        // A failure is reported alone, with no put-aside note and no totals.
        if (!outcome.failure.isEmpty()) {
            m_reporter.error(outcome.failure);
            return;
        }
        tellPutAside(m_reporter, outcome.check.opening);
        // No checked results means no message at all.
        if (outcome.check.results.empty()) {
            return;
        }
        const QString currency = m_settings.prizeTable().currency;
        // m_wonSinceStart adds up every check's winnings, so later messages carry the running
        // total: winnings of 500 and then 200 cents make it 700, shown once it is above zero.
        m_wonSinceStart += outcome.check.won;
        QString text = kk::text(kk::msg::TicketsChecked)
                           .arg(outcome.check.results.size())
                           .arg(kk::amountText(outcome.check.won, currency));
        if (m_wonSinceStart > 0) {
            text += QLatin1Char(' ') +
                    kk::text(kk::msg::WonSinceStart).arg(kk::amountText(m_wonSinceStart, currency));
        }
        m_statusPanel2->setText(text);
        // A system notification is sent only when this check won something while the window is
        // minimized.
        if (outcome.check.won > 0 && isMinimized()) {
            m_platform.notify(kk::text(kk::msg::WinNotificationTitle), text);
        }
        // The ledger is read again only when its page is the one shown.
        if (m_pages->currentWidget() == m_ticketsPage) {
            refreshLedger();
        }
    });
}
