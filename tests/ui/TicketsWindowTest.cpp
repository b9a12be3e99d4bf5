// Played tickets in the window: "Als gespielt speichern", the page "Meine Tipps", the check after
// an update with its notification, deletion and its undoing, and the CSV export.
#include "WindowFixture.h"

#include "archive/TicketArchive.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/SyntheticHistory.h"
#include "ui/PlayedTicketDialog.h"
#include "ui/PrintPreview.h"
#include "ui/TicketsPage.h"
#include "ui/TipPage.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>
#include <QTableWidget>

#include <random>

namespace kk::test {
namespace {

// Each test starts from the January draws and an open, active window. The ticket archive is the
// file Kronkugel.tickets in the test's own folder.
class TicketsWindowTest : public WindowTest {
protected:
    // The database is written before open(), so the window that opens has the January draws to
    // check tickets against.
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
        open();
        showActive();
    }
    QString archivePath() const { return folder.filePath(QStringLiteral("Kronkugel.tickets")); }
    // Returns null once the dialog has been deleted. The tests wait for that with QTRY_VERIFY
    // after an accept that stores.
    PlayedTicketDialog* playedDialog() const { return window->findChild<PlayedTicketDialog*>(); }
    void showTicketsPage() const {
        auto* pages = find<QTabWidget>(QStringLiteral("PageControl1"));
        pages->setCurrentWidget(window->ticketsPage());
    }
};

// The stake shown in the dialog is only a proposal: the test overrides it with 11,50, and that
// typed amount is what is stored and reported.
TEST_F(TicketsWindowTest, TheSheetIsSavedAsPlayedWithItsPriceAndTheLedgerShowsIt) {
    setRow(0, {"3", "11", "40", "41", "42", "5"});
    setRow(1, {"7", "8", "9", "10", "12", "1"});
    // Printed rows are offered to be kept as played, never asked about.
    click(QStringLiteral("printPreviewButton"));
    // The offer appears both in the status bar panel and as a tool tip.
    EXPECT_TRUE(text(QStringLiteral("StatusBar1Panel2")).contains(kk::text(msg::PlayOffer)));
    EXPECT_EQ(QToolTip::text(), kk::text(msg::PlayOffer));
    // Every preview the print button opened is closed before the played dialog is opened.
    for (PrintPreview* preview : window->findChildren<PrintPreview*>()) {
        preview->close();
    }
    setRow(2, {"1", "2"}); // not played
    window->tipPage()->playedButton()->click();
    PlayedTicketDialog* dialog = playedDialog();
    ASSERT_NE(dialog, nullptr);
    // Today is Friday 20 January 2017: the next draw is Saturday's. Two rows at 2,00 each.
    EXPECT_EQ(dialog->findChild<QDateEdit*>(QStringLiteral("PlayedFirstDraw"))->date(), QDate(2017, 1, 21));
    auto* stake = dialog->findChild<QLineEdit*>(QStringLiteral("PlayedStake"));
    // Two complete rows at 2,00 each give 4,00. Row 2 holds only two numbers and adds nothing.
    EXPECT_EQ(stake->text(), QStringLiteral("4,00"));
    dialog->findChild<QSpinBox*>(QStringLiteral("PlayedDraws"))->setValue(2);
    dialog->findChild<QCheckBox*>(QStringLiteral("PlayedMultiplier"))->setChecked(true);
    EXPECT_EQ(stake->text(), QStringLiteral("12,00")); // (2 x 2,00 + 2 x 1,00) x 2
    dialog->findChild<QLineEdit*>(QStringLiteral("PlayedNote"))->setText(QStringLiteral("Büro"));

    // A stake that is no amount is said in the dialog, and nothing is stored.
    stake->setText(QStringLiteral("zwölf"));
    // With a stake that is no amount, accept keeps the dialog open. The problem label quotes the
    // text, and no archive file is created.
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("PlayedProblem"))
                    ->text()
                    .contains(QStringLiteral("zwölf")));
    EXPECT_FALSE(QFile::exists(archivePath()));
    // Accepting with "11,50" stores 1150 cents instead of the computed 12,00.
    stake->setText(QStringLiteral("11,50"));
    dialog->accept();
    QTRY_VERIFY(playedDialog() == nullptr);

    TicketArchive archive(archivePath());
    const std::vector<Ticket> tickets = archive.tickets();
    ASSERT_EQ(tickets.size(), 1U);
    // The incomplete third row of the sheet is not part of the ticket.
    EXPECT_EQ(tickets[0].rows.size(), 2U);
    // Row 0 keeps its bonus ball 5 and the multiplier checked in the dialog.
    EXPECT_EQ(tickets[0].rows[0], (TicketRow{{3, 11, 40, 41, 42}, 5, true}));
    EXPECT_EQ(tickets[0].firstDraw, dayNumberFromDate(QDate(2017, 1, 21)));
    EXPECT_EQ(tickets[0].draws, 2);
    EXPECT_EQ(tickets[0].stake, 1150);
    // Rows typed on the sheet are stored with the source Typed.
    EXPECT_EQ(tickets[0].source, TicketSource::Typed);
    EXPECT_EQ(tickets[0].note, QStringLiteral("Büro"));
    EXPECT_TRUE(text(QStringLiteral("StatusBar1Panel2")).contains(QStringLiteral("11,50")))
        << text(QStringLiteral("StatusBar1Panel2")).toStdString();

    showTicketsPage();
    QTableWidget* table = window->ticketsPage()->ticketTable();
    ASSERT_EQ(table->rowCount(), 1);
    // Column 2 reads checked draws against played draws. Neither of the two draws from 21 January
    // on has been checked yet.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("0 / 2"));
    EXPECT_EQ(table->item(0, 8)->text(), QStringLiteral("Büro"));
    // The totals label already counts the new stake.
    EXPECT_TRUE(window->ticketsPage()->totalsLabel()->text().contains(QStringLiteral("11,50")));
}

// A click with no row at all, and a click with 11 twice in a row, each record one error. Neither
// opens the dialog or creates the archive.
TEST_F(TicketsWindowTest, ARowWithANumberTwiceOrNoRowAtAllIsNeverStored) {
    window->tipPage()->playedButton()->click();
    EXPECT_EQ(playedDialog(), nullptr);
    ASSERT_EQ(platform.errors.size(), 1);
    // The first error is PlayedNoRows. The second click adds a second error.
    EXPECT_EQ(platform.errors.back(), kk::text(msg::PlayedNoRows));
    setRow(0, {"3", "11", "11", "41", "42", "5"});
    window->tipPage()->playedButton()->click();
    EXPECT_EQ(playedDialog(), nullptr);
    EXPECT_EQ(platform.errors.size(), 2);
    EXPECT_FALSE(QFile::exists(archivePath()));
}

// After an update the tickets whose draws arrived are checked; a win while the window is minimised
// comes as a desktop notification; the page shows it; a deleted ticket comes back; the export
// writes the ledger.
TEST_F(TicketsWindowTest, TheCheckAfterAnUpdateTellsTheWinAndThePageKeepsTheLedger) {
    {
        // The archive object lives only in this block, so it is destroyed before the window reads
        // the file.
        TicketArchive archive(archivePath());
        Ticket ticket;
        // The draw of 11 January: 3 9 17 50 61, KK 7, Kronfaktor 3. Three hits and the ball.
        ticket.rows = {TicketRow{{3, 9, 17, 1, 2}, 7, false}, TicketRow{{20, 21, 22, 23, 24}, 1, false}};
        ticket.firstDraw = dayNumberFromDate(QDate(2017, 1, 11));
        ticket.draws = 3; // 11, 14 and 18 January; the last is not drawn yet
        ticket.stake = 1200;
        ticket.source = TicketSource::System;
        archive.add(ticket);
    }
    // The window is minimised so that the win is reported as a desktop notification.
    window->showMinimized();
    window->checkTicketsAfterUpdate();
    // The check can finish after the call returns, so the count is polled until it reaches one.
    QTRY_COMPARE(platform.notifications.size(), 1U);
    const PrizeTable prizes = settings->prizeTable();
    // The expected win is read from the settings' prize table for the class of 3 hits with the
    // ball, so the test does not depend on fixed prize amounts.
    const Cents won = prizes.prizes[static_cast<std::size_t>(hitClassIndex(3, true))];
    EXPECT_EQ(platform.notifications[0].title, kk::text(msg::WinNotificationTitle));
    EXPECT_TRUE(platform.notifications[0].text.contains(amountText(won, prizes.currency)))
        << platform.notifications[0].text.toStdString();
    // Nothing new: no second check of the same draws, no second notification.
    window->checkTicketsAfterUpdate();
    // This gives a second, wrongly repeated check time to post its notification.
    QTest::qWait(200);
    EXPECT_EQ(platform.notifications.size(), 1U);
    window->showNormal();

    showTicketsPage();
    TicketsPage* page = window->ticketsPage();
    QTableWidget* table = page->ticketTable();
    ASSERT_EQ(table->rowCount(), 1);
    // "2 / 3": the draws of 11 and 14 January are checked, and 18 January is still open.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("2 / 3"));
    EXPECT_EQ(table->item(0, 6)->text(), amountText(won, prizes.currency));
    // Column 7 is the win minus the stake of 12,00.
    EXPECT_EQ(table->item(0, 7)->text(), amountText(won - 1200, prizes.currency));

    // Deleted, then restored.
    table->selectRow(0);
    // Deleting hides the ticket from the table and drops the totals to zero.
    find<QPushButton>(QStringLiteral("LedgerDelete"))->click();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(page->totalsLabel()->text().contains(amountText(0, prizes.currency)));
    find<QCheckBox>(QStringLiteral("LedgerShowDeleted"))->setChecked(true);
    ASSERT_EQ(table->rowCount(), 1);
    table->selectRow(0);
    // The Delete button is disabled for a ticket that is already deleted. Restore brings it back
    // into the default view.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("LedgerDelete"))->isEnabled());
    find<QPushButton>(QStringLiteral("LedgerRestore"))->click();
    find<QCheckBox>(QStringLiteral("LedgerShowDeleted"))->setChecked(false);
    ASSERT_EQ(table->rowCount(), 1);
    // The archive still holds exactly one ticket after delete and restore.
    EXPECT_EQ(TicketArchive(archivePath()).tickets().size(), 1U);

    // The ledger and the ticket through the print preview, to a PDF.
    const auto printedBy = [&](const QString& button, const QString& name) {
        find<QPushButton>(button)->click();
        auto* preview = window->findChild<PrintPreview*>();
        EXPECT_NE(preview, nullptr);
        if (preview == nullptr) {
            return QString();
        }
        const QString pdf = folder.filePath(name);
        platform.queueSaveFileName(pdf);
        preview->savePdfAction()->trigger();
        preview->close();
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pdfText(pdf);
    };
    const QString ledgerText = printedBy(QStringLiteral("LedgerPrint"), QStringLiteral("ledger.pdf"));
    EXPECT_TRUE(ledgerText.contains(kk::text(msg::TicketsPageTitle))) << ledgerText.toStdString();
    // pdftotext writes the blank before the currency as a plain one.
    EXPECT_TRUE(ledgerText.contains(amountText(won, prizes.currency).replace(QChar(0xA0), QLatin1Char(' '))))
        << ledgerText.toStdString();
    // The ticket print uses the ticket selected in the table.
    table->selectRow(0);
    const QString ticketText = printedBy(QStringLiteral("TicketPrint"), QStringLiteral("ticket.pdf"));
    // Row 1 of the ticket is printed with its bonus ball, and its hit class appears as "3 + KK".
    EXPECT_TRUE(ticketText.contains(QStringLiteral("1. 3 9 17 1 2 KK 7"))) << ticketText.toStdString();
    EXPECT_TRUE(ticketText.contains(QStringLiteral("3 + KK"))) << ticketText.toStdString();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();

    const QString csv = folder.filePath(QStringLiteral("ledger.csv"));
    platform.queueSaveFileName(csv);
    // The export writes to the queued file name without asking anything else.
    find<QPushButton>(QStringLiteral("LedgerExport"))->click();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file must hold a header line and at least one data line.
    ASSERT_GE(lines.size(), 2);
    // In the first data line, amounts use a dot and carry no currency, unlike the table's
    // amountText.
    EXPECT_TRUE(lines[1].startsWith("1,2017-01-11,3,2,2,system,12.00," + plainAmountText(won).toUtf8()))
        << lines[1].toStdString();
}

// A year of tickets over a simulated history: the page lists them all, its balance chart ends at
// the ledger's balance, and the months hold twelve rows. KK_PICTURES names a folder for a picture.
TEST_F(TicketsWindowTest, AYearOfTicketsFillsThePageAndItsChart) {
    // The generated history replaces the January database written in SetUp.
    const std::vector<TZiehung> history = syntheticHistory(21, QDate(2017, 1, 14));
    writeDatabase(databasePath(), history);
    // A fixed seed makes the tickets, and with them the ledger, the same on every run.
    std::mt19937 random(7);
    {
        TicketArchive archive(archivePath());
        // Tickets start on the last 104 draws, stepping one or two draws at a time.
        for (std::size_t i = history.size() - 104; i < history.size(); i += 1 + random() % 2) {
            Ticket ticket;
            for (int r = 0; r < 1 + static_cast<int>(random() % 6); ++r) {
                // Rows near the draw, so some win.
                const TZiehung& draw = history[i];
                // The first two numbers of each row come from the ticket's first draw, so every
                // row hits that draw at least twice. The bonus ball is 1 to 26, and about one row
                // in three has the multiplier.
                ticket.rows.push_back(
                    TicketRow{{draw.Zahlen[0], draw.Zahlen[1], static_cast<int>(1 + random() % 69),
                               static_cast<int>(1 + random() % 69), static_cast<int>(1 + random() % 69)},
                              static_cast<int>(1 + random() % 26),
                              random() % 3 == 0});
            }
            ticket.firstDraw = history[i].Datum;
            ticket.stake = stakeFor(settings->prizeTable(), static_cast<int>(ticket.rows.size()), 0, 1);
            ticket.source = static_cast<TicketSource>(random() % 4);
            ticket.note = random() % 4 == 0 ? QStringLiteral("Tippgemeinschaft") : QString();
            archive.add(ticket);
        }
    }
    window->resize(900, 700);
    window->checkTicketsAfterUpdate();
    // The check has finished once the status bar shows the start of the TicketsChecked message.
    QTRY_VERIFY(text(QStringLiteral("StatusBar1Panel2")).contains(kk::text(msg::TicketsChecked).left(10)));
    showTicketsPage();
    TicketsPage* page = window->ticketsPage();
    // The expected figures come from a ledger built straight from the archive, independent of the
    // page.
    const Ledger ledger = [&] {
        TicketArchive archive(archivePath());
        return makeLedger(archive.tickets(), archive.results(), {});
    }();
    EXPECT_EQ(page->ticketTable()->rowCount(), static_cast<int>(ledger.entries.size()));
    EXPECT_GT(ledger.won, 0);
    EXPECT_EQ(find<QTableWidget>(QStringLiteral("LedgerMonths"))->rowCount(), 13); // Jan 2016 to Jan 2017
    const QList<QAbstractSeries*> series = page->chartView()->chart()->series();
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(page->chartView()->chart()->axes().size(), 2);
    for (QAbstractAxis* axis : page->chartView()->chart()->axes()) {
        EXPECT_TRUE(axis->isVisible());
        EXPECT_TRUE(axis->labelsVisible());
    }
    const auto* line = qobject_cast<QLineSeries*>(series[0]);
    ASSERT_NE(line, nullptr);
    // The chart is in currency units and the ledger in cents, so the ledger total is divided by
    // 100.
    EXPECT_DOUBLE_EQ(line->points().back().y(), static_cast<double>(ledger.total()) / 100.0);
    // Pictures are taken only when KK_PICTURES is set. This part asserts nothing beyond the dialog
    // appearing.
    const QString pictures = qEnvironmentVariable("KK_PICTURES");
    if (!pictures.isEmpty()) {
        QTest::qWait(200); // the chart lays out its axes in a posted event
        window->grab().save(pictures + QStringLiteral("/ledger-page.png"));
        window->tipPage()->playedButton();
        auto* pages = find<QTabWidget>(QStringLiteral("PageControl1"));
        pages->setCurrentWidget(window->tipPage());
        setRow(0, {"3", "11", "40", "41", "42", "5"});
        window->tipPage()->playedButton()->click();
        // The picture of the dialog is taken only once it is shown.
        QTRY_VERIFY(playedDialog() != nullptr && playedDialog()->isVisible());
        QTest::qWait(200);
        playedDialog()->grab().save(pictures + QStringLiteral("/played-dialog.png"));
        window->grab().save(pictures + QStringLiteral("/tip-page.png"));
        // The dialog is rejected, so the picture run stores no ticket.
        playedDialog()->reject();
    }
}

} // namespace
} // namespace kk::test
