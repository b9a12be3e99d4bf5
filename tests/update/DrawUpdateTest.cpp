// The draw update against the stand-in draw service on a free loopback port.
#include "DrawFixtures.h"
#include "MakerService.h"

#include "Commands.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawFile.h"
#include "draws/DrawUpdate.h"
#include "draws/SyntheticHistory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace kk {
namespace {

using test::draw;
using test::writeDatabase;

// A Wednesday; the service and the update both take it as today.
const QDate kToday(2026, 12, 9);
constexpr std::uint32_t kSeed = 7;

class DrawUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The suite runs in one process, and the command-line cases switch the messages to
        // English; the window's update speaks German.
        setCurrentMessageTable(defaultMessageTable());
        setTextLocale(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(folder.isValid());
        service::ServiceOptions options;
        options.port = 0;
        options.seed = kSeed;
        options.today = kToday;
        service = std::make_unique<service::MakerService>(options);
        ASSERT_NE(service->listen(), 0) << service->errorString().toStdString();
    }

    UpdateOptions options(const QString& address = {}) const {
        UpdateOptions o;
        o.databasePath = db();
        o.serviceAddress = address.isEmpty() ? service->baseAddress().toString() : address;
        o.today = kToday;
        return o;
    }

    /// Runs one update to its end; `prepare` may connect to it before it starts.
    UpdateSummary run(UpdateOptions o, const std::function<void(DrawUpdate&)>& prepare = {}) {
        DrawUpdate update(std::move(o));
        UpdateSummary summary;
        bool ended = false;
        QEventLoop loop;
        QObject::connect(&update, &DrawUpdate::finished, [&](const UpdateSummary& s) {
            summary = s;
            ended = true;
            loop.quit();
        });
        if (prepare) {
            prepare(update);
        }
        update.start();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(ended) << "the update did not end";
        return summary;
    }

    QString db() const { return folder.filePath(QStringLiteral("Kronkugel.dat")); }
    std::vector<TZiehung> stored() const { return readAllDraws(db()).draws; }
    static std::vector<TZiehung> history() { return syntheticHistory(kSeed, kToday); }
    static int countUntil(const std::vector<TZiehung>& records, const QDate& day) {
        return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const TZiehung& r) {
            return r.Datum < dayNumberFromDate(day);
        }));
    }

    QTemporaryDir folder;
    std::unique_ptr<service::MakerService> service;
};

TEST_F(DrawUpdateTest, FillsAnEmptyDatabaseWithTheHistoryTheSimulationWrites) {
    const UpdateSummary summary = run(options());
    EXPECT_EQ(summary.end, UpdateEnd::Completed)
        << summary.reason.toStdString() << summary.detail.toStdString();
    const std::vector<TZiehung> expected = history();
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(summary.appended, static_cast<int>(expected.size()));
    EXPECT_EQ(summary.requests, static_cast<int>(expected.size()));
    EXPECT_EQ(summary.nextDay, QDate(2026, 12, 12));

    // Byte for byte what "kronkugel-cli simulate" writes for the same seed.
    const QString simulated = folder.filePath(QStringLiteral("simulated.dat"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(cli::run({QStringLiteral("simulate"), QStringLiteral("--seed"), QString::number(kSeed),
                        QStringLiteral("--until"), kToday.toString(Qt::ISODate), QStringLiteral("--out"),
                        simulated},
                       out, err),
              0);
    QFile a(db()), b(simulated);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(DrawUpdateTest, AsksFromTheDrawDayAfterTheLastStoredDrawAndCarriesItsReservedBytes) {
    std::vector<TZiehung> start = history();
    start.resize(10);
    start.back().Spiel77 = {1, 2, 3, 4, 5, 6, 7};
    start.back().Super6 = {9, 8, 7, 6, 5, 4};
    writeDatabase(db(), start);

    std::vector<QDate> asked;
    const UpdateSummary summary = run(options(), [&](DrawUpdate& update) {
        QObject::connect(&update, &DrawUpdate::requestStarted,
                         [&](const QDate& day) { asked.push_back(day); });
    });
    ASSERT_EQ(summary.end, UpdateEnd::Completed);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), nextDrawDay(dateFromDayNumber(start.back().Datum)));
    const std::vector<TZiehung> after = stored();
    ASSERT_EQ(after.size(), history().size());
    for (std::size_t i = 10; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Spiel77, start.back().Spiel77);
        EXPECT_EQ(after[i].Super6, start.back().Super6);
        EXPECT_EQ(after[i].Zahlen, history()[i].Zahlen);
    }
}

TEST_F(DrawUpdateTest, StartsOnTheFirstDrawDayForAnEmptyOrUndatedDatabase) {
    // A last record dated before the first draw day is not a start the date picker accepts.
    for (const std::vector<TZiehung>& records :
         {std::vector<TZiehung>{}, std::vector<TZiehung>{draw(QDate(1990, 1, 3), {1, 2, 3, 4, 5}, 1)}}) {
        writeDatabase(db(), records);
        QDate first;
        run(options(), [&](DrawUpdate& update) {
            QObject::connect(&update, &DrawUpdate::requestStarted, [&](const QDate& day) {
                if (!first.isValid()) {
                    first = day;
                }
                update.stop();
            });
        });
        EXPECT_EQ(first, QDate(1997, 11, 8));
    }
}

TEST_F(DrawUpdateTest, StoresEveryLineOfADayAndSkipsADayWithoutData) {
    const QDate twice(2001, 3, 3), missing(2001, 3, 7);
    service->setDayAnswer(twice, 200, "3,11,37,52,69,5,2\r\n 69 ,1,2,3,4, 26 ,0\r\n");
    service->setDayAnswer(missing, 404, "Keine Daten");
    const UpdateSummary summary = run(options());
    ASSERT_EQ(summary.end, UpdateEnd::Completed);
    EXPECT_EQ(summary.daysWithoutData, 1);

    const std::vector<TZiehung> records = stored();
    const int before = countUntil(history(), twice);
    ASSERT_EQ(records.size(), history().size()); // one more on the doubled day, one less on the missing day
    EXPECT_EQ(records[before], draw(twice, {3, 11, 37, 52, 69}, 5, 2));
    const TZiehung second = records[static_cast<std::size_t>(before) + 1];
    EXPECT_EQ(second.Datum, dayNumberFromDate(twice));
    EXPECT_EQ(second.Zahlen, (std::array<std::uint8_t, 8>{69, 1, 2, 3, 4, 0, 26, 0})) << "in the order given";
    EXPECT_EQ(records[static_cast<std::size_t>(before) + 2].Datum, dayNumberFromDate(QDate(2001, 3, 10)));
}

TEST_F(DrawUpdateTest, ANonConformingAnswerEndsTheUpdateAndKeepsWhatCameBefore) {
    const QDate day(2003, 6, 14);
    const QByteArray bodies[] = {
        "Heute keine Ziehung",
        "3,11,37,52,70,5,2",     // main number out of range
        "3,11,37,52,69,27,2",    // bonus ball out of range
        "3,11,37,52,69,5,300",   // multiplier out of range: never stored modulo 256
        "3,3,37,52,69,5,2",      // a main number twice
        "3,11,37,52,69,5,2\n\n", // an empty line
        "3,11,37,52,69,5",       // six fields
        QByteArray(kMaxServiceAnswer + 10, '7'),
    };
    for (const QByteArray& body : bodies) {
        QFile::remove(db());
        service->setDayAnswer(day, 200, body);
        const UpdateSummary summary = run(options());
        EXPECT_EQ(summary.end, UpdateEnd::NonConforming) << body.left(40).toStdString();
        if (body.size() <= kMaxServiceAnswer) {
            EXPECT_EQ(summary.detail, QString::fromUtf8(body)) << "shown as it came";
        }
        const std::vector<TZiehung> records = stored();
        const int before = countUntil(history(), day);
        ASSERT_EQ(static_cast<int>(records.size()), before) << body.left(40).toStdString();
        EXPECT_TRUE(std::equal(records.begin(), records.end(), history().begin()));
        EXPECT_EQ(summary.nextDay, day);
    }
}

TEST_F(DrawUpdateTest, OnlyNotFoundIsADayWithoutDrawAnyOtherRefusalLeavesTheDayForTheNextRun) {
    // A busy or failing service, or any refusal but "not found", was once counted as a day
    // without a draw: the update stepped over the day for good.
    const QDate day(2003, 6, 14);
    struct Case {
        int status;
        UpdateEnd end;
    };
    const Case cases[] = {
        {429, UpdateEnd::Unreachable},   {500, UpdateEnd::Unreachable},   {502, UpdateEnd::Unreachable},
        {503, UpdateEnd::Unreachable},   {400, UpdateEnd::NonConforming}, {403, UpdateEnd::NonConforming},
        {410, UpdateEnd::NonConforming},
    };
    const int before = countUntil(history(), day);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        QFile::remove(db());
        service->setDayAnswer(day, c.status, "Wartung");
        const UpdateSummary summary = run(options());
        EXPECT_EQ(summary.end, c.end);
        EXPECT_EQ(summary.daysWithoutData, 0);
        EXPECT_TRUE(summary.reason.contains(QString::number(c.status))) << summary.reason.toStdString();
        EXPECT_EQ(summary.nextDay, day);
        const std::vector<TZiehung> records = stored();
        ASSERT_EQ(static_cast<int>(records.size()), before);
        EXPECT_TRUE(std::equal(records.begin(), records.end(), history().begin()));
    }
    // Once the service answers, the next run asks for that very day and goes on from there.
    service->setDayAnswer(day, 200, "3,11,37,52,69,5,2\r\n");
    const UpdateSummary summary = run(options());
    ASSERT_EQ(summary.end, UpdateEnd::Completed) << summary.reason.toStdString();
    const std::vector<TZiehung> records = stored();
    ASSERT_GT(static_cast<int>(records.size()), before);
    EXPECT_EQ(records[static_cast<std::size_t>(before)], draw(day, {3, 11, 37, 52, 69}, 5, 2));
}

TEST_F(DrawUpdateTest, TheCommandLinePrintsNoControlCharacterAServiceSent) {
    // A hostile service puts terminal escape sequences into its reason phrase: they would set the
    // terminal's title or rewrite the screen when the progress line or the error shows them.
    QTcpServer hostile;
    ASSERT_TRUE(hostile.listen(QHostAddress::LocalHost));
    QObject::connect(&hostile, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = hostile.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 503 \x1b]0;owned\x07\x1b[2JBusy\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(cli::run({QStringLiteral("update"), QStringLiteral("--db"), db(), QStringLiteral("--service"),
                        QStringLiteral("http://127.0.0.1:%1/").arg(hostile.serverPort())},
                       out, err),
              1);
    EXPECT_TRUE(errText.contains(QStringLiteral("503 \\x1b]0;owned\\x07\\x1b[2JBusy")))
        << errText.toStdString();
    for (const QString& text : {outText, errText}) {
        EXPECT_FALSE(text.contains(QChar(0x1b))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x07))) << text.toStdString();
    }
}

TEST_F(DrawUpdateTest, TheCommandLineEndsFailedOnAnAnswerItCannotDecode) {
    // A body labelled gzip that is none: it once read as a day without draws, and the command
    // ended with success while the day was lost.
    QTcpServer packed;
    ASSERT_TRUE(packed.listen(QHostAddress::LocalHost));
    int requests = 0;
    QObject::connect(&packed, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = packed.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &requests] {
            socket->readAll();
            ++requests;
            socket->write("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 18\r\n\r\n"
                          "3,11,37,52,69,5,2\n");
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    // Stored up to a week ago: only the last draw days are asked.
    const TZiehung last = draw(QDate::currentDate().addDays(-7), {1, 2, 3, 4, 5}, 6);
    writeDatabase(db(), {last});
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(cli::run({QStringLiteral("update"), QStringLiteral("--db"), db(), QStringLiteral("--service"),
                        QStringLiteral("http://127.0.0.1:%1/").arg(packed.serverPort())},
                       out, err),
              1)
        << outText.toStdString() << errText.toStdString();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(errText.contains(QStringLiteral("gzip"))) << errText.toStdString();
    EXPECT_EQ(readAllRecords(db()), std::vector<TZiehung>{last});
}

TEST_F(DrawUpdateTest, StopEndsAfterTheDayBeingAppended) {
    int appended = 0;
    const UpdateSummary summary = run(options(), [&](DrawUpdate& update) {
        QObject::connect(&update, &DrawUpdate::drawAppended, [&] {
            if (++appended == 5) {
                update.stop();
            }
        });
    });
    EXPECT_EQ(summary.end, UpdateEnd::Stopped);
    const std::vector<TZiehung> records = stored();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(std::equal(records.begin(), records.end(), history().begin()));
}

TEST_F(DrawUpdateTest, AnUnreachableServiceEndsAtTheFirstRequest) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const UpdateSummary summary = run(options(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    EXPECT_EQ(summary.end, UpdateEnd::Unreachable);
    EXPECT_EQ(summary.requests, 0);
    EXPECT_FALSE(summary.reason.isEmpty());
    EXPECT_TRUE(stored().empty());
}

TEST_F(DrawUpdateTest, AServiceThatNeverAnswersTimesOut) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    QObject::connect(&silent, &QTcpServer::newConnection,
                     [&] { held.emplace_back(silent.nextPendingConnection()); });
    const UpdateSummary summary =
        run(options(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())));
    EXPECT_EQ(summary.end, UpdateEnd::Unreachable);
    EXPECT_TRUE(stored().empty());
}

TEST_F(DrawUpdateTest, AProxyPortThatIsNoNumberEndsTheUpdateBeforeAnyRequest) {
    UpdateOptions o = options();
    o.proxy = [] {
        return ProxySetting{QString(), QStringLiteral("8o")};
    };
    const UpdateSummary summary = run(o);
    EXPECT_EQ(summary.end, UpdateEnd::BadProxyPort);
    EXPECT_EQ(summary.detail, QStringLiteral("'8o' ist kein gültiger Proxy-Port"));
    EXPECT_EQ(service->requestCount(), 0);
}

TEST_F(DrawUpdateTest, NothingIsAskedWhenTheNextDrawDayIsAfterToday) {
    writeDatabase(db(), history());
    const UpdateSummary summary = run(options());
    EXPECT_EQ(summary.end, UpdateEnd::Completed);
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_EQ(stored(), history());
}

TEST_F(DrawUpdateTest, RefusesAnAddressThatIsNoWebAddress) {
    EXPECT_THROW(run(options(QStringLiteral("file:///etc/"))), UpdateStartError);
    EXPECT_FALSE(QFile::exists(db())) << "nothing is touched before the address is known to be usable";
}

TEST_F(DrawUpdateTest, CommandLineUpdateReportsItsEnd) {
    struct Case {
        QByteArray body;
        int status;
        const char* end;
    };
    const QDate day(2020, 2, 1);
    for (const Case& c : {Case{"1,2,3,4,5,6,7", 0, "completed"}, Case{"Wartung", 1, "non-conforming"}}) {
        QFile::remove(db());
        service->setDayAnswer(day, 200, c.body);
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // The command line asks the real clock for today, and the service serves nothing after
        // its own today; both agree on the history up to the service's day.
        const int status =
            cli::run({QStringLiteral("update"), QStringLiteral("--db"), db(), QStringLiteral("--service"),
                      service->baseAddress().toString(), QStringLiteral("--json")},
                     out, err);
        EXPECT_EQ(status, c.status) << errText.toStdString();
        EXPECT_TRUE(outText.contains(QStringLiteral("\"end\":\"%1\"").arg(QLatin1String(c.end))))
            << outText.toStdString();
    }
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(
        cli::run({QStringLiteral("update"), QStringLiteral("--db"), db(), QStringLiteral("--service"),
                  service->baseAddress().toString(), QStringLiteral("--proxy"), QStringLiteral("proxy:http")},
                 out, err),
        1);
    EXPECT_TRUE(errText.contains(QStringLiteral("'http' is not a valid proxy port")))
        << errText.toStdString();
}

TEST_F(DrawUpdateTest, ADamagedLastRecordIsSteppedOverNotTakenForAnEmptyDatabase) {
    // A record dated NaN at the end used to make the update start from 1997 again and append the
    // whole history after the stored one.
    std::vector<TZiehung> start = history();
    start.resize(40);
    TZiehung damaged = start.back();
    damaged.Datum = std::numeric_limits<double>::quiet_NaN();
    start.push_back(damaged);
    writeDatabase(db(), start);

    // Once the user has seen the damage and keeps the file.
    UpdateOptions keep = options();
    keep.damagedAccepted = true;
    const UpdateSummary summary = run(keep);
    ASSERT_EQ(summary.end, UpdateEnd::Completed) << summary.reason.toStdString();
    EXPECT_EQ(summary.appended, static_cast<int>(history().size()) - 40);
    const DrawList after = readAllDraws(db());
    EXPECT_EQ(after.draws, history());
    EXPECT_EQ(after.skippedRecords, 1);
}

TEST_F(DrawUpdateTest, NothingIsAppendedBehindDamagedRecordsBeforeTheUserDecides) {
    // Random bytes of a whole number of records: no draw among them. The update refuses before it
    // writes, and the message names the file, how many records are damaged and which.
    const QByteArray garbage = test::randomRecords(150, 12345);
    test::writeBytes(db(), garbage);
    DrawUpdate update(options());
    try {
        update.start();
        ADD_FAILURE() << "the update started";
    } catch (const DamagedDatabaseError& error) {
        const QString text = QString::fromUtf8(error.what());
        EXPECT_TRUE(text.contains(QStringLiteral("Kronkugel.dat"))) << error.what();
        EXPECT_TRUE(text.contains(QStringLiteral(" 150 "))) << error.what();
        EXPECT_TRUE(text.contains(QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, …"))) << error.what();
    }
    QFile file(db());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);

    // Put aside, a new database begins and the update fills it.
    const QString aside = putDatabaseAside(db(), kToday);
    EXPECT_EQ(aside, db() + QStringLiteral(".damaged-20261209"));
    EXPECT_FALSE(QFile::exists(db()));
    // A second one the same day takes the next free name.
    test::writeBytes(db(), garbage);
    EXPECT_EQ(putDatabaseAside(db(), kToday), db() + QStringLiteral(".damaged-20261209-2"));
    const UpdateSummary summary = run(options());
    ASSERT_EQ(summary.end, UpdateEnd::Completed) << summary.reason.toStdString();
    EXPECT_EQ(stored(), history());
}

TEST_F(DrawUpdateTest, ADrawDatedInTheFutureStopsNoUpdate) {
    // A typing mistake put a draw a year ahead behind the history; the days after the last real
    // draw still come, in date order before it, and the mistake stays for the user to see.
    std::vector<TZiehung> start = history();
    start.resize(start.size() - 6);
    const TZiehung future = draw(kToday.addYears(1), {1, 2, 3, 4, 5}, 6, 0);
    start.push_back(future);
    writeDatabase(db(), start);

    const UpdateSummary summary = run(options());
    ASSERT_EQ(summary.end, UpdateEnd::Completed) << summary.reason.toStdString();
    std::vector<TZiehung> expected = history();
    expected.push_back(future);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(summary.appended, 6);
}

TEST_F(DrawUpdateTest, ADrawEnteredOnAnotherDayOfTheWeekSkipsNoDrawDay) {
    // The history up to Saturday 5 December, then a draw typed in for Tuesday the 8th: the update
    // asks for Wednesday the 9th, the next draw day, not for the Saturday four days on.
    std::vector<TZiehung> start = history();
    ASSERT_EQ(dateFromDayNumber(start.back().Datum), kToday);
    start.pop_back();
    ASSERT_EQ(dateFromDayNumber(start.back().Datum), QDate(2026, 12, 5));
    const TZiehung tuesday = draw(QDate(2026, 12, 8), {1, 2, 3, 4, 5}, 6, 0);
    start.push_back(tuesday);
    writeDatabase(db(), start);

    const UpdateSummary summary = run(options());
    ASSERT_EQ(summary.end, UpdateEnd::Completed) << summary.reason.toStdString();
    EXPECT_EQ(summary.appended, 1);
    std::vector<TZiehung> expected = start;
    expected.push_back(history().back());
    EXPECT_EQ(stored(), expected);
}

TEST_F(DrawUpdateTest, TheSameDrawTwiceInOneAnswerIsNoListOfDraws) {
    // One rule for a day's draws: what the import refuses, the update does not store either.
    std::vector<TZiehung> start = history();
    start.resize(start.size() - 3);
    writeDatabase(db(), start);
    const QDate next = nextDrawDay(dateFromDayNumber(start.back().Datum));
    service->setDayAnswer(next, 200, "3,11,37,52,69,5,2\r\n69,52,37,11,3,5,2\r\n");

    const UpdateSummary summary = run(options());
    EXPECT_EQ(summary.end, UpdateEnd::NonConforming);
    EXPECT_TRUE(summary.reason.contains(QLatin1String("dieselbe Ziehung steht schon in Zeile 1")))
        << summary.reason.toStdString();
    EXPECT_EQ(stored(), start);
    EXPECT_EQ(summary.nextDay, next);
}

TEST_F(DrawUpdateTest, AnotherWriterWaitsAndADatabaseReplacedMidRunIsNotWrittenInto) {
    // While the update holds the database, every other writer is told that another program is
    // writing, and the update itself refuses to start beside another writer.
    {
        const DatabaseLock other(db());
        DrawUpdate update(options());
        EXPECT_THROW(update.start(), DatabaseBusyError);
    }

    // A program that ignores the lock puts a copy in place of the file after the first day: the
    // update must not go on appending into the old file, which nobody will ever read again.
    const QString copy = folder.filePath(QStringLiteral("copy.dat"));
    int appended = 0;
    const UpdateSummary summary = run(options(), [&](DrawUpdate& update) {
        QObject::connect(&update, &DrawUpdate::drawAppended, [&](const TZiehung&) {
            if (++appended == 1) {
                QFile::remove(copy);
                ASSERT_TRUE(QFile::copy(db(), copy));
                ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(db()).constData()),
                          0);
            }
        });
    });
    EXPECT_EQ(summary.end, UpdateEnd::FileError);
    EXPECT_TRUE(summary.detail.contains(QLatin1String("von einem anderen Programm ersetzt oder entfernt")))
        << summary.detail.toStdString();
    // The first day, as it was when the copy was made, and nothing after it.
    std::vector<TZiehung> firstDay = history();
    std::erase_if(firstDay, [&](const TZiehung& r) { return r.Datum != history().front().Datum; });
    EXPECT_EQ(summary.appended, static_cast<int>(firstDay.size()));
    EXPECT_EQ(stored(), firstDay);
    EXPECT_FALSE(QFile::exists(DatabaseLock::lockPath(db())));
}

} // namespace
} // namespace kk

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
