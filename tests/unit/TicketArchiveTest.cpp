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

#include <algorithm>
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

} // namespace
