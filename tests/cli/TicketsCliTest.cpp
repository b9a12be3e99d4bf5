// kronkugel-cli tickets: a tip file played as a ticket, listed, deleted and restored, exact
// stakes, and the refusals.
#include "CliRun.h"

#include "app/Settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Result = kk::test::CliResult;

// Each test gets a fresh folder. The archive file in it is created by the first ticket that is
// added.
class TicketsCliTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString archive = folder.filePath(QStringLiteral("Kronkugel.tickets"));
    QString tips = folder.filePath(QStringLiteral("played.vlt"));

    // Two rows of five numbers, then a bonus ball and a trailing 0, each ended by CR LF.
    void SetUp() override {
        QFile file(tips);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1,2,3,4,5,6,0\r\n10,11,12,13,14,7,0\r\n");
    }
    // Puts `--archive` after the subcommand's own arguments, so every call uses the test's
    // archive.
    Result tickets(const QStringList& arguments) const {
        return kk::test::runCli(QStringList{QStringLiteral("tickets")} + arguments +
                                QStringList{QStringLiteral("--archive"), archive});
    }
    // Returns the ticket list as a JSON array. `--deleted` also includes deleted tickets.
    QJsonArray list(bool withDeleted = false) const {
        QStringList arguments{QStringLiteral("list"), QStringLiteral("--json")};
        if (withDeleted) {
            arguments << QStringLiteral("--deleted");
        }
        const Result result = tickets(arguments);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).array();
    }
};

TEST_F(TicketsCliTest, APlayedTipFileIsKeptAndCanBeDeletedAndRestored) {
    const Result added =
        tickets({QStringLiteral("add"), QStringLiteral("--tips"), tips, QStringLiteral("--first"),
                 QStringLiteral("2026-12-16"), QStringLiteral("--days"), QStringLiteral("2"),
                 QStringLiteral("--stake"), QStringLiteral("12,5"), QStringLiteral("--note"),
                 QStringLiteral("Weihnachten")});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    // "12,5" is read with a comma and printed as 12.50. The first ticket gets id 1.
    EXPECT_EQ(added.out, QStringLiteral("ticket 1: 2 rows for 2 draws from 2026-12-16, stake 12.50\n"));

    QJsonArray all = list();
    ASSERT_EQ(all.size(), 1);
    const QJsonObject ticket = all[0].toObject();
    EXPECT_EQ(ticket[QStringLiteral("first_draw")].toString(), QStringLiteral("2026-12-16"));
    EXPECT_EQ(ticket[QStringLiteral("draws")].toInt(), 2);
    EXPECT_EQ(ticket[QStringLiteral("stake_cents")].toInteger(), 1250);
    EXPECT_EQ(ticket[QStringLiteral("note")].toString(), QStringLiteral("Weihnachten"));
    // The rows come from the tip file in order. Row 2 is the second line, with bonus 7.
    const QJsonArray rows = ticket[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toObject()[QStringLiteral("numbers")].toArray(), (QJsonArray{10, 11, 12, 13, 14}));
    EXPECT_EQ(rows[1].toObject()[QStringLiteral("bonus")].toInt(), 7);

    // Deleting hides the ticket from the plain list but keeps it in the archive, so `--deleted`
    // still shows it and `restore` brings it back.
    ASSERT_EQ(tickets({QStringLiteral("delete"), QStringLiteral("--id"), QStringLiteral("1")}).status, 0);
    EXPECT_TRUE(list().isEmpty());
    ASSERT_EQ(list(true).size(), 1);
    ASSERT_EQ(tickets({QStringLiteral("restore"), QStringLiteral("--id"), QStringLiteral("1")}).status, 0);
    EXPECT_EQ(list().size(), 1);
}

TEST_F(TicketsCliTest, ANoteReachesTheTerminalEscapedAndTheJsonAsItIs) {
    // The note mixes an escape sequence, a bell, a right-to-left override and the one-character C1
    // control 0x9b.
    const QString note = QStringLiteral("\x1b]0;owned\x07 \u202eeton") + QChar(0x9b) + QStringLiteral("2J");
    const Result added =
        tickets({QStringLiteral("add"), QStringLiteral("--tips"), tips, QStringLiteral("--first"),
                 QStringLiteral("2026-12-16"), QStringLiteral("--note"), note});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();

    const Result listed = tickets({QStringLiteral("list")});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.endsWith(QStringLiteral("\t\\x1b]0;owned\\x07 \\u202eeton\\x9b2J\n")))
        << listed.out.toStdString();
    const Result json = tickets({QStringLiteral("list"), QStringLiteral("--json")});
    // None of the three runs may put a raw control character on stdout or stderr. This includes
    // the add command and the JSON output, whose string escapes are checked below to give back the
    // exact note.
    for (const Result& result : {added, listed, json}) {
        EXPECT_EQ(kk::test::rawControls(result.out + result.err), QString()) << result.out.toStdString();
    }
    EXPECT_EQ(
        QJsonDocument::fromJson(json.out.toUtf8()).array()[0].toObject()[QStringLiteral("note")].toString(),
        note);
}

TEST_F(TicketsCliTest, RefusesWhatCannotBeATicket) {
    struct Case {
        QStringList arguments;
        int status;
    };
    // Bad arguments give status 2. Deleting an unknown id gives status 1, and every refusal writes
    // to stderr.
    const std::vector<Case> cases = {
        {{QStringLiteral("add")}, 2},
        {{QStringLiteral("add"), QStringLiteral("--tips"), tips, QStringLiteral("--stake"),
          QStringLiteral("1.234")},
         2},
        {{QStringLiteral("add"), QStringLiteral("--tips"), tips, QStringLiteral("--stake"),
          QStringLiteral("-1")},
         2},
        {{QStringLiteral("add"), QStringLiteral("--tips"), tips, QStringLiteral("--days"),
          QStringLiteral("0")},
         2},
        {{QStringLiteral("delete"), QStringLiteral("--id"), QStringLiteral("9")}, 1},
        {{QStringLiteral("burn")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Result result = tickets(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.out.toStdString();
        EXPECT_FALSE(result.err.isEmpty());
    }
    // No refused call left a ticket behind.
    EXPECT_TRUE(list().isEmpty());
}

// "tickets check" checks what has arrived, once; a ticket added without a note or stake is fine.
TEST_F(TicketsCliTest, CheckTellsTheArrivedDrawsOnce) {
    const QString db = folder.filePath(QStringLiteral("Kronkugel.dat"));
    // A simulated history with a fixed seed, ending on 30 June, so the ticket below reaches past
    // its end.
    ASSERT_EQ(kk::test::runCli({QStringLiteral("simulate"), QStringLiteral("--seed"), QStringLiteral("5"),
                                QStringLiteral("--until"), QStringLiteral("2026-06-30"),
                                QStringLiteral("--out"), db})
                  .status,
              0);
    ASSERT_EQ(tickets({QStringLiteral("add"), QStringLiteral("--tips"), tips, QStringLiteral("--first"),
                       QStringLiteral("2026-06-20"), QStringLiteral("--days"), QStringLiteral("6")})
                  .status,
              0);
    const Result first =
        tickets({QStringLiteral("check"), QStringLiteral("--db"), db, QStringLiteral("--json")});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // Six results: two rows for each of the three draws inside the history.
    const QJsonArray checked =
        QJsonDocument::fromJson(first.out.toUtf8()).object()[QStringLiteral("checked")].toArray();
    // 20, 24 and 27 June are in the history; the three draw days after its end wait.
    ASSERT_EQ(checked.size(), 6);
    EXPECT_EQ(checked[0].toObject()[QStringLiteral("draw")].toString(), QStringLiteral("2026-06-20"));
    EXPECT_EQ(checked[5].toObject()[QStringLiteral("draw")].toString(), QStringLiteral("2026-06-27"));
    // The second check finds nothing new, because each draw is reported only once.
    EXPECT_EQ(tickets({QStringLiteral("check"), QStringLiteral("--db"), db}).out,
              QStringLiteral("no ticket has a new draw\n"));
    // Without `--db`, the check is refused as an argument error.
    EXPECT_EQ(tickets({QStringLiteral("check")}).status, 2);
}

// The update checks the played tickets as "tickets check" does, even when the service is away; the
// ledger sums what was spent and won by the prize table of the settings, and writes its CSV.
TEST_F(TicketsCliTest, TheUpdateChecksTheTicketsAndTheLedgerSumsThem) {
    const QString db = folder.filePath(QStringLiteral("Kronkugel.dat"));
    const QString settings = folder.filePath(QStringLiteral("settings.ini"));
    {
        // Every class wins 1,00 more than the next worse one: 12,00 for 5 + KK down to 1,00 for 0.
        kk::PrizeTable table = kk::defaultPrizeTable();
        // Index i gets 12 − i units of 100 cents: 1200 for "5 + KK" at index 0, down to 100 for
        // "0" at index 11.
        for (std::size_t i = 0; i < table.prizes.size(); ++i) {
            table.prizes[i] = 100 * static_cast<kk::Cents>(12 - i);
        }
        table.rowPrice = 250;
        ASSERT_TRUE(kk::Settings(settings).setPrizeTable(table));
    }
    ASSERT_EQ(kk::test::runCli({QStringLiteral("simulate"), QStringLiteral("--seed"), QStringLiteral("5"),
                                QStringLiteral("--until"), QStringLiteral("2026-06-30"),
                                QStringLiteral("--out"), db})
                  .status,
              0);
    // No `--stake` is given, so the stake comes from the settings: 2 rows × 3 draws × 250 = 1500
    // cents.
    const Result added =
        tickets({QStringLiteral("add"), QStringLiteral("--tips"), tips, QStringLiteral("--first"),
                 QStringLiteral("2026-06-20"), QStringLiteral("--days"), QStringLiteral("3"),
                 QStringLiteral("--settings"), settings, QStringLiteral("--json")});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    // Two rows for three draws at 2,50.
    EXPECT_EQ(QJsonDocument::fromJson(added.out.toUtf8()).object()[QStringLiteral("stake_cents")].toInteger(),
              1500);

    // The update still writes its JSON, including the ticket check, while reporting status 1.
    const Result update =
        kk::test::runCli({QStringLiteral("update"), QStringLiteral("--db"), db, QStringLiteral("--service"),
                          QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("--archive"), archive,
                          QStringLiteral("--settings"), settings, QStringLiteral("--json")});
    EXPECT_EQ(update.status, 1); // the service is not there
    const QJsonObject checked =
        QJsonDocument::fromJson(update.out.toUtf8()).object()[QStringLiteral("tickets")].toObject();
    const QJsonArray results = checked[QStringLiteral("checked")].toArray();
    // 2 rows × 3 draws = 6 results.
    ASSERT_EQ(results.size(), 6) << update.out.toStdString();
    qint64 won = 0;
    for (const QJsonValue& value : results) {
        const QJsonObject result = value.toObject();
        const int hits = result[QStringLiteral("hits")].toInt();
        const bool bonus = result[QStringLiteral("bonus")].toBool();
        // The class index is (5 − hits) × 2, plus 1 when the bonus ball is missed. For example, 3
        // hits without the bonus give index 5 and 100 × (12 − 5) = 700 cents.
        EXPECT_EQ(result[QStringLiteral("prize_cents")].toInteger(),
                  100 * (12 - ((5 - hits) * 2 + (bonus ? 0 : 1))));
        won += result[QStringLiteral("prize_cents")].toInteger();
    }
    // The update's total equals the sum of the prizes of its single results.
    EXPECT_EQ(checked[QStringLiteral("won_cents")].toInteger(), won);

    const QString csv = folder.filePath(QStringLiteral("ledger.csv"));
    // Only the archive is given. The spent amount is the stake stored with the ticket, 1500.
    const Result ledger = kk::test::runCli({QStringLiteral("ledger"), QStringLiteral("--archive"), archive,
                                            QStringLiteral("--csv"), csv, QStringLiteral("--json")});
    ASSERT_EQ(ledger.status, 0) << ledger.err.toStdString();
    const QJsonObject sums = QJsonDocument::fromJson(ledger.out.toUtf8()).object();
    EXPECT_EQ(sums[QStringLiteral("spent_cents")].toInteger(), 1500);
    EXPECT_EQ(sums[QStringLiteral("won_cents")].toInteger(), won);
    EXPECT_EQ(sums[QStringLiteral("balance_cents")].toInteger(), won - 1500);
    const QJsonArray months = sums[QStringLiteral("months")].toArray();
    // All three draws fall in June 2026, so there is one month.
    ASSERT_EQ(months.size(), 1);
    EXPECT_EQ(months[0].toObject()[QStringLiteral("period")].toString(), QStringLiteral("2026-06"));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The header, then the first ticket: the id, 3 of 3 draws checked, 2 rows, the tip-file source
    // and a stake of 15.00.
    EXPECT_TRUE(
        written.readAll().startsWith("id,first_draw,draws,draws_checked,rows,source,stake,won,balance,note\n"
                                     "1,2026-06-20,3,3,2,tip-file,15.00,"));
    // The ledger as a PDF, read back as text.
    const QString pdf = folder.filePath(QStringLiteral("ledger.pdf"));
    // Painting needs the program's own start (a graphical application object), so it runs the
    // built program.
    QProcess printing;
    printing.start(QStringLiteral(KK_CLI_PROGRAM),
                   {QStringLiteral("ledger"), QStringLiteral("--archive"), archive, QStringLiteral("--pdf"),
                    pdf, QStringLiteral("--settings"), settings});
    ASSERT_TRUE(printing.waitForFinished(60000));
    EXPECT_EQ(printing.exitCode(), 0) << printing.readAllStandardError().toStdString();
    QProcess reading;
    // Run without `-layout`. `simplified()` then makes the PDF's text one line with single blanks.
    reading.start(QStringLiteral(KK_PDFTOTEXT), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(reading.waitForFinished(60000));
    const QString printedText = QString::fromUtf8(reading.readAllStandardOutput()).simplified();
    // The command line speaks English unless told otherwise.
    EXPECT_TRUE(printedText.contains(QStringLiteral("My tickets"))) << printedText.toStdString();
    EXPECT_TRUE(printedText.contains(QStringLiteral("Spent: €15.00"))) << printedText.toStdString();
    // A filter that leaves nothing, and one the command refuses.
    const Result none =
        kk::test::runCli({QStringLiteral("ledger"), QStringLiteral("--archive"), archive,
                          QStringLiteral("--from"), QStringLiteral("2026-07-01"), QStringLiteral("--json")});
    // A `--from` after the ticket's draws leaves nothing to sum, so spent is 0.
    EXPECT_EQ(QJsonDocument::fromJson(none.out.toUtf8()).object()[QStringLiteral("spent_cents")].toInteger(),
              0);
    // A source value the command does not accept is refused with status 2.
    EXPECT_EQ(kk::test::runCli({QStringLiteral("ledger"), QStringLiteral("--archive"), archive,
                                QStringLiteral("--source"), QStringLiteral("lottery")})
                  .status,
              2);
}

} // namespace
