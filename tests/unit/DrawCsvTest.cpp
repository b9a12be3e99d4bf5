/*
 * Tests the draw CSV and its import into the binary draw database. parseDrawCsv splits text into
 * accepted draws and refused lines, each with a 1-based line number and a German reason. drawCsv
 * writes a header and one line per draw. importDrawCsv merges a file into a database day by day,
 * and exportDrawCsv writes a database out as CSV. The import tests build databases in a temporary
 * folder and compare bytes and inodes to show when the file is left alone or replaced.
 */
#include "draws/DrawCsv.h"
#include "DrawFixtures.h"
#include "draws/DrawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using kk::test::draw;

// The day the tests run on, as far as the database is concerned.
const QDate kToday(2030, 1, 5);

// The inode changes when a save replaces the file, even within the same millisecond.
ino_t inodeOf(const QString& path) {
    // Zero-initialised; a failed stat returns 0, so a missing file reads as inode 0.
    struct stat info {};
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
}

// An unreadable or missing file gives an empty array, just as an empty file does.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One line that is accepted, and the draw it must give.
TEST(DrawCsvParse, AcceptsWellFormedLinesAndSortsTheMainNumbers) {
    struct Case {
        const char* line;
        kk::TZiehung expected;
    };
    // Main numbers come out sorted (40,3,69,12,7 becomes 3,7,12,40,69). Blanks, tabs and a final
    // CR around fields are trimmed, leading zeros are allowed ("007" is 7), and 255 is a valid
    // multiplier.
    const Case cases[] = {
        {"2017-01-07,3,11,37,52,69,5,2", draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2)},
        {"2017-01-07,40,3,69,12,7,26,0", draw(QDate(2017, 1, 7), {3, 7, 12, 40, 69}, 26, 0)},
        {"  2017-01-07 , 3,\t11 ,37,52,69 ,5, 255 \r", draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 255)},
        {"1997-11-08,01,2,3,4,5,1,007", draw(QDate(1997, 11, 8), {1, 2, 3, 4, 5}, 1, 7)},
        {"2024-02-29,1,2,3,4,5,1,10", draw(QDate(2024, 2, 29), {1, 2, 3, 4, 5}, 1, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const kk::CsvDraws result = kk::parseDrawCsv(QByteArray(c.line));
        // The message runs only on failure, when rejected is not empty, so index 0 is valid there.
        ASSERT_TRUE(result.rejected.empty()) << result.rejected[0].reason.toStdString();
        ASSERT_EQ(result.draws.size(), 1u);
        EXPECT_EQ(result.draws[0].line, 1);
        EXPECT_EQ(result.draws[0].draw, c.expected);
    }
}

TEST(DrawCsvParse, NamesWhyALineIsRefused) {
    struct Case {
        QByteArray line;
        const char* reason;
    };
    const Case cases[] = {
        {"2017-01-07,3,11,37,52,70,5,2", "Hauptzahl 70 liegt nicht zwischen 1 und 69"},
        {"2017-01-07,0,11,37,52,69,5,2", "Hauptzahl 0 liegt nicht zwischen 1 und 69"},
        {"2017-01-07,12,11,37,12,69,5,2", "Hauptzahl 12 kommt mehrfach vor"},
        {"2017-01-07,3,11,37,52,69,5", "7 Felder, erwartet werden 8"},
        {"2017-01-07,3,11,37,52,69,5,2,1", "9 Felder, erwartet werden 8"},
        {"2017-01-07", "1 Feld, erwartet werden 8"},
        {"2017-02-30,3,11,37,52,69,5,2", "Datum 2017-02-30 ist kein gültiges Datum"},
        {"2017-13-01,3,11,37,52,69,5,2", "Datum 2017-13-01 ist kein gültiges Datum"},
        {"7.1.2017,3,11,37,52,69,5,2", "Datum \"7.1.2017\" ist nicht als JJJJ-MM-TT geschrieben"},
        {"2017-1-7,3,11,37,52,69,5,2", "Datum \"2017-1-7\" ist nicht als JJJJ-MM-TT geschrieben"},
        {"2017-01-07,3,,37,52,69,5,2", "n2 ist leer"},
        {"2017-01-07,3,11,-37,52,69,5,2", "n3 \"-37\" ist keine ganze Zahl"},
        {"2017-01-07,3,11,37,5 2,69,5,2", "n4 \"5 2\" ist keine ganze Zahl"},
        {"2017-01-07,3,11,37,52,69,0,2", "Kronkugel 0 liegt nicht zwischen 1 und 26"},
        {"2017-01-07,3,11,37,52,69,27,2", "Kronkugel 27 liegt nicht zwischen 1 und 26"},
        {"2017-01-07,3,11,37,52,69,x,2", "bonus \"x\" ist keine ganze Zahl"},
        {"2017-01-07,3,11,37,52,69,5,256", "Kronfaktor 256 liegt nicht zwischen 0 und 255"},
        {"2017-01-07,3,11,37,52,69,5,", "multiplier ist leer"},
        {"2017-01-07,3,11,37,52,69,5,99999999999999999999", "multiplier 99999999999999999999 ist zu groß"},
        // Control characters never reach the summary as they are; long fields are cut short.
        {"2017-01-07,3,11,37,\x1b[2J,69,5,2", "n4 \"\\x1b[2J\" ist keine ganze Zahl"},
        {"2017-01-07,3,11,37,\xc2\x9b"
         "2J,69,5,2",
         "n4 \"\\x9b2J\" ist keine ganze Zahl"},
        {"2017-01-07,3,11,37,\xe2\x80\xae"
         "25,69,5,2",
         "n4 \"\\u202e25\" ist keine ganze Zahl"},
        {"2017-01-07,3,11,37,52,69,5," + QByteArray(40, 'y'),
         "multiplier \"yyyyyyyyyyyyyyyyyyyyyyyy...\" ist keine ganze Zahl"},
        {"2017-01-07," + QByteArray(1000, '1'), "Zeile zu lang (1011 Zeichen, höchstens 1000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.left(80).toStdString());
        // A valid first line keeps a refused one from being taken for the header.
        const kk::CsvDraws result = kk::parseDrawCsv("2017-01-04,1,2,3,4,5,6,7\n" + c.line + "\n");
        EXPECT_EQ(result.draws.size(), 1u);
        ASSERT_EQ(result.rejected.size(), 1u);
        EXPECT_EQ(result.rejected[0].line, 2);
        EXPECT_EQ(result.rejected[0].reason.toStdString(), c.reason);
    }
}

TEST(DrawCsvParse, SkipsTheHeaderAndEmptyLinesAndCountsEveryLine) {
    const QByteArray text = "\xEF\xBB\xBF"
                            "\r\n"
                            "date,n1,n2,n3,n4,n5,bonus,multiplier\r\n"
                            "2017-01-04,1,2,3,4,5,6,7\r\n"
                            "   \r\n"
                            "not,a,header,any,more,x,y,z\n"
                            "2017-01-07,3,11,37,52,69,5,2"; // no final line break
    const kk::CsvDraws result = kk::parseDrawCsv(text);
    ASSERT_EQ(result.draws.size(), 2u);
    EXPECT_EQ(result.draws[0].line, 3);
    EXPECT_EQ(result.draws[1].line, 6);
    ASSERT_EQ(result.rejected.size(), 1u);
    EXPECT_EQ(result.rejected[0].line, 5);
    EXPECT_EQ(result.rejected[0].reason,
              QStringLiteral("Datum \"not\" ist nicht als JJJJ-MM-TT geschrieben"));

    // Without a header the first line is a draw; an empty text holds nothing.
    EXPECT_EQ(kk::parseDrawCsv("2017-01-04,1,2,3,4,5,6,7").draws.size(), 1u);
    const kk::CsvDraws empty = kk::parseDrawCsv({});
    EXPECT_TRUE(empty.draws.empty() && empty.rejected.empty());
}

TEST(DrawCsvParse, EndsALineAtCrLfLfOrALoneCr) {
    // A file with CR line ends was once one line, taken for the header: nothing came in, nothing
    // was refused.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(end.toHex().toStdString());
        const kk::CsvDraws result = kk::parseDrawCsv(
            "date,n1,n2,n3,n4,n5,bonus,multiplier" + end + "2017-01-04,1,2,3,4,5,6,7" + end + end +
            "2017-01-07,3,11,37,52,69,5,99x" + end + "2017-01-11,3,11,37,52,69,5,2" + end);
        ASSERT_EQ(result.draws.size(), 2u);
        EXPECT_EQ(result.draws[0].line, 2);
        EXPECT_EQ(result.draws[1].line, 5);
        ASSERT_EQ(result.rejected.size(), 1u);
        EXPECT_EQ(result.rejected[0].line, 4);
    }
    // Mixed, as an edited file may be; the tip files split the same way.
    const kk::CsvDraws mixed = kk::parseDrawCsv("2017-01-04,1,2,3,4,5,6,7\r2017-01-07,3,11,37,52,69,5,2\n"
                                                "2017-01-11,3,11,37,52,69,5,2\r\n\r\n");
    // CR, LF and CRLF each end one line; the trailing "\r\n\r\n" adds only empty lines.
    EXPECT_EQ(mixed.draws.size(), 3u);
    EXPECT_TRUE(mixed.rejected.empty());
}

TEST(DrawCsvParse, SkipsAFirstLineOnlyWhenItIsAHeader) {
    // Once every first line that did not start with a digit was skipped unread, a quoted draw too.
    struct Case {
        QByteArray first;
        bool header;
    };
    // Lines of word fields, quoted or not and even separated by semicolons, are headers. A line
    // with a numeric field, an empty field, a leading '#' or anything before a date is data, and
    // here it is refused.
    const Case cases[] = {
        {"date,n1,n2,n3,n4,n5,bonus,multiplier", true},
        {"Datum,Z1,Z2,Z3,Z4,Z5,KK,KF", true},
        {"\"date\",\"n1\",\"n2\",\"n3\",\"n4\",\"n5\",\"bonus\",\"multiplier\"", true},
        {" Ziehung ; Zahlen", true},
        {"\"2017-01-04\",1,2,3,4,5,6,7", false},
        {"'2017-01-04,1,2,3,4,5,6,7", false},
        {"x2017-01-04,1,2,3,4,5,6,7", false},
        {"date,1,2,3,4,5,6,7", false},
        {"date,,n2", false},
        {"#date,n1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        const kk::CsvDraws result = kk::parseDrawCsv("\n" + c.first + "\n2017-01-07,3,11,37,52,69,5,2\n");
        EXPECT_EQ(result.draws.size(), 1u);
        if (c.header) {
            EXPECT_TRUE(result.rejected.empty());
        } else {
            ASSERT_EQ(result.rejected.size(), 1u);
            EXPECT_EQ(result.rejected[0].line, 2);
        }
    }
}

TEST(DrawCsvParse, ListsAThousandRefusedLinesAndCountsTheRest) {
    const kk::CsvDraws result = kk::parseDrawCsv(QByteArray("1\n").repeated(kk::kListedRejections + 5));
    EXPECT_EQ(result.rejected.size(), static_cast<std::size_t>(kk::kListedRejections));
    EXPECT_EQ(result.unlistedRejections, 5);
    EXPECT_EQ(result.rejected.back().line, kk::kListedRejections);

    // One endless line is refused without being split into fields.
    const kk::CsvDraws huge = kk::parseDrawCsv("1" + QByteArray(5'000'000, ','));
    ASSERT_EQ(huge.rejected.size(), 1u);
    EXPECT_TRUE(huge.rejected[0].reason.startsWith(QStringLiteral("Zeile zu lang")));
}

TEST(DrawCsvWrite, WritesTheHeaderAndOneLinePerDraw) {
    // Draws are written as stored, each line ending in "\n".
    const QByteArray text = kk::drawCsv({draw(QDate(2017, 1, 4), {1, 2, 4, 8, 16}, 9, 4),
                                         draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 26, 0)});
    EXPECT_EQ(text.toStdString(), "date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                                  "2017-01-04,1,2,4,8,16,9,4\n"
                                  "2017-01-07,3,11,37,52,69,26,0\n");
    // With no draws the header is still written.
    EXPECT_EQ(kk::drawCsv({}), QByteArray("date,n1,n2,n3,n4,n5,bonus,multiplier\n"));
}

// Each test gets a fresh temporary folder. csv() and database() always overwrite the same
// draws.csv and Kronkugel.dat, so a loop that calls them starts each case anew.
class DrawCsvImportTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString csv(const QByteArray& text) const {
        const QString file = path(QStringLiteral("draws.csv"));
        kk::test::writeBytes(file, text);
        return file;
    }

    QString database(const std::vector<kk::TZiehung>& records) const {
        const QString db = path(QStringLiteral("Kronkugel.dat"));
        kk::test::writeDatabase(db, records);
        return db;
    }

    QTemporaryDir m_dir;
};

TEST_F(DrawCsvImportTest, MergesNewReplacedAndUnchangedDrawsInDateOrder) {
    kk::TZiehung kept = draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2);
    kept.Spiel77 = {1, 2, 3, 4, 5, 6, 7}; // reserved bytes of an unchanged draw stay
    const kk::TZiehung twiceA = draw(QDate(2017, 1, 11), {1, 2, 3, 4, 5}, 1, 2);
    const kk::TZiehung twiceB = draw(QDate(2017, 1, 11), {6, 7, 8, 9, 10}, 2, 2);
    const QString db = database({draw(QDate(2017, 1, 4), {1, 2, 4, 8, 16}, 9, 4), kept, twiceA, twiceB,
                                 draw(QDate(2017, 1, 18), {20, 21, 22, 23, 24}, 7, 3)});
    const QString file = csv("date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                             "2017-01-21,5,4,3,2,1,1,1\n"     // new, after the last
                             "2017-01-07,3,11,37,52,69,5,2\n" // unchanged
                             "2017-01-04,1,2,4,8,16,9,5\n"    // replaced: another multiplier
                             "2017-01-14,9,8,7,6,5,4,3\n"     // new, between two, but:
                             "2017-01-11,1,2,3,4,5,1,2\n"     // the day's set is one draw now
                             "2017-01-14,9,8,7,6,5,4,3\n"     // the same draw twice: the day stays out
                             "2017-01-02,70,1,2,3,4,1,1\n");  // refused
    const kk::ImportSummary summary = kk::importDrawCsv(db, file, kToday);
    EXPECT_EQ(summary.imported, 1);
    EXPECT_EQ(summary.replaced, 2);
    EXPECT_EQ(summary.unchanged, 1);
    ASSERT_EQ(summary.refused(), 2);
    EXPECT_EQ(summary.rejected[0].line, 7);
    EXPECT_EQ(summary.rejected[0].reason, QStringLiteral("dieselbe Ziehung steht schon in Zeile 5"));
    EXPECT_EQ(summary.rejected[1].line, 8);

    // Sorted by date; 01-18 is kept since the file does not name it, 01-11 keeps only twiceA, and
    // the 01-21 main numbers come out sorted.
    const std::vector<kk::TZiehung> expected = {
        draw(QDate(2017, 1, 4), {1, 2, 4, 8, 16}, 9, 5),
        kept,
        twiceA,
        draw(QDate(2017, 1, 18), {20, 21, 22, 23, 24}, 7, 3),
        draw(QDate(2017, 1, 21), {1, 2, 3, 4, 5}, 1, 1),
    };
    EXPECT_EQ(kk::readAllDraws(db).draws, expected);

    EXPECT_EQ(kk::importSummaryText(summary),
              QStringLiteral("1 importiert, 2 ersetzt, 1 unverändert, 2 abgelehnt\n"
                             "1 Tag(e) mit abgelehnter Zeile unverändert belassen: 2017-01-14\n"
                             "Zeile 7: dieselbe Ziehung steht schon in Zeile 5\n"
                             "Zeile 8: Hauptzahl 70 liegt nicht zwischen 1 und 69"));
}

TEST_F(DrawCsvImportTest, ADayWithARefusedLineStaysAsStored) {
    // A day's lines are its whole set of draws: with one of them refused the rest is no set, and
    // it once replaced the stored draws of the day, losing one.
    const QDate day(2017, 1, 7);
    const kk::TZiehung first = draw(day, {3, 11, 37, 52, 69}, 5, 2);
    const kk::TZiehung second = draw(day, {8, 9, 10, 40, 41}, 6, 2);
    const kk::TZiehung later = draw(QDate(2017, 1, 11), {20, 21, 22, 23, 24}, 7, 3);
    struct Case {
        const char* name;
        QByteArray lines; // of the stored day, after the one line that matches `first`
    };
    const Case cases[] = {
        {"a bonus out of range", "2017-01-07,8,9,10,40,41,27,2\n"},
        {"a field missing", "2017-01-07,8,9,10,40,41,6\n"},
        {"a number that is none", "2017-01-07,8,9,10,4O,41,6,2\n"},
        {"the same draw twice", "2017-01-07,1,2,3,4,5,6,2\n2017-01-07,5,4,3,2,1,6,2\n"},
        {"a line too long", "2017-01-07,8,9,10,40,41,6," + QByteArray(1000, '2') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database per case, since a successful part of the import rewrites the file.
        const QString db = database({first, second, later});
        const QByteArray before = fileBytes(db);
        // The 01-11 line replaces the stored draw of that day, while 01-07, holding a refused
        // line, keeps its two stored draws.
        const kk::ImportSummary summary = kk::importDrawCsv(
            db, csv("2017-01-07,3,11,37,52,69,5,2\n" + c.lines + "2017-01-11,1,2,3,4,5,6,7\n"), kToday);
        EXPECT_EQ(summary.replaced, 1) << "the other day of the file still goes in";
        EXPECT_EQ(summary.imported, 0);
        EXPECT_EQ(summary.unchanged, 0);
        EXPECT_EQ(summary.refused(), 1);
        EXPECT_EQ(summary.keptDays, std::vector<QDate>{day});
        EXPECT_EQ(summary.rejected[0].day, day);
        const std::vector<kk::TZiehung> records = kk::readAllRecords(db);
        ASSERT_EQ(records.size(), 3u);
        // The kept day is compared as encoded bytes against the file before the import, so it must
        // be byte-identical and not only equal.
        EXPECT_EQ(kk::encodeRecords({records[0], records[1]}), before.left(2 * kk::kRecordSize));
        EXPECT_EQ(records[2], draw(QDate(2017, 1, 11), {1, 2, 3, 4, 5}, 6, 7));
        EXPECT_TRUE(kk::importSummaryText(summary).contains(
            QStringLiteral("1 Tag(e) mit abgelehnter Zeile unverändert belassen: 2017-01-07")))
            << kk::importSummaryText(summary).toStdString();
    }
}

TEST_F(DrawCsvImportTest, ExportThenImportChangesNothing) {
    const QString db = database({draw(QDate(2017, 1, 4), {1, 2, 4, 8, 16}, 9, 4),
                                 draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 26, 0),
                                 draw(QDate(2017, 1, 11), {20, 21, 22, 23, 24}, 7, 255)});
    const QByteArray before = fileBytes(db);
    const QString out = path(QStringLiteral("export.csv"));
    // The export writes the three draws and returns how many it wrote.
    EXPECT_EQ(kk::exportDrawCsv(db, out), 3);
    EXPECT_EQ(fileBytes(out), kk::drawCsv(kk::readAllDraws(db).draws));

    const ino_t inode = inodeOf(db);
    const kk::ImportSummary summary = kk::importDrawCsv(db, out, kToday);
    EXPECT_EQ(summary.imported + summary.replaced + summary.refused(), 0);
    EXPECT_EQ(summary.unchanged, 3);
    EXPECT_EQ(fileBytes(db), before);
    // An unchanged inode shows the import did not replace the file when every draw was unchanged.
    EXPECT_EQ(inodeOf(db), inode);

    // Into a missing database the same file brings every draw.
    const QString fresh = path(QStringLiteral("fresh.dat"));
    EXPECT_EQ(kk::importDrawCsv(fresh, out, kToday).imported, 3);
    // Importing into a missing database gives bytes identical to the original database.
    EXPECT_EQ(fileBytes(fresh), before);
}

TEST_F(DrawCsvImportTest, RefusesADateAfterTheNextDrawDay) {
    // kToday is a Saturday: its draw may come in, the Wednesday after it not yet.
    ASSERT_EQ(kToday.dayOfWeek(), Qt::Saturday);
    const QString db = database({draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2)});
    const kk::ImportSummary summary =
        kk::importDrawCsv(db, csv("2030-01-05,1,2,3,4,5,6,7\n2030-01-09,1,2,3,4,5,6,7\n"), kToday);
    EXPECT_EQ(summary.imported, 1);
    ASSERT_EQ(summary.rejected.size(), 1U);
    EXPECT_EQ(summary.rejected[0].line, 2);
    EXPECT_NE(summary.rejected[0].reason.indexOf(QLatin1String("2030-01-09")), -1);
    EXPECT_EQ(kk::readAllDraws(db).draws.size(), 2U);
}

TEST_F(DrawCsvImportTest, LeavesTheDatabaseAloneWhenNothingIsAccepted) {
    kk::TZiehung damaged = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 1);
    // A NaN date makes this a damaged record, which the summary counts.
    damaged.Datum = std::numeric_limits<double>::quiet_NaN();
    const QString db = database({draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2), damaged});
    const QByteArray before = fileBytes(db);
    const ino_t inode = inodeOf(db);
    const kk::ImportSummary summary = kk::importDrawCsv(db,
                                                        csv("2017-01-07,3,11,37,52,69,5,2\n"
                                                            "2017-01-08,3,11,37,52,69,99,2\n"),
                                                        kToday);
    // One line is unchanged and one has bonus 99 and is refused; with nothing accepted, the
    // database keeps its bytes and its inode.
    EXPECT_EQ(summary.unchanged, 1);
    EXPECT_EQ(summary.refused(), 1);
    EXPECT_EQ(summary.damagedRecords, 1);
    EXPECT_EQ(fileBytes(db), before);
    EXPECT_EQ(inodeOf(db), inode);

    // A missing database stays missing when nothing goes in.
    const QString missing = path(QStringLiteral("missing.dat"));
    // A file holding only "date" gives nothing and refuses nothing, and no database file is
    // created.
    EXPECT_EQ(kk::importDrawCsv(missing, csv("date\n"), kToday).refused(), 0);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A rewrite carries the damaged record along byte for byte, as entry and deletion do.
    const kk::ImportSummary rewrite = kk::importDrawCsv(db, csv("2017-01-10,1,2,3,4,5,6,7\n"), kToday);
    EXPECT_EQ(rewrite.imported, 1);
    EXPECT_EQ(rewrite.damagedRecords, 1);
    const std::vector<kk::TZiehung> records = kk::readAllRecords(db);
    // The new 01-10 draw comes after the damaged record, which stays second and unchanged.
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(kk::encodeRecords({records[1]}), kk::encodeRecords({damaged}));
    EXPECT_TRUE(kk::importSummaryText(rewrite).contains(
        QStringLiteral("Beschädigte Datensätze der Datenbank, unverändert belassen: 1")));
}

TEST_F(DrawCsvImportTest, RefusesFilesItCannotUseAndKeepsTheDatabase) {
    const QString db = database({draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2)});
    const QByteArray before = fileBytes(db);
    const QString good = csv("2017-01-10,1,2,3,4,5,6,7\n");

    const QString big = path(QStringLiteral("big.csv"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over kMaxCsvFileSize, enough to be refused by size.
        ASSERT_TRUE(file.resize(kk::kMaxCsvFileSize + 1)); // sparse: no disk space used
    }
    const QString pipe = path(QStringLiteral("pipe.csv"));
    // A named pipe must be refused as not a regular file rather than read.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString folder = path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Case {
        QString db;
        QString csv;
        const char* message;
    };
    const Case cases[] = {
        {db, path(QStringLiteral("none.csv")), "existiert nicht"},
        {db, big, "größer als 64 MiB"},
        {db, pipe, "keine gewöhnliche Datei"},
        {db, folder, "keine gewöhnliche Datei"},
        {folder, good, "keine gewöhnliche Datei"},
        {path(QStringLiteral("no/such/folder/x.dat")), good, "kann nicht angelegt werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // try/catch instead of EXPECT_THROW, so the message text can be checked as well as the
        // type.
        try {
            kk::importDrawCsv(c.db, c.csv, kToday);
            ADD_FAILURE() << "the import must fail";
        } catch (const kk::DrawFileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // No failed import touched the database.
    EXPECT_EQ(fileBytes(db), before);

    EXPECT_THROW(kk::exportDrawCsv(path(QStringLiteral("missing.dat")), path(QStringLiteral("x.csv"))),
                 kk::DrawFileError);
    EXPECT_THROW(kk::exportDrawCsv(db, path(QStringLiteral("no/such/folder/x.csv"))), kk::DrawFileError);
    // The export from a missing database throws without creating its target file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.csv"))));
}

} // namespace
