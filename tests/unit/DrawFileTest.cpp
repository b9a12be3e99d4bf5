#include "draws/DrawFile.h"
#include "DrawFixtures.h"
#include "base/DayNumber.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>

namespace {

using kk::test::draw;

// Serves `data` but reports a read error once `failAfter` bytes have been delivered.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray data, qint64 failAfter) : m_data(std::move(data)), m_failAfter(failAfter) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_data.size(); }
    bool atEnd() const override { return m_pos >= m_data.size(); }

protected:
    qint64 readData(char* out, qint64 max) override {
        if (m_pos >= m_failAfter) {
            setErrorString(QStringLiteral("simulated disk error"));
            return -1;
        }
        const qint64 n = std::min({max, m_failAfter - m_pos, static_cast<qint64>(m_data.size()) - m_pos});
        std::memcpy(out, m_data.constData() + m_pos, static_cast<std::size_t>(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_failAfter;
    qint64 m_pos = 0;
};

QByteArray bytesOf(const kk::TZiehung& record) {
    const kk::RecordBytes b = kk::encodeRecord(record);
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

TEST(DrawRecord, EncodesTheLittleEndianLayout) {
    kk::TZiehung record = draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2);
    record.Spiel77 = {1, 2, 3, 4, 5, 6, 7};
    record.Super6 = {9, 8, 7, 6, 5, 4};
    record.padding = {0xAA, 0xBB, 0xCC};
    // 42742.0 as an IEEE-754 double is 0x40E4DEC000000000.
    const QByteArray expected = QByteArray::fromHex("00000000C0DEE440"
                                                    "030B25344500"
                                                    "0502"
                                                    "01020304050607"
                                                    "090807060504"
                                                    "AABBCC");
    const QByteArray bytes = bytesOf(record);
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());
    const auto decoded = kk::decodeRecord(std::span<const char, 32>(bytes.constData(), 32));
    EXPECT_EQ(decoded, record);
}

TEST(DrawRecord, DecodesAnyBytesWithoutComplaint) {
    QByteArray bytes(32, char(0xFF));
    const auto record = kk::decodeRecord(std::span<const char, 32>(bytes.constData(), 32));
    EXPECT_TRUE(std::isnan(record.Datum));
    EXPECT_EQ(record.Zahlen[0], 255);
    EXPECT_FALSE(kk::dateFromDayNumber(record.Datum).isValid());
}

class DrawFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name = "Kronkugel.dat") const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(DrawFileTest, WritesAndReadsBackEveryByte) {
    std::vector<kk::TZiehung> records = {draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1),
                                         draw(QDate(2020, 1, 4), {65, 66, 67, 68, 69}, 26, 10)};
    records[1].Spiel77 = {7, 7, 7, 7, 7, 7, 7};
    kk::writeAllDraws(path(), records);
    EXPECT_EQ(QFileInfo(path()).size(), 64);
    EXPECT_EQ(kk::readAllDraws(path()).draws, records);
    // The save went through a temporary file that is gone now.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kronkugel.dat")});
}

TEST_F(DrawFileTest, ReportsMissingAndDamagedFiles) {
    EXPECT_THROW(kk::readAllDraws(path("missing.dat")), kk::DrawFileError);
    // A folder is no database, and a named pipe must be refused before an open that would wait
    // for a writer for ever.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));
    EXPECT_THROW(kk::readAllDraws(path("folder.dat")), kk::DrawFileError);
    ASSERT_EQ(::mkfifo(path("pipe.dat").toLocal8Bit().constData(), 0600), 0);
    EXPECT_THROW(kk::readAllDraws(path("pipe.dat")), kk::DrawFileError);

    kk::test::writeBytes(path("short.dat"), QByteArray(31, 'x'));
    EXPECT_THROW(kk::readAllDraws(path("short.dat")), kk::DrawFileError);

    // Whole records before a torn one are read; the torn tail is the error.
    const QByteArray good = bytesOf(draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1));
    kk::test::writeBytes(path("torn.dat"), good + good + QByteArray(5, '\0'));
    kk::DrawReader reader(path("torn.dat"));
    EXPECT_NO_THROW(reader.next());
    EXPECT_NO_THROW(reader.next());
    EXPECT_FALSE(reader.atEnd());
    try {
        reader.next();
        FAIL() << "a torn record must not read";
    } catch (const kk::DrawFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Vielfaches von 32"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(DrawFileTest, ReportsADeviceThatFailsMidway) {
    const QByteArray good = bytesOf(draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1));
    FailingDevice device(good + good + good, 40);
    kk::DrawReader reader(device);
    EXPECT_NO_THROW(reader.next());
    EXPECT_THROW(reader.next(), kk::DrawFileError);
}

TEST_F(DrawFileTest, CreatesAnEmptyFileOnlyWhereNothingIs) {
    EXPECT_TRUE(kk::createEmptyDrawFile(path()));
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_TRUE(kk::readAllDraws(path()).draws.empty());

    // A database that arrived in the meantime is never replaced or truncated.
    const std::vector<kk::TZiehung> records = {draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1)};
    kk::writeAllDraws(path(), records);
    EXPECT_FALSE(kk::createEmptyDrawFile(path()));
    EXPECT_EQ(kk::readAllDraws(path()).draws, records);

    EXPECT_THROW(kk::createEmptyDrawFile(dir.filePath(QStringLiteral("no/such/folder/x.dat"))),
                 kk::DrawFileError);
}

TEST_F(DrawFileTest, LeavesAnOldFileWhenWritingFails) {
    kk::writeAllDraws(path(), {draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1)});
    EXPECT_THROW(kk::writeAllDraws(dir.filePath(QStringLiteral("no/such/folder/x.dat")), {}),
                 kk::DrawFileError);

    EXPECT_EQ(kk::readAllDraws(path()).draws.size(), 1u);
}

TEST_F(DrawFileTest, ScanStepsOverDamagedRecordsAndCountsThem) {
    // Damaged: a date that is no calendar date, or numbers that are no draw (random bytes, zeros,
    // a number twice, a bonus ball beyond 26).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<kk::TZiehung> records;
    std::vector<kk::TZiehung> good;
    std::vector<kk::TZiehung> damaged;
    for (double bad : {nan, -inf, 1e300}) {
        kk::TZiehung record = draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1);
        record.Datum = bad;
        damaged.push_back(record);
    }
    damaged.push_back(kk::TZiehung{});
    damaged.push_back(draw(QDate(2020, 1, 2), {76, 213, 189, 153, 161}, 149, 2));
    damaged.push_back(draw(QDate(2020, 1, 3), {7, 7, 8, 9, 10}, 2));
    damaged.push_back(draw(QDate(2020, 1, 4), {6, 7, 8, 9, 10}, 27));
    for (const kk::TZiehung& record : damaged) {
        records.push_back(record);
        good.push_back(
            draw(QDate(2020, 1, 4).addDays(7 * static_cast<int>(good.size())), {6, 7, 8, 9, 10}, 2));
        records.push_back(good.back());
    }
    // Day 0 and negative days are odd but real calendar dates: a draw on them stays.
    kk::TZiehung dayZero = draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1);
    dayZero.Datum = 0;
    records.push_back(dayZero);
    good.push_back(dayZero);
    kk::writeAllDraws(path(), records);

    const kk::DrawList list = kk::readAllDraws(path());
    EXPECT_EQ(list.draws, good);
    EXPECT_EQ(list.skippedRecords, static_cast<int>(damaged.size()));

    // The raw reader still sees every record, for code that must carry them along.
    kk::DrawReader reader(path());
    int raw = 0;
    for (; !reader.atEnd(); ++raw) {
        reader.next();
    }
    EXPECT_EQ(raw, static_cast<int>(records.size()));

    // Looking past a damaged last record to find the end is no error; a torn tail is one only
    // for a scan that reads on.
    kk::TZiehung undated = good[0];
    undated.Datum = nan;
    const QByteArray first = bytesOf(good[0]);
    kk::test::writeBytes(path("tail.dat"), first + bytesOf(undated));
    kk::DrawScan tail(path("tail.dat"));
    EXPECT_EQ(tail.next(), good[0]);
    EXPECT_TRUE(tail.atEnd());
    EXPECT_EQ(tail.skippedRecords(), 1);

    kk::test::writeBytes(path("torn.dat"), first + bytesOf(undated) + QByteArray(5, '\0'));
    kk::DrawScan torn(path("torn.dat"));
    EXPECT_EQ(torn.next(), good[0]);
    EXPECT_FALSE(torn.atEnd());
    EXPECT_THROW(torn.next(), kk::DrawFileError);
    EXPECT_TRUE(torn.atEnd());
}

} // namespace
