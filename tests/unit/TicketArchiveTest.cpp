// The archive of played tickets: a round trip, deletion and its undoing, the schema version, a
// damaged file put aside, a newer schema refused, and two programs writing at once.
#include "archive/TicketArchive.h"

#include "draws/SyntheticHistory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <map>
#include <set>
#include <thread>
#include <tuple>

namespace {

using kk::Ticket;
using kk::TicketArchive;
using kk::TicketRow;
using kk::TicketSource;

Ticket sampleTicket(int salt) {
    Ticket ticket;
    ticket.rows = {TicketRow{{1, 2, 3, 4, 5 + salt}, 7, false}, TicketRow{{10, 20, 30, 40, 50}, 26, true}};
    ticket.firstDraw = 46000 + salt;
    ticket.draws = 2;
    ticket.stake = 1234 + salt; // 12,34 plus the salt, in cents
    ticket.source = TicketSource::System;
    ticket.origin = QStringLiteral("3 if 4, seed %1").arg(salt);
    ticket.note = QStringLiteral("Notiz „%1“ – ünïcödé").arg(salt);
    return ticket;
}

class TicketArchiveTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Kronkugel.tickets"));
};

TEST_F(TicketArchiveTest, KeepsEveryTicketAsStoredAcrossOpenings) {
    std::vector<Ticket> stored;
    {
        TicketArchive archive(path);
        EXPECT_FALSE(archive.opening().putAside);
        EXPECT_EQ(archive.schemaVersion(), TicketArchive::kSchemaVersion);
        for (int salt = 0; salt < 3; ++salt) {
            Ticket ticket = sampleTicket(salt);
            ticket.id = archive.add(ticket);
            stored.push_back(ticket);
        }
    }
    {
        // A ticket whose texts were never set keeps them empty.
        TicketArchive archive(path);
        Ticket bare;
        bare.rows = {TicketRow{{1, 2, 3, 4, 5}, 0, false}};
        bare.id = archive.add(bare);
        bare.origin = QStringLiteral("");
        bare.note = QStringLiteral("");
        stored.push_back(bare);
    }
    TicketArchive again(path);
    EXPECT_EQ(again.tickets(), stored);
    ASSERT_TRUE(again.ticket(stored[1].id).has_value());
    EXPECT_EQ(*again.ticket(stored[1].id), stored[1]);
    EXPECT_FALSE(again.ticket(999).has_value());
}

TEST_F(TicketArchiveTest, ADeletedTicketIsOnlyMarkedAndComesBack) {
    TicketArchive archive(path);
    const std::int64_t first = archive.add(sampleTicket(1));
    const std::int64_t second = archive.add(sampleTicket(2));
    ASSERT_TRUE(archive.setDeleted(first, true));
    ASSERT_EQ(archive.tickets().size(), 1U);
    EXPECT_EQ(archive.tickets().front().id, second);
    ASSERT_EQ(archive.tickets(true).size(), 2U);
    EXPECT_TRUE(archive.tickets(true).front().deleted);
    EXPECT_EQ(archive.tickets(true).front().rows.size(), 2U);
    ASSERT_TRUE(archive.setDeleted(first, false));
    EXPECT_EQ(archive.tickets().size(), 2U);
    EXPECT_FALSE(archive.setDeleted(4711, true));
}

// A file that is no archive, or one SQLite finds broken, goes aside with its bytes; a new archive
// begins and says so.
TEST_F(TicketArchiveTest, ADamagedFileIsPutAsideNeverEmptied) {
    const QByteArray garbage(4096, '\x5a');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    {
        TicketArchive archive(path);
        ASSERT_TRUE(archive.opening().putAside);
        EXPECT_FALSE(archive.opening().damage.isEmpty());
        QFile aside(archive.opening().asidePath);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), garbage);
        EXPECT_TRUE(archive.tickets().empty());
        archive.add(sampleTicket(0));
    }
    TicketArchive again(path);
    EXPECT_FALSE(again.opening().putAside);
    EXPECT_EQ(again.tickets().size(), 1U);
}

TEST_F(TicketArchiveTest, AnArchiveOfANewerSchemaIsRefusedAndLeftAlone) {
    {
        TicketArchive archive(path);
        archive.add(sampleTicket(0));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    try {
        TicketArchive archive(path);
        FAIL() << "a newer archive was opened";
    } catch (const kk::ArchiveError& error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("99")), -1) << error.what();
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

// Two writers at once (two connections, as two programs would have): every ticket of both is
// there afterwards, none twice.
TEST_F(TicketArchiveTest, TwoWritersAtOnceLoseNothing) {
    { TicketArchive create(path); }
    constexpr int kEach = 40;
    const auto writer = [this](int offset) {
        TicketArchive archive(path);
        for (int i = 0; i < kEach; ++i) {
            archive.add(sampleTicket(offset + i));
        }
    };
    std::thread one(writer, 0);
    std::thread two(writer, 1000);
    one.join();
    two.join();
    TicketArchive archive(path);
    const std::vector<Ticket> all = archive.tickets();
    ASSERT_EQ(all.size(), 2U * kEach);
    std::set<QString> origins;
    for (const Ticket& ticket : all) {
        origins.insert(ticket.origin);
        EXPECT_EQ(ticket.rows.size(), 2U);
    }
    EXPECT_EQ(origins.size(), 2U * kEach);
}

// Tickets over a simulated history: each checked against exactly the draws of its days that the
// database holds, once, by the one hit rule; a day whose draw is missing waits for a later check.
TEST_F(TicketArchiveTest, EveryArrivedDrawIsCheckedOnceAndAMissingOneWaits) {
    std::vector<kk::TZiehung> history = kk::syntheticHistory(7, QDate(2026, 6, 30));
    ASSERT_GT(history.size(), 40U);
    TicketArchive archive(path);
    std::vector<Ticket> stored;
    for (int i = 0; i < 12; ++i) {
        Ticket ticket = sampleTicket(i);
        ticket.rows.push_back(
            TicketRow{{history[history.size() - 5 - static_cast<std::size_t>(i)].Zahlen[0], 7, 9, 11, 13},
                      history[history.size() - 5].Zahlen[6],
                      false});
        // From ten weeks before the end to a few days after it; some span the end.
        ticket.firstDraw = history.back().Datum - 70 + 6 * i;
        ticket.draws = 1 + i % 4 * 3;
        ticket.id = archive.add(ticket);
        stored.push_back(ticket);
    }
    // The draw of one day in the middle is missing from the database for now.
    std::vector<kk::TZiehung> known = history;
    const kk::TZiehung missing = known[known.size() - 12];
    known.erase(known.end() - 12);

    // A prize of its own for every class, so a result priced by the wrong class shows.
    kk::PrizeTable prizes = kk::defaultPrizeTable();
    std::map<std::pair<int, bool>, kk::Cents> plainPrizes;
    const std::vector<std::pair<int, bool>> best = {{5, true}, {5, false}, {4, true}, {4, false}, {3, true}, {3, false},
                                                    {2, true}, {2, false}, {1, true}, {1, false}, {0, true}, {0, false}};
    for (std::size_t i = 0; i < best.size(); ++i) {
        prizes.prizes[i] = 100000 - static_cast<kk::Cents>(i) * 1000 + 1;
        plainPrizes[best[i]] = prizes.prizes[i];
    }
    const auto expected = [&](const std::vector<kk::TZiehung>& draws, double exceptDay) {
        std::vector<kk::RowResult> plain;
        for (const Ticket& ticket : stored) {
            for (const double day : kk::playedDrawDays(ticket)) {
                const auto draw = std::find_if(draws.begin(), draws.end(),
                                               [&](const kk::TZiehung& d) { return d.Datum == day; });
                if (draw == draws.end() || day == exceptDay) {
                    continue;
                }
                for (std::size_t r = 0; r < ticket.rows.size(); ++r) {
                    int hits = 0;
                    for (const int n : ticket.rows[r].main) {
                        hits += std::count(draw->Zahlen.begin(), draw->Zahlen.begin() + 5, n) > 0 ? 1 : 0;
                    }
                    const bool bonus = ticket.rows[r].bonus == draw->Zahlen[6];
                    const int kf = draw->Zahlen[7];
                    kk::Cents prize = plainPrizes.at({hits, bonus});
                    if (ticket.rows[r].multiplier && !(hits == 5 && bonus) && kf >= 2) {
                        prize *= kf;
                    }
                    plain.push_back({ticket.id, day, static_cast<int>(r), hits, bonus, kf, prize});
                }
            }
        }
        return plain;
    };
    const std::vector<kk::RowResult> first = archive.checkArrived(known, prizes);
    EXPECT_EQ(first, expected(known, -1));
    EXPECT_EQ(archive.results(), first);
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const kk::RowResult& r) { return r.hits >= 1; }));
    EXPECT_TRUE(archive.checkArrived(known, prizes).empty()); // nothing twice

    // The missing draw arrives: only its day is checked now.
    const std::vector<kk::RowResult> late = archive.checkArrived(history, prizes);
    ASSERT_FALSE(late.empty());
    for (const kk::RowResult& result : late) {
        EXPECT_EQ(result.drawDay, missing.Datum);
    }
    std::vector<kk::RowResult> all = archive.results();
    std::vector<kk::RowResult> plainAll = expected(history, -1);
    const auto order = [](const kk::RowResult& a, const kk::RowResult& b) {
        return std::tie(a.ticket, a.drawDay, a.row) < std::tie(b.ticket, b.drawDay, b.row);
    };
    std::sort(plainAll.begin(), plainAll.end(), order);
    EXPECT_EQ(all, plainAll);
}

// An archive as the first version of the program wrote it: tickets, rows and results without
// Kronfaktor or prize.
void writeVersionOneArchive(const QString& path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version1"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char* statement :
             {"CREATE TABLE tickets (id INTEGER PRIMARY KEY, created TEXT NOT NULL, first_draw REAL NOT NULL,"
              " draws INTEGER NOT NULL, stake_cents INTEGER NOT NULL, source TEXT NOT NULL, origin TEXT NOT NULL,"
              " note TEXT NOT NULL, deleted INTEGER NOT NULL DEFAULT 0)",
              "CREATE TABLE row_results (ticket_id INTEGER NOT NULL REFERENCES tickets(id),"
              " draw_day REAL NOT NULL, position INTEGER NOT NULL, hits INTEGER NOT NULL, bonus INTEGER NOT NULL,"
              " PRIMARY KEY (ticket_id, draw_day, position))",
              "CREATE TABLE ticket_rows (ticket_id INTEGER NOT NULL REFERENCES tickets(id),"
              " position INTEGER NOT NULL, n1 INTEGER NOT NULL, n2 INTEGER NOT NULL, n3 INTEGER NOT NULL,"
              " n4 INTEGER NOT NULL, n5 INTEGER NOT NULL, bonus INTEGER NOT NULL, multiplier INTEGER NOT NULL,"
              " PRIMARY KEY (ticket_id, position))",
              "INSERT INTO tickets VALUES (1, '2026-01-01T10:00:00Z', 46025, 2, 450, 'typed', '', 'alt', 0)",
              "INSERT INTO ticket_rows VALUES (1, 0, 1, 2, 3, 4, 5, 6, 1)",
              "INSERT INTO ticket_rows VALUES (1, 1, 7, 8, 9, 10, 11, 12, 0)",
              "INSERT INTO row_results VALUES (1, 46025, 0, 3, 1)",
              "INSERT INTO row_results VALUES (1, 46025, 1, 0, 0)",
              "PRAGMA user_version = 1"}) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("version1"));
}

// An archive of the first version is brought up to date without losing a ticket or a result; the
// results it kept without their prize are priced at the next check, by the draw's Kronfaktor.
TEST_F(TicketArchiveTest, AnUpgradeFromTheFirstVersionKeepsEveryTicketAndPricesItsResults) {
    writeVersionOneArchive(path);
    TicketArchive archive(path);
    EXPECT_EQ(archive.schemaVersion(), TicketArchive::kSchemaVersion);
    const std::vector<Ticket> all = archive.tickets();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].stake, 450);
    EXPECT_EQ(all[0].note, QStringLiteral("alt"));
    ASSERT_EQ(all[0].rows.size(), 2U);
    EXPECT_EQ(all[0].rows[0], (TicketRow{{1, 2, 3, 4, 5}, 6, true}));
    std::vector<kk::RowResult> kept = archive.results();
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_FALSE(kept[0].prize.has_value());
    EXPECT_EQ(kept[0].hits, 3);

    // 46025 is Saturday 2026-01-03 (day numbers count from 30 December 1899). Its draw: 1 2 3
    // hit, KK 6, Kronfaktor 3.
    kk::TZiehung draw{};
    draw.Datum = 46025;
    draw.Zahlen = {1, 2, 3, 40, 50, 0, 6, 3};
    const kk::PrizeTable prizes = kk::defaultPrizeTable();
    EXPECT_TRUE(archive.checkArrived(std::vector<kk::TZiehung>{draw}, prizes).empty()); // nothing new
    kept = archive.results();
    ASSERT_EQ(kept.size(), 2U);
    // Row 1 plays the multiplier: 3 + KK times 3; row 2 nothing.
    EXPECT_EQ(kept[0].prize, prizes.prizes[static_cast<std::size_t>(kk::hitClassIndex(3, true))] * 3);
    EXPECT_EQ(kept[0].kf, 3);
    EXPECT_EQ(kept[1].prize, 0);
}

// Two programs checking at once: each result is stored once, and neither fails.
TEST_F(TicketArchiveTest, TwoChecksAtOnceStoreEachResultOnce) {
    const std::vector<kk::TZiehung> history = kk::syntheticHistory(11, QDate(2026, 6, 30));
    {
        TicketArchive archive(path);
        for (int i = 0; i < 30; ++i) {
            Ticket ticket = sampleTicket(i);
            ticket.firstDraw = history[history.size() - 1 - static_cast<std::size_t>(i)].Datum;
            ticket.draws = 3;
            archive.add(ticket);
        }
    }
    std::atomic<int> failures{0};
    const auto checker = [&] {
        try {
            TicketArchive archive(path);
            archive.checkArrived(history, kk::defaultPrizeTable());
        } catch (const kk::ArchiveError&) {
            ++failures;
        }
    };
    std::thread one(checker);
    std::thread two(checker);
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    TicketArchive archive(path);
    const std::vector<kk::RowResult> all = archive.results();
    std::set<std::tuple<std::int64_t, double, int>> distinct;
    for (const kk::RowResult& result : all) {
        distinct.emplace(result.ticket, result.drawDay, result.row);
    }
    EXPECT_EQ(distinct.size(), all.size());
    // 30 tickets of 2 rows on 3 days each, less the days after the history's end.
    EXPECT_EQ(all.size(), 2U * (30 * 3 - 2 - 1));
}

// A program killed while it writes: the archive opens whole, every ticket it said was stored is
// there with all its rows, and no ticket is there in part.
TEST_F(TicketArchiveTest, AKillDuringWritesLosesNoStoredTicketAndLeavesNoneHalfWritten) {
    { TicketArchive create(path); }
    std::mt19937 random(20261214);
    std::set<QString> stored;
    for (int round = 0; round < 6; ++round) {
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never returns into the test: it writes until it is killed.
            ::close(reports[0]);
            try {
                TicketArchive archive(path);
                for (int i = 0;; ++i) {
                    Ticket ticket = sampleTicket(i);
                    ticket.rows.resize(12, ticket.rows.back());
                    ticket.origin = QStringLiteral("round %1 ticket %2").arg(round).arg(i);
                    archive.add(ticket);
                    const int told = i;
                    if (::write(reports[1], &told, sizeof told) != static_cast<ssize_t>(sizeof told)) {
                        ::_exit(1);
                    }
                }
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(reports[1]);
        // Let it store a few, then kill it at some moment of a write.
        int told = -1;
        const int wanted = 3 + static_cast<int>(random() % 20);
        int last = -1;
        while (last + 1 < wanted && ::read(reports[0], &told, sizeof told) == static_cast<ssize_t>(sizeof told)) {
            last = told;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        while (::read(reports[0], &told, sizeof told) == static_cast<ssize_t>(sizeof told)) {
            last = told; // stored before the kill, told after the wait
        }
        ::close(reports[0]);
        for (int i = 0; i <= last; ++i) {
            stored.insert(QStringLiteral("round %1 ticket %2").arg(round).arg(i));
        }
        TicketArchive archive(path);
        EXPECT_FALSE(archive.opening().putAside) << archive.opening().damage.toStdString();
        std::set<QString> found;
        for (const Ticket& ticket : archive.tickets()) {
            EXPECT_EQ(ticket.rows.size(), 12U) << ticket.origin.toStdString();
            found.insert(ticket.origin);
        }
        for (const QString& origin : stored) {
            EXPECT_TRUE(found.contains(origin)) << origin.toStdString();
        }
        // At most the one ticket whose commit the kill came after its report was due.
        EXPECT_LE(found.size(), stored.size() + static_cast<std::size_t>(round + 1));
    }
}

// Two programs opening a new archive at the same moment: both bring it to the schema, neither
// fails, and what each stores is there.
TEST_F(TicketArchiveTest, TwoProgramsMakingTheArchiveAtOnceBothGetIt) {
    for (int round = 0; round < 12; ++round) {
        const QString fresh = folder.filePath(QStringLiteral("fresh-%1.tickets").arg(round));
        std::atomic<int> failures{0};
        const auto opener = [&](int salt) {
            try {
                TicketArchive archive(fresh);
                archive.add(sampleTicket(salt));
            } catch (const kk::ArchiveError&) {
                ++failures;
            }
        };
        std::thread one(opener, 1);
        std::thread two(opener, 2);
        one.join();
        two.join();
        EXPECT_EQ(failures.load(), 0) << "round " << round;
        TicketArchive archive(fresh);
        EXPECT_EQ(archive.schemaVersion(), TicketArchive::kSchemaVersion);
        EXPECT_EQ(archive.tickets().size(), 2U - static_cast<std::size_t>(failures.load()));
    }
}

} // namespace
