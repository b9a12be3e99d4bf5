// Every write the data path makes, made to fail in turn: for each writer of the draw database
// (entry, deletion, import, the update appending, the update inserting before a draw dated later)
// and each way a disk fails (no room to create, a short write, fsync's EIO, a failed rename), the
// first such step fails, then the second, and so on until the operation goes through. Each time
// the operation must say it failed and name the cause, leave the database as it was (or, for the
// update, with whole days added), leave no other file behind, and a run without the fault must
// then bring the database to the state a run that never failed brings it to.
#include "BrokenService.h"
#include "DrawFixtures.h"
#include "FaultyFileOps.h"

#include "base/DayNumber.h"
#include "draws/DrawCsv.h"
#include "draws/DrawEdit.h"
#include "draws/DrawFile.h"
#include "draws/DrawUpdate.h"
#include "draws/SyntheticHistory.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kk {
namespace {

using test::FaultyFileOps;
using test::WriteFault;

const QDate kHistoryEnd(1998, 7, 1);
constexpr std::uint32_t kHistorySeed = 11;
// Days the update fetches: few, as every step of every one of them fails once per fault.
constexpr std::size_t kFetchedDays = 5;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<TZiehung> decoded(const QByteArray& bytes) {
    std::vector<TZiehung> records;
    for (qsizetype at = 0; at + static_cast<qsizetype>(kRecordSize) <= bytes.size();
         at += static_cast<qsizetype>(kRecordSize)) {
        records.push_back(
            decodeRecord(std::span<const char, kRecordSize>(bytes.constData() + at, kRecordSize)));
    }
    return records;
}

// What a writer may leave after a failure: the database as it was, or, where `wholeDays` allows,
// as it was plus the first of the days the finished operation adds, each day whole.
std::vector<QByteArray> permittedAfterFailure(const QByteArray& before, const QByteArray& after,
                                              bool wholeDays) {
    std::vector<QByteArray> permitted{before};
    if (!wholeDays) {
        return permitted;
    }
    const std::vector<TZiehung> old = decoded(before);
    std::vector<TZiehung> added;
    for (const TZiehung& record : decoded(after)) {
        if (std::find(old.begin(), old.end(), record) == old.end()) {
            added.push_back(record);
        }
    }
    for (std::size_t end = 1; end <= added.size(); ++end) {
        if (end < added.size() && sameDay(added[end - 1].Datum, added[end].Datum)) {
            continue; // never half a day
        }
        std::vector<TZiehung> state = old;
        state.insert(state.end(), added.begin(), added.begin() + static_cast<std::ptrdiff_t>(end));
        std::stable_sort(state.begin(), state.end(), [](const TZiehung& a, const TZiehung& b) {
            return dayKey(a.Datum) < dayKey(b.Datum);
        });
        permitted.push_back(encodeRecords(state));
    }
    return permitted;
}

class EveryWriteFailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        served = syntheticHistory(kHistorySeed, kHistoryEnd);
        ASSERT_GT(served.size(), kFetchedDays + 2);
        // A day with two draws among the days fetched: a failure must never keep one of them.
        const QDate doubled = dateFromDayNumber(served[served.size() - 3].Datum);
        served.insert(served.end() - 2, test::draw(doubled, {4, 18, 27, 41, 66}, 9, 10));
        service = std::make_unique<test::BrokenService>(served);
        ASSERT_TRUE(service->listen());
    }

    QString db() const { return folder.filePath(QStringLiteral("Kronkugel.dat")); }
    QString csv() const { return folder.filePath(QStringLiteral("draws.csv")); }

    // Runs the update against the service through `ops`; throws DrawFileError when it ends in a
    // file error, as the other writers do.
    void update(FileOps& ops) {
        UpdateOptions options;
        options.databasePath = db();
        options.serviceAddress = service->baseAddress().toString();
        options.today = kHistoryEnd;
        options.fileOps = &ops;
        DrawUpdate update(options);
        UpdateSummary summary;
        QEventLoop loop;
        QObject::connect(&update, &DrawUpdate::finished, [&](const UpdateSummary& s) {
            summary = s;
            loop.quit();
        });
        update.start();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        if (summary.end == UpdateEnd::FileError) {
            throw DrawFileError(summary.detail);
        }
        ASSERT_EQ(summary.end, UpdateEnd::Completed) << summary.reason.toStdString();
    }

    QTemporaryDir folder;
    std::vector<TZiehung> served;
    std::unique_ptr<test::BrokenService> service;
};

TEST_F(EveryWriteFailsTest, EachStepOfEachWriterFailsInTurnAndNothingIsLostOrHalfWritten) {
    const std::vector<TZiehung> early(served.begin(),
                                      served.end() - static_cast<std::ptrdiff_t>(kFetchedDays));
    TZiehung future = test::draw(kHistoryEnd.addYears(1), {1, 2, 3, 4, 5}, 6, 0);
    std::vector<TZiehung> earlyAndFuture = early;
    earlyAndFuture.push_back(future);
    const TZiehung entered = test::draw(QDate(1998, 1, 3), {5, 15, 25, 35, 45}, 5, 1);
    const TZiehung appended = test::draw(QDate(1998, 7, 1), {5, 15, 25, 35, 45}, 5, 1);
    const QByteArray csvText = "date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                               "1998-01-03,1,2,3,4,5,6,7\n"
                               "1998-06-30,11,12,13,14,15,16,17\n"
                               "1998-06-30,21,22,23,24,25,26,27\n";

    struct Writer {
        const char* name;
        std::vector<TZiehung> before;
        std::function<void(FileOps&)> run;
        bool wholeDaysMayStay; ///< the update keeps the days it stored before the failure
    };
    const std::vector<Writer> writers = {
        {"entry, appended", early, [&](FileOps& ops) { storeEnteredDraw(db(), appended, kHistoryEnd, ops); },
         false},
        {"entry, replacing a day", early,
         [&](FileOps& ops) { storeEnteredDraw(db(), entered, kHistoryEnd, ops); }, false},
        {"deletion", early, [&](FileOps& ops) { deleteDrawsOn(db(), early[3].Datum, ops); }, false},
        {"import", early, [&](FileOps& ops) { importDrawCsv(db(), csv(), kHistoryEnd, ops); }, false},
        {"update, appending", early, [&](FileOps& ops) { update(ops); }, true},
        {"update, before a draw dated later", earlyAndFuture, [&](FileOps& ops) { update(ops); }, true},
    };
    int failures = 0;
    for (const Writer& writer : writers) {
        // The state a run without any failure reaches.
        test::writeDatabase(db(), writer.before);
        test::writeBytes(csv(), csvText);
        FileOps plain;
        writer.run(plain);
        const QByteArray after = fileBytes(db());
        const QByteArray before = encodeRecords(writer.before);
        ASSERT_NE(after, before) << writer.name;
        const std::vector<QByteArray> permitted =
            permittedAfterFailure(before, after, writer.wholeDaysMayStay);

        for (const WriteFault fault :
             {WriteFault::Open, WriteFault::ShortWrite, WriteFault::Sync, WriteFault::Rename}) {
            for (int step = 1;; ++step) {
                SCOPED_TRACE(std::string(writer.name) + ", fault " + std::to_string(static_cast<int>(fault)) +
                             " at its step " + std::to_string(step));
                test::writeDatabase(db(), writer.before);
                FaultyFileOps ops(step, fault);
                std::string error;
                try {
                    writer.run(ops);
                } catch (const DrawFileError& e) {
                    error = e.what();
                }
                if (!ops.struck()) {
                    EXPECT_EQ(error, "");
                    EXPECT_EQ(fileBytes(db()), after);
                    break;
                }
                ++failures;
                EXPECT_NE(error.find(FaultyFileOps::causeText(fault).toStdString()), std::string::npos)
                    << "the failure names its cause: " << error;
                const QByteArray left = fileBytes(db());
                EXPECT_NE(std::find(permitted.begin(), permitted.end(), left), permitted.end())
                    << "the database holds " << left.size() / kRecordSize << " records";
                EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                          (QStringList{QStringLiteral("Kronkugel.dat"), QStringLiteral("draws.csv")}));

                FileOps again;
                writer.run(again);
                EXPECT_EQ(fileBytes(db()), after) << "a run without the fault completes the work";
            }
        }
    }
    // Every writer met every fault at least once.
    EXPECT_GE(failures, 6 * 4);
    RecordProperty("failedWrites", failures);
}

TEST(FaultyFileOps, AStruckSyncFailsWithoutMakingAnythingDurable) {
    // A struck sync that synced first let every data test pass with the real sync made a no-op.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        const QString path = folder.filePath(QStringLiteral("file%1").arg(failAt));
        FaultyFileOps ops(failAt, WriteFault::Sync);
        const std::unique_ptr<QIODevice> device = ops.create(path);
        ASSERT_TRUE(device && device->isOpen());
        ASSERT_EQ(device->write("written"), 7);
        const bool synced = ops.sync(*device);
        EXPECT_EQ(synced, failAt != 1);
        EXPECT_EQ(ops.struck(), failAt == 1);
        // The written bytes still wait in the device's buffer unless the sync went through.
        EXPECT_EQ(QFileInfo(path).size(), synced ? 7 : 0);
    }
}

} // namespace
} // namespace kk
