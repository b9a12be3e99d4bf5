#include "draws/DrawEdit.h"
#include "DrawFixtures.h"
#include "base/DayNumber.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawCsv.h"
#include "draws/DrawFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kk::TZiehung;
using kk::test::day;
using kk::test::draw;

// The day the tests run on, as far as the database is concerned.
const QDate kToday(2017, 2, 1);

// A record with its reserved bytes filled, so a test sees whether they are carried along.
TZiehung stamped(const QDate& date, std::array<int, 5> main, int kk, int kf, std::uint8_t stamp) {
    TZiehung record = draw(date, main, kk, kf);
    record.Spiel77.fill(stamp);
    record.Super6.fill(static_cast<std::uint8_t>(stamp + 1));
    record.padding.fill(static_cast<std::uint8_t>(stamp + 2));
    return record;
}

// A record whose date is no calendar date; rewrites must keep it as it is.
TZiehung damaged() {
    TZiehung record = draw(QDate(2017, 1, 1), {9, 9, 9, 9, 9}, 9, 9);
    record.Datum = std::numeric_limits<double>::quiet_NaN();
    return record;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class DrawEditTest : public ::testing::Test {
protected:
    const TZiehung kJan7 = stamped(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2, 10);
    const TZiehung kJan11 = stamped(QDate(2017, 1, 11), {3, 9, 17, 50, 61}, 7, 3, 20);
    const TZiehung kJan14 = stamped(QDate(2017, 1, 14), {1, 2, 4, 8, 16}, 26, 10, 30);

    QString db() const { return dir.filePath(QStringLiteral("Kronkugel.dat")); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(DrawEditTest, BaseRecordIsTheFirstOfTheDayElseTheLast) {
    TZiehung second = kJan11;
    second.Zahlen[0] = 1;
    kk::test::writeDatabase(db(), {kJan7, kJan11, second, kJan14});
    EXPECT_EQ(kk::entryBaseRecord(db(), kJan11.Datum, 0), kJan11);
    EXPECT_EQ(kk::entryBaseRecord(db(), kJan7.Datum, 0), kJan7);
    EXPECT_EQ(kk::entryBaseRecord(db(), day(2017, 1, 9), 0), kJan14) << "no draw that day";
    EXPECT_EQ(kk::entryBaseRecord(db(), day(2030, 1, 1), 0), kJan14);

    // Read as stored: a damaged last record is the base of a day without draws.
    kk::test::writeDatabase(db(), {kJan7, damaged()});
    EXPECT_TRUE(std::isnan(kk::entryBaseRecord(db(), day(2017, 1, 9), 0).Datum));

    kk::test::writeBytes(db(), {});
    TZiehung empty;
    empty.Datum = day(1997, 11, 5);
    EXPECT_EQ(kk::entryBaseRecord(db(), day(2017, 1, 9), day(1997, 11, 5)), empty);

    QFile::remove(db());
    EXPECT_THROW(kk::entryBaseRecord(db(), day(2017, 1, 9), 0), kk::DrawFileError);
}

TEST_F(DrawEditTest, EnteredDrawSortsTheMainNumbersAndKeepsTheBaseRecordsReservedBytes) {
    TZiehung base = kJan11;
    base.Zahlen[5] = 4;
    const TZiehung entered = kk::enteredDraw(base, day(2017, 2, 1), {40, 3, 69, 12, 7}, 19, 11);
    EXPECT_EQ(entered.Datum, day(2017, 2, 1));
    EXPECT_EQ(entered.Zahlen, (std::array<std::uint8_t, 8>{3, 7, 12, 40, 69, 0, 19, 11}));
    EXPECT_EQ(entered.Spiel77, base.Spiel77);
    EXPECT_EQ(entered.Super6, base.Super6);
    EXPECT_EQ(entered.padding, base.padding);
}

TEST_F(DrawEditTest, StoresAnEnteredDrawInItsPlace) {
    const TZiehung jan11Twice = stamped(QDate(2017, 1, 11), {1, 2, 3, 4, 5}, 1, 1, 40);
    const TZiehung newJan11 = stamped(QDate(2017, 1, 11), {5, 6, 7, 8, 9}, 12, 4, 50);
    const TZiehung jan9 = stamped(QDate(2017, 1, 9), {5, 6, 7, 8, 9}, 12, 4, 50);
    const TZiehung jan1 = stamped(QDate(2017, 1, 1), {5, 6, 7, 8, 9}, 12, 4, 50);
    const TZiehung jan18 = stamped(QDate(2017, 1, 18), {5, 6, 7, 8, 9}, 12, 4, 50);
    struct Case {
        const char* name;
        std::vector<TZiehung> before;
        TZiehung entered;
        std::vector<TZiehung> after;
    };
    const std::vector<Case> cases = {
        {"same date replaces", {kJan7, kJan11, kJan14}, newJan11, {kJan7, newJan11, kJan14}},
        {"every record of the date goes",
         {kJan7, kJan11, jan11Twice, kJan14},
         newJan11,
         {kJan7, newJan11, kJan14}},
        {"between two draws", {kJan7, kJan11, kJan14}, jan9, {kJan7, jan9, kJan11, kJan14}},
        {"before the first", {kJan7, kJan11, kJan14}, jan1, {jan1, kJan7, kJan11, kJan14}},
        {"after the last", {kJan7, kJan11, kJan14}, jan18, {kJan7, kJan11, kJan14, jan18}},
        {"damaged record kept", {kJan7, damaged(), kJan14}, jan9, {kJan7, damaged(), jan9, kJan14}},
        {"after a damaged last record", {kJan7, damaged()}, jan18, {kJan7, damaged(), jan18}},
        {"empty database", {}, jan9, {jan9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kk::test::writeDatabase(db(), c.before);
        kk::storeEnteredDraw(db(), c.entered, kToday);
        // Compared as bytes: NaN dates compare unequal as records.
        EXPECT_EQ(fileBytes(db()).toHex().toStdString(), kk::encodeRecords(c.after).toHex().toStdString());
        EXPECT_EQ(files(), QStringList{QStringLiteral("Kronkugel.dat")});
    }
}

TEST_F(DrawEditTest, EnteringIntoAMissingDatabaseCreatesIt) {
    kk::storeEnteredDraw(db(), kJan11, kToday);
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan11}));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Kronkugel.dat")});
}

TEST_F(DrawEditTest, ALockFileWhoseHolderIsGoneIsTakenOverWhateverItSays) {
    // What a killed writer may leave behind: nothing written into the file yet, the name of a
    // process that is alive here (a holder killed in another pid namespace, or a reused pid: this
    // very test's pid, written as Qt's lock files write it), or garbage. None of them holds the
    // lock, so none may keep the database busy.
    const QByteArray livePid = QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                               QCoreApplication::applicationName().toUtf8() + "\n" +
                               QSysInfo::machineHostName().toUtf8() + "\n";
    for (const QByteArray& left : {QByteArray(), livePid, QByteArray("\x01\x02 not a lock")}) {
        SCOPED_TRACE(left.toStdString());
        kk::test::writeDatabase(db(), {kJan7});
        kk::test::writeBytes(kk::DatabaseLock::lockPath(db()), left);
        kk::storeEnteredDraw(db(), kJan11, kToday);
        EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, kJan11}));
        EXPECT_EQ(files(), QStringList{QStringLiteral("Kronkugel.dat")});
    }
}

TEST_F(DrawEditTest, ALockHeldByAKilledProcessIsFreeAtOnce) {
    kk::test::writeDatabase(db(), {kJan7});
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child takes the lock, says so and waits to be killed; it never returns into the test.
        const kk::DatabaseLock lock(db(), 0);
        [[maybe_unused]] const auto written = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    EXPECT_THROW(kk::DatabaseLock(db(), 0), kk::DatabaseBusyError);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    kk::storeEnteredDraw(db(), kJan11, kToday);
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, kJan11}));
}

TEST_F(DrawEditTest, EntryAndDeletionRefuseADamagedFile) {
    // A torn last record: nothing is appended behind it, nothing rewritten without it.
    kk::test::writeBytes(db(), kk::encodeRecords({kJan7}) + QByteArray(5, 'x'));
    const QByteArray before = fileBytes(db());
    EXPECT_THROW(kk::storeEnteredDraw(db(), kJan14, kToday), kk::DrawFileError);
    EXPECT_THROW(kk::storeEnteredDraw(db(), kJan7, kToday), kk::DrawFileError);
    EXPECT_THROW(kk::deleteDrawsOn(db(), kJan7.Datum), kk::DrawFileError);
    EXPECT_EQ(fileBytes(db()), before);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Kronkugel.dat")});

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));
    const QString folder = dir.filePath(QStringLiteral("folder.dat"));
    EXPECT_THROW(kk::storeEnteredDraw(folder, kJan7, kToday), kk::DrawFileError);
    EXPECT_THROW(kk::deleteDrawsOn(folder, kJan7.Datum), kk::DrawFileError);
    EXPECT_THROW(kk::deleteDrawsOn(dir.filePath(QStringLiteral("missing.dat")), kJan7.Datum),
                 kk::DrawFileError);
}

TEST_F(DrawEditTest, DeletesEveryRecordOfTheDayAndNothingElse) {
    TZiehung jan11Again = kJan11;
    jan11Again.Zahlen[0] = 1;
    kk::test::writeDatabase(db(), {kJan7, kJan11, damaged(), jan11Again, kJan14});
    const std::vector<TZiehung> jan11 = {kJan11, jan11Again};
    EXPECT_EQ(kk::drawsOn(db(), kJan11.Datum), jan11);
    EXPECT_EQ(kk::deleteDrawsOn(db(), kJan11.Datum), jan11);
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, damaged(), kJan14}));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Kronkugel.dat")});

    EXPECT_TRUE(kk::deleteDrawsOn(db(), day(2017, 1, 9)).empty());
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, damaged(), kJan14}));

    EXPECT_EQ(kk::deleteDrawsOn(db(), kJan14.Datum).size(), 1U);
    EXPECT_EQ(kk::deleteDrawsOn(db(), kJan7.Datum).size(), 1U);
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({damaged()}));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Kronkugel.dat")});
}

TEST_F(DrawEditTest, DeletesOnlyTheDrawsTheUserAgreedTo) {
    // Asked about one draw of 11 January; another program stored a second one meanwhile.
    kk::test::writeDatabase(db(), {kJan7, kJan11, kJan14});
    const std::vector<TZiehung> asked = kk::drawsOn(db(), kJan11.Datum);
    TZiehung jan11Again = kJan11;
    jan11Again.Zahlen[0] = 1;
    kk::test::writeDatabase(db(), {kJan7, kJan11, jan11Again, kJan14});
    const QByteArray changed = fileBytes(db());
    EXPECT_THROW(kk::deleteDrawsOn(db(), kJan11.Datum, &asked), kk::DrawFileError);
    EXPECT_EQ(fileBytes(db()), changed);

    const std::vector<TZiehung> askedAgain = kk::drawsOn(db(), kJan11.Datum);
    EXPECT_EQ(kk::deleteDrawsOn(db(), kJan11.Datum, &askedAgain), askedAgain);
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, kJan14}));
}

TEST_F(DrawEditTest, ReplaceKeepsThePermissionsAndLeavesOtherFilesAlone) {
    kk::test::writeDatabase(db(), {kJan7});
    const auto groupReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(db(), groupReadable));
    // What another program (or an older version) left beside the database is no business of ours.
    const QString stale = dir.filePath(QStringLiteral("Kronkugel.dat~"));
    kk::test::writeBytes(stale, QByteArray(100, 'x'));
    kk::replaceDrawFile(db(), {kJan7, kJan11});
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, kJan11}));
    const auto permissions = QFile::permissions(db());
    EXPECT_TRUE(permissions.testFlag(QFile::ReadGroup));
    EXPECT_FALSE(permissions.testFlag(QFile::ReadOther)) << "the old file's permissions are kept";
    EXPECT_EQ(fileBytes(stale), QByteArray(100, 'x'));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Kronkugel.dat"), QStringLiteral("Kronkugel.dat~")}));
}

// Runs `between` once, while the first rewrite's temporary file is written and not yet renamed.
class InterleavingOps : public kk::FileOps {
public:
    explicit InterleavingOps(std::function<void()> between) : m_between(std::move(between)) {}

    bool sync(QIODevice& device) override {
        if (m_between) {
            std::exchange(m_between, nullptr)();
        }
        return FileOps::sync(device);
    }

private:
    std::function<void()> m_between;
};

TEST_F(DrawEditTest, TwoDatabasesInOneFolderAreRewrittenEachThroughItsOwnTemporaryFile) {
    // Each database has its own lock, so rewrites of two databases in one folder may overlap: a
    // deletion in b.dat runs while a.dat's rewrite has written its temporary file. Sharing one
    // temporary name, the second would write into the first's file and one database would end up
    // holding the other's draws.
    const QString a = dir.filePath(QStringLiteral("a.dat"));
    const QString b = dir.filePath(QStringLiteral("b.dat"));
    const TZiehung jan9 = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 6, 7);
    kk::test::writeDatabase(a, {kJan7, kJan11, kJan14});
    kk::test::writeDatabase(b, {kJan7, jan9, kJan11});
    InterleavingOps ops([&] { EXPECT_EQ(kk::deleteDrawsOn(b, jan9.Datum).size(), 1U); });
    EXPECT_EQ(kk::deleteDrawsOn(a, kJan11.Datum, ops).size(), 1U);
    EXPECT_EQ(fileBytes(a), kk::encodeRecords({kJan7, kJan14}));
    EXPECT_EQ(fileBytes(b), kk::encodeRecords({kJan7, kJan11}));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("a.dat"), QStringLiteral("b.dat")}));
}

TEST_F(DrawEditTest, ReplaceNamesTheCauseWhenTheRenameFails) {
    // A folder in the database's place cannot be replaced by a file.
    const QString folder = dir.filePath(QStringLiteral("folder.dat"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.dat/inside")));
    try {
        kk::replaceDrawFile(folder, {kJan7});
        ADD_FAILURE() << "no error";
    } catch (const kk::DrawFileError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("folder.dat\""), std::string::npos) << text;
        EXPECT_NE(text.find("kann ihren Namen nicht übernehmen: Is a directory"), std::string::npos) << text;
    }
    EXPECT_TRUE(files().isEmpty()) << "the temporary file is removed";
}

// A file that takes `budget` bytes and then fails, like a full disk: what it took reaches the file.
class FailingFile : public QFile {
public:
    FailingFile(const QString& path, qint64 budget) : QFile(path), m_budget(budget) {}

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (len <= m_budget) {
            m_budget -= len;
            return QFile::writeData(data, len);
        }
        if (m_budget > 0) {
            QFile::writeData(data, m_budget);
            m_budget = 0;
        }
        setErrorString(QStringLiteral("simulated full disk"));
        return -1;
    }

private:
    qint64 m_budget;
};

enum class Fault { Open, Write, Sync, Rename };

class FaultyOps : public kk::FileOps {
public:
    explicit FaultyOps(Fault fault) : m_fault(fault) {}

    std::unique_ptr<QIODevice> create(const QString& path) override { return open(path, QIODevice::NewOnly); }
    std::unique_ptr<QIODevice> append(const QString& path) override { return open(path, QIODevice::Append); }
    bool sync(QIODevice& device) override { return FileOps::sync(device) && m_fault != Fault::Sync; }
    bool renameOver(const QString& from, const QString& to) override {
        return m_fault != Fault::Rename && FileOps::renameOver(from, to);
    }

private:
    std::unique_ptr<QIODevice> open(const QString& path, QIODevice::OpenMode mode) {
        if (m_fault == Fault::Open) {
            return nullptr;
        }
        // Fails inside a record after a part of it has been written: the appended one, or the
        // second of a rewrite.
        const qint64 budget = mode == QIODevice::Append ? 10 : 40;
        auto file = std::make_unique<FailingFile>(path, m_fault == Fault::Write ? budget : 1 << 20);
        file->open(QIODevice::WriteOnly | mode);
        return file;
    }

    Fault m_fault;
};

TEST_F(DrawEditTest, AFailingWriteLeavesTheDatabaseAsItWasAndNoTemporaryFile) {
    const std::vector<TZiehung> stored = {kJan7, kJan11, damaged(), kJan14};
    const TZiehung jan9 = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 6, 7);
    const TZiehung jan18 = draw(QDate(2017, 1, 18), {1, 2, 3, 4, 5}, 6, 7);
    struct Command {
        const char* name;
        std::function<void(kk::FileOps&)> run;
        std::vector<Fault> faults;
    };
    const std::vector<Command> commands = {
        {"replace",
         [&](kk::FileOps& ops) {
             kk::replaceDrawFile(db(), {kJan7, jan9, kJan11}, ops);
         },
         {Fault::Open, Fault::Write, Fault::Sync, Fault::Rename}},
        {"insert",
         [&](kk::FileOps& ops) { kk::storeEnteredDraw(db(), jan9, kToday, ops); },
         {Fault::Open, Fault::Write, Fault::Sync, Fault::Rename}},
        {"append",
         [&](kk::FileOps& ops) { kk::storeEnteredDraw(db(), jan18, kToday, ops); },
         {Fault::Open, Fault::Write, Fault::Sync}},
        {"delete",
         [&](kk::FileOps& ops) { kk::deleteDrawsOn(db(), kJan11.Datum, ops); },
         {Fault::Open, Fault::Write, Fault::Sync, Fault::Rename}},
    };
    const QByteArray before = kk::encodeRecords(stored);
    for (const Command& command : commands) {
        for (const Fault fault : command.faults) {
            SCOPED_TRACE(std::string(command.name) + " fault " + std::to_string(static_cast<int>(fault)));
            kk::test::writeBytes(db(), before);
            FaultyOps ops(fault);
            try {
                command.run(ops);
                ADD_FAILURE() << "no error";
            } catch (const kk::DrawFileError& error) {
                EXPECT_NE(std::string(error.what()).find("Kronkugel.dat"), std::string::npos) << error.what();
            }
            EXPECT_EQ(fileBytes(db()).toHex().toStdString(), before.toHex().toStdString());
            EXPECT_EQ(files(), QStringList{QStringLiteral("Kronkugel.dat")});
        }
    }
}

TEST_F(DrawEditTest, AFailedCreationOfAMissingDatabaseLeavesNothing) {
    FaultyOps ops(Fault::Rename);
    EXPECT_THROW(kk::storeEnteredDraw(db(), kJan7, kToday, ops), kk::DrawFileError);
    EXPECT_TRUE(files().isEmpty());
}

} // namespace

namespace {

TEST_F(DrawEditTest, ARecordWithATimeOfDayBelongsToItsDay) {
    // Another program stored noon of 11 January. Its day is that day for every writer: entry
    // replaces it, deletion removes it, an export imported again neither doubles nor loses it.
    TZiehung noon = kJan11;
    noon.Datum += 0.5;
    const auto reset = [&] {
        kk::test::writeDatabase(db(), {kJan7, noon, kJan14});
    };

    reset();
    EXPECT_EQ(kk::drawsOn(db(), kJan11.Datum), std::vector<TZiehung>{noon});
    EXPECT_EQ(kk::deleteDrawsOn(db(), kJan11.Datum), std::vector<TZiehung>{noon});
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, kJan14}));

    reset();
    kk::storeEnteredDraw(db(), kJan11, kToday);
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, kJan11, kJan14}));

    reset();
    const QString csv = dir.filePath(QStringLiteral("round.csv"));
    EXPECT_EQ(kk::exportDrawCsv(db(), csv), 3);
    const kk::ImportSummary summary = kk::importDrawCsv(db(), csv, kToday);
    EXPECT_EQ(summary.imported, 0);
    EXPECT_EQ(kk::readAllDraws(db()).draws.size(), 3U);
    EXPECT_EQ(kk::drawsOn(db(), kJan11.Datum).size(), 1U);
}

TEST_F(DrawEditTest, ADateAfterTheNextDrawDayIsRefused) {
    // kToday is a Wednesday: its own draw may be entered, the Saturday after it not yet.
    ASSERT_EQ(kToday.dayOfWeek(), Qt::Wednesday);
    kk::test::writeDatabase(db(), {kJan7});
    const QByteArray before = fileBytes(db());
    TZiehung saturday = kJan14;
    saturday.Datum = kk::dayNumberFromDate(kToday.addDays(3));
    try {
        kk::storeEnteredDraw(db(), saturday, kToday);
        ADD_FAILURE() << "a draw after the next draw day was stored";
    } catch (const kk::DrawFileError& error) {
        EXPECT_NE(std::string(error.what()).find("2017-02-04"), std::string::npos) << error.what();
    }
    EXPECT_THROW(kk::enterDraw(db(), {saturday.Datum, {1, 2, 3, 4, 5}, 6, 0}, kToday), kk::DrawFileError);
    EXPECT_EQ(fileBytes(db()), before);

    TZiehung wednesday = kJan14;
    wednesday.Datum = kk::dayNumberFromDate(kToday);
    kk::storeEnteredDraw(db(), wednesday, kToday);
    EXPECT_EQ(fileBytes(db()), kk::encodeRecords({kJan7, wednesday}));
}

TEST_F(DrawEditTest, EnteringTakesTheBaseRecordAndTellsWhetherItReplaced) {
    kk::test::writeDatabase(db(), {kJan7, kJan11});
    const kk::EntryOutcome replaced = kk::enterDraw(db(), {kJan11.Datum, {9, 8, 7, 6, 5}, 4, 3}, kToday);
    EXPECT_TRUE(replaced.replaced);
    EXPECT_EQ(replaced.stored, kk::enteredDraw(kJan11, kJan11.Datum, {5, 6, 7, 8, 9}, 4, 3));
    const kk::EntryOutcome added = kk::enterDraw(db(), {kJan14.Datum, {1, 2, 3, 4, 5}, 6, 0}, kToday);
    EXPECT_FALSE(added.replaced);
    EXPECT_EQ(kk::readAllRecords(db()), (std::vector<TZiehung>{kJan7, replaced.stored, added.stored}));
}

TEST_F(DrawEditTest, ADatabaseReachedThroughALinkStaysALink) {
    // The database lives elsewhere and the user's folder holds a link to it: every writer goes
    // through the link to the file, the link stays, and both names share one lock.
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("real.dat"));
    kk::test::writeDatabase(real, {kJan7, kJan11});
    ASSERT_TRUE(QFile::link(real, db()));

    kk::storeEnteredDraw(db(), kJan14, kToday); // an append
    kk::deleteDrawsOn(db(), kJan11.Datum);      // a rewrite
    kk::storeEnteredDraw(db(), kJan11, kToday); // a rewrite again
    EXPECT_TRUE(QFileInfo(db()).isSymLink());
    EXPECT_EQ(fileBytes(real), kk::encodeRecords({kJan7, kJan11, kJan14}));
    EXPECT_EQ(kk::DatabaseLock::lockPath(db()), kk::DatabaseLock::lockPath(real));
    {
        const kk::DatabaseLock held(real);
        EXPECT_THROW(kk::DatabaseLock(db(), 0), kk::DatabaseBusyError);
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("real.dat")});

    // A link that leads nowhere yet: the first entry creates the file it names.
    QFile::remove(real);
    kk::storeEnteredDraw(db(), kJan7, kToday);
    EXPECT_TRUE(QFileInfo(db()).isSymLink());
    EXPECT_EQ(fileBytes(real), kk::encodeRecords({kJan7}));
}

} // namespace

namespace {

TEST_F(DrawEditTest, TheNextWriterRemovesTheTemporaryFilesOfAKilledRewrite) {
    // A writer killed between writing its temporary file and renaming it leaves the file behind;
    // the next holder of the lock knows nobody writes it any more. Nothing else goes.
    kk::test::writeDatabase(db(), {kJan7});
    const QStringList left = {QStringLiteral("Kronkugel.dat.0123456789abcdef.tmp")};
    const QStringList others = {QStringLiteral("Kronkugel.dat.notes.tmp"),
                                QStringLiteral("Other.dat.0123456789abcdef.tmp"),
                                QStringLiteral("Kronkugel.dat.0123456789ABCDEF.tmp")};
    for (const QString& name : left + others) {
        kk::test::writeBytes(dir.filePath(name), "x");
    }
    kk::storeEnteredDraw(db(), kJan11, kToday);
    QStringList expected = others;
    expected << QStringLiteral("Kronkugel.dat");
    expected.sort();
    QStringList found = files();
    found.sort();
    EXPECT_EQ(found, expected);
}

} // namespace
