#include "CliRun.h"
#include "Commands.h"
#include "DrawFixtures.h"

#include "analysis/HistoricalAnalysis.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawFile.h"
#include "draws/SyntheticHistory.h"
#include "lang/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace {

using kk::test::draw;

using kk::test::CliResult;

class CliTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    CliResult cli(const QStringList& arguments) const { return kk::test::runCli(arguments); }

    // Runs a command that must succeed with --json and returns its parsed output.
    QJsonDocument json(QStringList arguments) const {
        arguments << QStringLiteral("--json");
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
        return document;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        kk::test::writeBytes(path(name), bytes);
        return path(name);
    }

    // Three draws a week apart so every go-to-date wording can be reached.
    QString smallDatabase() const {
        const QString db = path(QStringLiteral("small.dat"));
        kk::test::writeDatabase(db, {
                                        draw(QDate(2017, 1, 4), {1, 2, 4, 8, 16}, 9, 4),
                                        draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2),
                                        draw(QDate(2017, 1, 11), {20, 21, 22, 23, 24}, 7, 3),
                                    });
        return db;
    }

    QTemporaryDir m_dir;
};

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(CliTest, SimulatedHistoryListsEveryWednesdayAndSaturdayAndDependsOnlyOnTheSeed) {
    const QString db = path(QStringLiteral("sim.dat"));
    const QJsonObject summary =
        json({"simulate", "--seed", "7", "--until", "2001-12-31", "--out", db}).object();

    int drawDays = 0;
    for (QDate day(1997, 11, 8); day <= QDate(2001, 12, 31); day = day.addDays(1)) {
        drawDays += day.dayOfWeek() == Qt::Wednesday || day.dayOfWeek() == Qt::Saturday;
    }
    EXPECT_EQ(summary[QStringLiteral("draws")].toInt(), drawDays);
    EXPECT_EQ(summary[QStringLiteral("first")].toString(), QStringLiteral("1997-11-08"));
    EXPECT_EQ(summary[QStringLiteral("last")].toString(), QStringLiteral("2001-12-29"));

    const QJsonArray draws = json({"draws", "--db", db}).array();
    ASSERT_EQ(draws.size(), drawDays);
    QDate previous;
    for (const QJsonValue& value : draws) {
        const QDate date = QDate::fromString(value[QStringLiteral("date")].toString(), Qt::ISODate);
        ASSERT_TRUE(date.dayOfWeek() == Qt::Wednesday || date.dayOfWeek() == Qt::Saturday)
            << date.toString(Qt::ISODate).toStdString();
        ASSERT_TRUE(!previous.isValid() || date > previous);
        previous = date;
        const QJsonArray numbers = value[QStringLiteral("numbers")].toArray();
        ASSERT_EQ(numbers.size(), 8);
        for (int i = 0; i < 5; ++i) {
            ASSERT_GE(numbers[i].toInt(), 1);
            ASSERT_LE(numbers[i].toInt(), 69);
        }
        ASSERT_GE(numbers[6].toInt(), 1);
        ASSERT_LE(numbers[6].toInt(), 26);
    }

    // CSV carries the same draws, one line each under a header, as export writes them (without
    // the always-empty sixth slot).
    const CliResult csv = cli({"draws", "--db", db, "--csv"});
    ASSERT_EQ(csv.status, 0);
    const QStringList lines = csv.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), drawDays + 1);
    EXPECT_EQ(lines[0], QStringLiteral("date,n1,n2,n3,n4,n5,bonus,multiplier"));
    QStringList expectedLast{draws.last()[QStringLiteral("date")].toString()};
    const QJsonArray lastNumbers = draws.last()[QStringLiteral("numbers")].toArray();
    for (int i : {0, 1, 2, 3, 4, 6, 7}) {
        expectedLast << QString::number(lastNumbers[i].toInt());
    }
    EXPECT_EQ(lines.last(), expectedLast.join(QLatin1Char(',')));

    const QString same = path(QStringLiteral("same.dat"));
    const QString other = path(QStringLiteral("other.dat"));
    ASSERT_EQ(cli({"simulate", "--seed", "7", "--until", "2001-12-31", "--out", same}).status, 0);
    ASSERT_EQ(cli({"simulate", "--seed", "8", "--until", "2001-12-31", "--out", other}).status, 0);
    EXPECT_EQ(fileBytes(same), fileBytes(db));
    EXPECT_NE(fileBytes(other), fileBytes(db));
}

TEST_F(CliTest, ShowPicksTheDrawGoToDatePicksWithItsWording) {
    const QString db = smallDatabase();
    struct Case {
        const char* date;
        const char* shownDate;
        int position;
        const char* line;
    };
    const Case cases[] = {
        {"2016-12-01", "2017-01-04", 0, "Wed 04.01.17     1  2  4  8  16 KK:9 KF:4"},
        {"2017-01-05", "2017-01-07", 1, "Sat 07.01.17    3  11  37  52  69 KK:5 KF:2"},
        {"2017-01-07", "2017-01-07", 1, "Sat 07.01.17    3  11  37  52  69 KK:5 KF:2"},
        {"2017-03-01", "2017-01-11", 2, "Wed 11.01.17    20  21  22  23  24   KK: 7 KF: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const QJsonObject shown = json({"show", "--db", db, "--date", c.date}).object();
        EXPECT_EQ(shown[QStringLiteral("date")].toString(), QLatin1String(c.shownDate));
        EXPECT_EQ(shown[QStringLiteral("position")].toInt(), c.position);
        EXPECT_EQ(shown[QStringLiteral("drawLine")].toString(), QLatin1String(c.line));
    }

    const CliResult text = cli({"show", "--db", db, "--date", "2017-01-05"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, QStringLiteral("date:     2017-01-07\n"
                                       "numbers:  3 11 37 52 69 0 5 2\n"
                                       "position: 1\n"
                                       "line:     Sat 07.01.17    3  11  37  52  69 KK:5 KF:2\n"
                                       "sum:      Quersumme: 172\n"));
}

// The draw of 7 January 2017 is 3 11 37 52 69, bonus ball 5.
TEST_F(CliTest, CheckSortsComparesAndCountsEveryRow) {
    const QString db = smallDatabase();
    const QString tips = writeFile(QStringLiteral("tips.txt"), "17,3,44,9,60,,\r\n"
                                                               "3,11,37,52,1,7,\r\n"
                                                               "69, 2,3,11,4,5,\r\n"
                                                               "3,11,8,9,10,5,26\r\n"
                                                               "07,+11,70,1,2,5,\r\n"
                                                               "\r\n"
                                                               "12,13,14,15,16,27,30\r\n");
    const QJsonObject result = json({"check", "--db", db, "--date", "2017-01-06", "--tips", tips}).object();
    EXPECT_EQ(result[QStringLiteral("draw")][QStringLiteral("date")].toString(),
              QStringLiteral("2017-01-07"));

    struct Row {
        QStringList boxes;
        QString hitLabel;
        QString hitColour;
        QString sumLabel;
    };
    const Row expected[] = {
        {{"3", "9", "17", "44", "60", "", ""}, "1", "black", "133"},
        {{"1", "3", "11", "37", "52", "7", ""}, "4", "red", "104"},
        {{"2", "3", "4", "11", "69", "5", ""}, "3 + KK", "red", "89"},
        {{"3", "8", "9", "10", "11", "5", "26"}, "2 + KK", "red", "41"},
        // "70" is refused by a main box as in the window, so the row stays unchecked; 27 and 30 by the
        // bonus box and the extra cell.
        {{"7", "11", "", "1", "2", "5", ""}, "", "black", ""},
        {{"", "", "", "", "", "", ""}, "", "black", ""},
        {{"12", "13", "14", "15", "16", "", ""}, "0", "black", "70"},
    };
    const QJsonArray rows = result[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        const Row want = i < 7 ? expected[i] : expected[5];
        const QJsonObject row = rows[i].toObject();
        EXPECT_EQ(row[QStringLiteral("boxes")].toVariant().toStringList(), want.boxes);
        EXPECT_EQ(row[QStringLiteral("hitLabel")].toString(), want.hitLabel);
        EXPECT_EQ(row[QStringLiteral("hitColour")].toString(), want.hitColour);
        EXPECT_EQ(row[QStringLiteral("sumLabel")].toString(), want.sumLabel);
    }
    EXPECT_EQ(rows[0][QStringLiteral("colours")].toVariant().toStringList(),
              QStringList({"lime", "window", "window", "window", "window", "window", "window"}));
    EXPECT_EQ(rows[2][QStringLiteral("colours")].toVariant().toStringList(),
              QStringList({"window", "lime", "window", "lime", "lime", "red", "window"}));

    EXPECT_EQ(result[QStringLiteral("best")].toInt(), 400);
    const QJsonArray statistik = result[QStringLiteral("statistik")].toArray();
    ASSERT_EQ(statistik.size(), 7);
    QJsonArray counts[7];
    for (auto& row : counts) {
        row = QJsonArray{0, 0, 0};
    }
    counts[0] = QJsonArray{1, 0, 0};
    counts[1] = QJsonArray{1, 0, 0};
    counts[2] = QJsonArray{0, 1, 0};
    counts[3] = QJsonArray{0, 1, 0};
    counts[4] = QJsonArray{1, 0, 0};
    for (int h = 0; h < 7; ++h) {
        EXPECT_EQ(statistik[h].toArray(), counts[h]) << "hits " << h;
    }

    const CliResult text = cli({"check", "--db", db, "--date", "2017-01-06", "--tips", tips});
    ASSERT_EQ(text.status, 0);
    EXPECT_TRUE(
        text.out.contains(QStringLiteral("row  1:  3*   9  17  44  60 |   - |   - | hits: 1 | sum: 133")))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("row  3:   2  3*   4 11* 69* |  5* |   - | hits: 3 + KK")))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("best:   400\n")));
}

TEST_F(CliTest, CheckRanksFourHitsAboveThreeHitsWithTheBonusBall) {
    const QString db = smallDatabase();
    struct Case {
        QByteArray tips;
        int best;
    };
    const Case cases[] = {
        {"3,11,37,1,2,5,\n3,11,37,52,1,7,\n", 400},
        {"3,11,37,1,2,5,\n3,11,37,1,2,6,\n", 301},
        {"1,2,4,6,8,9,\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tips.toStdString());
        const QString tips = writeFile(QStringLiteral("tips.txt"), c.tips);
        EXPECT_EQ(json({"check", "--db", db, "--date", "2017-01-07", "--tips", tips})
                      .object()[QStringLiteral("best")]
                      .toInt(),
                  c.best);
    }
}

TEST_F(CliTest, ARowThatRepeatsANumberHitsOnceAndIsNeitherPrintedNorHandedOver) {
    const QString db = smallDatabase();
    // Against 7 January: 3 11 37 52 69, KK 5.
    const QString tips =
        writeFile(QStringLiteral("repeats.vlt"), "37,37,37,37,37,5,\r\n3,11,37,52,69,1,\r\n");
    const QJsonObject checked = json({"check", "--db", db, "--date", "2017-01-07", "--tips", tips}).object();
    const QJsonObject row = checked[QStringLiteral("rows")].toArray()[0].toObject();
    EXPECT_EQ(row[QStringLiteral("hitLabel")].toString(), QStringLiteral("1 + KK"));
    EXPECT_EQ(row[QStringLiteral("colours")].toArray(),
              (QJsonArray{"lime", "repeated", "repeated", "repeated", "repeated", "red", "window"}));
    EXPECT_EQ(checked[QStringLiteral("best")].toInt(), 500);
    const CliResult text = cli({"check", "--db", db, "--date", "2017-01-07", "--tips", tips});
    EXPECT_TRUE(text.out.contains(
        QStringLiteral("row  1: 37* 37! 37! 37! 37! |  5* |   - | hits: 1 + KK | sum: 185")))
        << text.out.toStdString();

    const QString script = writeFile(QStringLiteral("mini.vks"), "[Z1_1]");
    const std::vector<QStringList> refusing = {
        {"print", "--tips", tips, "--db", db, "--date", "2017-01-06"},
        {"script", "--template", script, "--tips", tips},
        // Refused before the service is asked: nothing listens on the discard port.
        {"cart", "--tips", tips, "--service", "http://127.0.0.1:9/", "--rows", "2"},
    };
    for (const QStringList& arguments : refusing) {
        SCOPED_TRACE(arguments.front().toStdString());
        const CliResult refused = cli(arguments);
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("Line 1 holds the number 37 more than once")))
            << refused.err.toStdString();
    }
}

TEST_F(CliTest, BadArgumentsAndBadFilesEndWithOneLineAndTheirStatus) {
    const QString db = smallDatabase();
    const QString missing = path(QStringLiteral("missing.dat"));
    const QString broken = writeFile(QStringLiteral("broken.dat"), QByteArray(31, '\1'));
    const QString empty = writeFile(QStringLiteral("empty.dat"), {});
    const QString tips = writeFile(QStringLiteral("tips.txt"), "1,2,3,4,5,6,\n");
    const QString out = path(QStringLiteral("out.dat"));

    struct Case {
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{"bogus"}, 2},
        {{"show", "--db", db}, 2},
        {{"show", "--db", db, "--date"}, 2},
        {{"show", "--db", db, "--date", "2017-02-30"}, 2},
        {{"show", "--db", db, "--date", "7.1.2017"}, 2},
        {{"show", "--db", db, "--date", "2017-01-07", "--colour"}, 2},
        {{"show", "--db", "--date", "2017-01-07"}, 2},
        {{"show", "--db", db, "--db", db, "--date", "2017-01-07"}, 2},
        {{"draws", "--db", db, "--csv", "--json"}, 2},
        {{"draws", "--db", db, "stray"}, 2},
        {{"simulate", "--seed", "abc", "--until", "2000-01-01", "--out", out}, 2},
        {{"simulate", "--seed", "-1", "--until", "2000-01-01", "--out", out}, 2},
        {{"simulate", "--seed", "4294967296", "--until", "2000-01-01", "--out", out}, 2},
        {{"check", "--db", db, "--date", "2017-01-07", "--tips", path(QStringLiteral("none.txt"))}, 2},
        {{"draws", "--db", missing}, 1},
        {{"show", "--db", missing, "--date", "2017-01-07"}, 1},
        {{"check", "--db", missing, "--date", "2017-01-07", "--tips", tips}, 1},
        {{"draws", "--db", broken}, 1},
        {{"show", "--db", broken, "--date", "2017-01-07"}, 1},
        {{"check", "--db", broken, "--date", "2017-01-07", "--tips", tips}, 1},
        {{"show", "--db", empty, "--date", "2017-01-07"}, 1},
        {{"simulate", "--seed", "1", "--until", "2000-01-01", "--out", m_dir.path()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.startsWith(QLatin1String("kronkugel-cli: ")));
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
    // Unlike the window's go to date, the command line never creates a missing database.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(out));
}

// 7.1.17, a record dated NaN, 11.1.17, 14.1.17: every command reaches the draws after the damaged
// record and warns once, on one line, before its result.
TEST_F(CliTest, DamagedDatesAreSkippedWithOneWarning) {
    kk::TZiehung damaged = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 1);
    damaged.Datum = std::numeric_limits<double>::quiet_NaN();
    const QString db = path(QStringLiteral("damaged.dat"));
    kk::test::writeDatabase(db, {draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2), damaged,
                                 draw(QDate(2017, 1, 11), {3, 9, 17, 50, 61}, 7, 3),
                                 draw(QDate(2017, 1, 14), {1, 2, 4, 8, 16}, 26, 10)});
    const QString tips = writeFile(QStringLiteral("tips.txt"), "3,9,17,1,2,7,\n");
    const QString warning = QStringLiteral("kronkugel-cli: warning: skipped 1 damaged record(s): no calendar "
                                           "date, or numbers that are no draw\n");

    struct Case {
        QStringList arguments;
        const char* expected; // a piece of the output
    };
    const Case cases[] = {
        {{"draws", "--db", db}, "2017-01-11"},
        {{"draws", "--db", db, "--csv"}, "2017-01-14,1,2,4,8,16,26,10"},
        {{"show", "--db", db, "--date", "2017-01-08"}, "date:     2017-01-11"},
        {{"show", "--db", db, "--date", "2017-01-12"}, "date:     2017-01-14"},
        {{"check", "--db", db, "--date", "2017-01-10", "--tips", tips}, "hits: 3 + KK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, warning);
        EXPECT_TRUE(result.out.contains(QLatin1String(c.expected))) << result.out.toStdString();
        EXPECT_FALSE(result.out.contains(QLatin1String("invalid")));
    }
    const QJsonArray draws =
        QJsonDocument::fromJson(cli({"draws", "--db", db, "--json"}).out.toUtf8()).array();
    ASSERT_EQ(draws.size(), 3);
    for (const QJsonValue& d : draws) {
        EXPECT_TRUE(d[QStringLiteral("date")].isString());
    }
}

// "Holds no draws" is said of a file without a single record; a file whose records cannot be
// shown names the date asked for. The warning comes first either way.
TEST_F(CliTest, NamesWhyNoDrawCanBeShown) {
    kk::TZiehung damaged;
    damaged.Datum = std::numeric_limits<double>::infinity();
    const QString onlyDamaged = path(QStringLiteral("only-damaged.dat"));
    kk::test::writeDatabase(onlyDamaged, {damaged, damaged});
    const QString dayZero = path(QStringLiteral("day-zero.dat"));
    kk::test::writeDatabase(dayZero, {kk::TZiehung{}});
    const QString empty = writeFile(QStringLiteral("empty.dat"), {});

    struct Case {
        QString db;
        QString err;
    };
    const Case cases[] = {
        {empty, "kronkugel-cli: the draw database \"" + empty + "\" holds no draws\n"},
        {onlyDamaged, "kronkugel-cli: warning: skipped 2 damaged record(s): no calendar date, or numbers "
                      "that are no draw\n"
                      "kronkugel-cli: the draw database \"" +
                          onlyDamaged + "\" holds no draw that can be shown for 2017-01-07\n"},
        // All numbers 0: no draw, a damaged record like one without a date.
        {dayZero,
         "kronkugel-cli: warning: skipped 1 damaged record(s): no calendar date, or numbers that are no "
         "draw\nkronkugel-cli: the draw database \"" +
             dayZero + "\" holds no draw that can be shown for 2017-01-07\n"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"show", "check"}) {
            QStringList arguments{QString::fromLatin1(command), "--db", c.db, "--date", "2017-01-07"};
            if (arguments[0] == QLatin1String("check")) {
                arguments << "--tips" << writeFile(QStringLiteral("tips.txt"), "1,2,3,4,5,6,\n");
            }
            SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
            const CliResult result = cli(arguments);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, c.err);
            EXPECT_TRUE(result.out.isEmpty());
        }
    }
}

// A folder, or a named pipe that would block the program for ever, is no database.
TEST_F(CliTest, RefusesADatabaseThatIsNoRegularFile) {
    const QString folderDb = path(QStringLiteral("folder.dat"));
    ASSERT_TRUE(QDir().mkpath(folderDb));
    const QString pipe = path(QStringLiteral("pipe.dat"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    for (const QString& db : {folderDb, pipe}) {
        for (const QStringList& arguments :
             {QStringList{"draws", "--db", db}, QStringList{"show", "--db", db, "--date", "2017-01-07"}}) {
            SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
            const CliResult result = cli(arguments);
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(result.err.contains(QLatin1String("is not a regular file")))
                << result.err.toStdString();
        }
    }
}

TEST_F(CliTest, HelpSucceedsEvenWithoutTheRequiredOptions) {
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"check", "--help"}}) {
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out.startsWith(QLatin1String("Usage: kronkugel-cli")));
        EXPECT_TRUE(result.err.isEmpty());
    }
    EXPECT_TRUE(cli({"check", "--help"}).out.contains(QLatin1String("--tips FILE")));
}

// The installed program: arguments arrive through main, results and errors on separate channels.
TEST_F(CliTest, ProgramReportsThroughItsExitStatusAndStreams) {
    const QString db = smallDatabase();
    QProcess process;
    process.start(QStringLiteral(KK_CLI_PROGRAM), {"show", "--db", db, "--date", "2017-01-05"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(
        process.readAllStandardOutput().contains("line:     Sat 07.01.17    3  11  37  52  69 KK:5 KF:2\n"));

    const QString missing = path(QStringLiteral("missing.dat"));
    process.start(QStringLiteral(KK_CLI_PROGRAM), {"show", "--db", missing, "--date", "2017-01-05"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(process.readAllStandardError().startsWith("kronkugel-cli: "));
    EXPECT_FALSE(QFile::exists(missing));
}

// ---- import and export ---------------------------------------------------------------------

TEST_F(CliTest, ImportMergesACsvFileAndReportsEveryRefusedLine) {
    const QString db = smallDatabase();
    const QString csv = writeFile(QStringLiteral("draws.csv"), "date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                                                               "2017-01-14,1,2,3,4,5,6,2\n"
                                                               "2017-01-07,3,11,37,52,69,5,2\n"
                                                               "2017-01-04,1,2,4,8,16,9,5\n"
                                                               "2017-01-18,1,2,3,4,70,6,2\n");
    const CliResult text = cli({"import", "--db", db, "--csv", csv});
    EXPECT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, QStringLiteral("1 imported, 1 replaced, 1 unchanged, 1 refused\n"
                                       "line 5: main number 70 is outside 1..69\n"));
    EXPECT_TRUE(text.err.isEmpty());
    EXPECT_EQ(json({"draws", "--db", db}).array().size(), 4);

    // Again, as JSON: everything is there now, the refused line is still refused.
    const QJsonObject again = json({"import", "--db", db, "--csv", csv}).object();
    EXPECT_EQ(again[QStringLiteral("imported")].toInt(), 0);
    EXPECT_EQ(again[QStringLiteral("replaced")].toInt(), 0);
    EXPECT_EQ(again[QStringLiteral("unchanged")].toInt(), 3);
    const QJsonArray rejected = again[QStringLiteral("rejected")].toArray();
    ASSERT_EQ(rejected.size(), 1);
    EXPECT_EQ(rejected[0][QStringLiteral("line")].toInt(), 5);
    EXPECT_EQ(rejected[0][QStringLiteral("reason")].toString(),
              QStringLiteral("main number 70 is outside 1..69"));
}

TEST_F(CliTest, ExportWritesCsvThatImportsUnchanged) {
    const QString db = smallDatabase();
    const QString expected = QStringLiteral("date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                                            "2017-01-04,1,2,4,8,16,9,4\n"
                                            "2017-01-07,3,11,37,52,69,5,2\n"
                                            "2017-01-11,20,21,22,23,24,7,3\n");
    const CliResult printed = cli({"export", "--db", db});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, expected);

    const QString out = path(QStringLiteral("out.csv"));
    const QJsonObject written = json({"export", "--db", db, "--out", out}).object();
    EXPECT_EQ(written[QStringLiteral("draws")].toInt(), 3);
    EXPECT_EQ(written[QStringLiteral("file")].toString(), out);
    EXPECT_EQ(QString::fromLatin1(fileBytes(out)), expected);
    EXPECT_EQ(cli({"export", "--db", db, "--out", out}).out, "wrote 3 draws to " + out + "\n");

    const QByteArray before = fileBytes(db);
    EXPECT_EQ(cli({"import", "--db", db, "--csv", out}).out,
              QStringLiteral("0 imported, 0 replaced, 3 unchanged, 0 refused\n"));
    EXPECT_EQ(fileBytes(db), before);
}

TEST_F(CliTest, ImportAndExportFailWithTheirStatus) {
    const QString db = smallDatabase();
    const QByteArray before = fileBytes(db);
    const QString csv = writeFile(QStringLiteral("draws.csv"), "2017-01-14,1,2,3,4,5,6,2\n");
    const QString missing = path(QStringLiteral("missing"));
    // The database itself under other names: the export must not write its CSV over it.
    const QString symlink = path(QStringLiteral("link.dat"));
    const QString hardLink = path(QStringLiteral("hard.dat"));
    ASSERT_TRUE(QFile::link(db, symlink));
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString dotted = m_dir.path() + QStringLiteral("/./") + QFileInfo(db).fileName();
    struct Case {
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        {{"export", "--db", db, "--out", db}, 1},
        {{"export", "--db", db, "--out", symlink}, 1},
        {{"export", "--db", symlink, "--out", hardLink, "--json"}, 1},
        {{"export", "--db", db, "--out", dotted}, 1},
        {{"import", "--db", db}, 2},
        {{"import", "--csv", csv}, 2},
        {{"export", "--db", db, "--json"}, 2},
        {{"import", "--db", db, "--csv", missing}, 1},
        {{"import", "--db", db, "--csv", m_dir.path()}, 1},
        {{"import", "--db", m_dir.path(), "--csv", csv}, 1},
        {{"import", "--db", path(QStringLiteral("no/such/folder/x.dat")), "--csv", csv}, 1},
        {{"export", "--db", missing}, 1},
        {{"export", "--db", db, "--out", m_dir.path()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.startsWith(QLatin1String("kronkugel-cli: ")));
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
    EXPECT_EQ(fileBytes(db), before);
    EXPECT_FALSE(QFile::exists(missing));
}

// ---- stats ---------------------------------------------------------------------------------

TEST_F(CliTest, StatsPrintsTitleAxisAndBarsAsJson) {
    const QString db = smallDatabase();
    const QStringList period = {"--db", db, "--from", "2017-01-04", "--to", "2017-01-07"};

    // The number frequency counts the draw on the start day: sums 31 and 172, average 101.5 -> 102.
    const QJsonObject frequency = json(QStringList{"stats", "frequency"} + period).object();
    EXPECT_EQ(frequency.value("title").toString(),
              QStringLiteral("Zahlenverteilung     Ziehungen: 2    Quersumme: 102"));
    EXPECT_EQ(frequency.value("axis").toObject(), (QJsonObject{{"min", 0}, {"max", 1}, {"auto", false}}));
    const QJsonArray bars = frequency.value("bars").toArray();
    ASSERT_EQ(bars.size(), 69);
    EXPECT_EQ(bars[1].toObject(), (QJsonObject{{"x", 2}, {"y", 1}, {"colour", "red"}}));
    EXPECT_EQ(bars[0].toObject(), (QJsonObject{{"x", 1}, {"y", 1}, {"colour", "green"}}));
    EXPECT_EQ(bars[4].toObject(), (QJsonObject{{"x", 5}, {"y", 0}, {"colour", "red"}}));

    // The sum distribution does not; "--kind" names the statistic as well.
    const QJsonObject sums = json(QStringList{"stats", "--kind", "sums"} + period).object();
    EXPECT_EQ(sums.value("title").toString(),
              QStringLiteral("Quersummenverteilung     Ziehungen1    Quersumme: 172"));
    EXPECT_EQ(sums.value("axis").toObject(),
              (QJsonObject{{"min", QJsonValue::Null}, {"max", QJsonValue::Null}, {"auto", true}}));
    EXPECT_EQ(sums.value("bars").toArray(),
              (QJsonArray{QJsonObject{{"x", 172}, {"y", 1}, {"colour", "series"}}}));

    // An empty period keeps the old title.
    const QJsonObject empty =
        json({"stats", "sums", "--db", db, "--from", "2018-01-01", "--to", "2018-02-01"}).object();
    EXPECT_TRUE(empty.value("title").isNull());
    EXPECT_TRUE(empty.value("bars").toArray().isEmpty());
}

TEST_F(CliTest, StatsPrintsOneLinePerBar) {
    const QString db = smallDatabase();
    const CliResult pairs = cli({"stats", "pairs", "--db", db, "--from", "2017-01-07", "--to", "2017-01-11"});
    ASSERT_EQ(pairs.status, 0) << pairs.err.toStdString();
    const QStringList lines = pairs.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2 + 68);
    EXPECT_EQ(lines[0], QStringLiteral("Ziehungen: 1   Paare gefunden:4"));
    EXPECT_EQ(lines[1], QStringLiteral("axis: 0..1"));
    EXPECT_EQ(lines[2], QStringLiteral("1 0 series"));
    EXPECT_EQ(lines[2 + 19], QStringLiteral("20 1 series"));

    const CliResult kept =
        cli({"stats", "frequency", "--db", db, "--from", "2018-01-01", "--to", "2018-02-01"});
    EXPECT_TRUE(kept.out.startsWith(QLatin1String("(title kept)\naxis: 0..0\n1 0 green\n2 0 red\n")))
        << kept.out.toStdString();

    const CliResult overdue =
        cli({"stats", "bonus-overdue", "--db", db, "--from", "2017-01-01", "--to", "2017-01-11"});
    EXPECT_TRUE(overdue.out.startsWith(
        QStringLiteral("%1\naxis: 1..3\n1 3 series\n").arg(kk::defaultMessageTable()[10])))
        << overdue.out.toStdString();
}

TEST_F(CliTest, StatsOfTheTipsReadsTheTipsFileOnly) {
    const QString tips =
        writeFile(QStringLiteral("rows.txt"), "1,2,3,4,5,6,\n1,7,8,9,10,,\n\n11,12,13,14,15,,\n");
    const QJsonObject result = json({"stats", "tips", "--tips", tips}).object();
    EXPECT_EQ(result.value("title").toString(), kk::defaultMessageTable()[25]);
    EXPECT_EQ(result.value("axis").toObject(), (QJsonObject{{"min", 0}, {"max", 2}, {"auto", false}}));
    const QJsonArray bars = result.value("bars").toArray();
    EXPECT_EQ(bars[0].toObject().value("y").toInt(), 2);
    EXPECT_EQ(bars[9].toObject().value("y").toInt(), 1);
    EXPECT_EQ(bars[10].toObject().value("y").toInt(), 0); // after the empty third row
}

TEST_F(CliTest, StatsRefusesBadArgumentsAndBadDatabases) {
    const QString db = smallDatabase();
    const QString tips = writeFile(QStringLiteral("tips.txt"), "1,2,3,4,5,6,\n");
    const QString broken = writeFile(QStringLiteral("broken.dat"), QByteArray(31, '\1'));
    const QStringList period = {"--from", "2017-01-01", "--to", "2017-12-31"};
    struct Case {
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        {{"stats"}, 2},
        {QStringList{"stats", "--db", db} + period, 2},
        {QStringList{"stats", "hot", "--db", db} + period, 2},
        {QStringList{"stats", "sums", "--kind", "sums", "--db", db} + period, 2},
        {{"stats", "sums", "--db", db, "--from", "2017-01-01"}, 2},
        {{"stats", "sums", "--from", "2017-01-01", "--to", "2017-12-31"}, 2},
        {{"stats", "sums", "--db", db, "--from", "1.1.2017", "--to", "2017-12-31"}, 2},
        {QStringList{"stats", "frequency", "--db", db, "--tips", tips} + period, 2},
        {{"stats", "tips"}, 2},
        {{"stats", "tips", "--tips", path(QStringLiteral("none.txt"))}, 2},
        {QStringList{"stats", "overdue", "--db", path(QStringLiteral("missing.dat"))} + period, 1},
        {QStringList{"stats", "bonus", "--db", broken} + period, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.startsWith(QLatin1String("kronkugel-cli: ")));
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
}

// ---- random and conditions -----------------------------------------------------------------

TEST_F(CliTest, RandomPrintsTheGeneratorsNextValues) {
    const CliResult zero = cli({"random", "--seed", "0", "--range", "26", "--count", "3"});
    ASSERT_EQ(zero.status, 0) << zero.err.toStdString();
    EXPECT_EQ(zero.out, QStringLiteral("0\n0\n22\n"));

    const QJsonObject seeded = json({"random", "--seed", "4711", "--range", "69", "--count", "4"}).object();
    EXPECT_EQ(seeded.value("values").toArray(), (QJsonArray{57, 41, 56, 39}));

    const CliResult none = cli({"random", "--seed", "4294967295", "--range", "1", "--count", "0"});
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.isEmpty());

    const QStringList bad[] = {
        {"random", "--seed", "0", "--range", "0", "--count", "3"},
        {"random", "--seed", "0", "--range", "26", "--count", "-1"},
        {"random", "--seed", "-1", "--range", "26", "--count", "1"},
        {"random", "--seed", "0", "--range", "x", "--count", "1"},
        {"random", "--seed", "0", "--count", "1"},
    };
    for (const QStringList& arguments : bad) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
}

class ConditionsCliTest : public CliTest {
protected:
    // January 2020; --date 2020-01-14 makes 15 January the last draw and the period's end.
    QString database() const {
        const QString db = path(QStringLiteral("january.dat"));
        kk::test::writeDatabase(db,
                                {
                                    draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1), // start day: not looked at
                                    draw(QDate(2020, 1, 4), {10, 20, 30, 40, 50}, 7),
                                    draw(QDate(2020, 1, 8), {11, 21, 31, 41, 51}, 9),
                                    draw(QDate(2020, 1, 11), {12, 22, 32, 42, 52}, 3),
                                    draw(QDate(2020, 1, 15), {13, 23, 33, 43, 53}, 4),
                                    draw(QDate(2020, 1, 22), {14, 24, 34, 44, 54}, 5), // after it
                                });
        return db;
    }

    QString tips() const {
        return writeFile(QStringLiteral("rows.txt"), "3,10,11,40,50,7,\n"  // 3 hits + bonus ball on 4 January
                                                     "5,4,3,60,61,2,\n"    // 3-4-5
                                                     "1,2,4,6,8,1,\n"      // sum 21
                                                     "13,23,33,60,61,1,\n" // 3 hits on 15 January
                                                     "\n"                  // no row
                                                     "12,25,36,47,58,26,\n" // passes
                                                     "62,13,23,60,1,,\n");  // passes, no bonus ball
    }

    QStringList arguments() const {
        return {"conditions", "--db",       database(), "--date", "2020-01-14",
                "--from",     "2020-01-01", "--tips",   tips()};
    }
};

QJsonObject conditionRow(QJsonArray numbers, int bonus, const char* failed) {
    return QJsonObject{{"row", numbers},
                       {"bonus", bonus},
                       {"passes", failed == nullptr},
                       {"failed", failed ? QJsonValue(failed) : QJsonValue(QJsonValue::Null)}};
}

TEST_F(ConditionsCliTest, TestsEveryRowWithTheDesignDefaults) {
    const QJsonObject result = json(arguments()).object();
    EXPECT_EQ(result.value("rows").toArray(), (QJsonArray{
                                                  conditionRow({3, 10, 11, 40, 50}, 7, "not-yet-xer"),
                                                  conditionRow({3, 4, 5, 60, 61}, 2, "group-ban"),
                                                  conditionRow({1, 2, 4, 6, 8}, 1, "row-sum"),
                                                  conditionRow({13, 23, 33, 60, 61}, 1, "no-recent-xer"),
                                                  conditionRow({12, 25, 36, 47, 58}, 26, nullptr),
                                                  conditionRow({1, 13, 23, 60, 62}, 0, nullptr),
                                              }));

    const CliResult text = cli(arguments());
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("row  1:  3 10 11 40 50 |  7 | fails not-yet-xer"));
    EXPECT_EQ(lines[4], QStringLiteral("row  6: 12 25 36 47 58 | 26 | passes"));
}

TEST_F(ConditionsCliTest, ReadsTheOptionsFromASettingsFile) {
    // Forced pair on, both database conditions off, sums from 21.
    const QString ini = writeFile(QStringLiteral("Kronkugel.ini"),
                                  "[General]\nChekcbox8=1\nChekcbox9=0\nChekcbox28=0\nUpDown1=21\n");
    const QJsonObject result = json(arguments() + QStringList{"--settings", ini}).object();
    EXPECT_EQ(result.value("rows").toArray(), (QJsonArray{
                                                  conditionRow({3, 10, 11, 40, 50}, 7, nullptr),
                                                  conditionRow({3, 4, 5, 60, 61}, 2, "group-ban"),
                                                  conditionRow({1, 2, 4, 6, 8}, 1, nullptr),
                                                  conditionRow({13, 23, 33, 60, 61}, 1, nullptr),
                                                  conditionRow({12, 25, 36, 47, 58}, 26, "forced-pair"),
                                                  conditionRow({1, 13, 23, 60, 62}, 0, "forced-pair"),
                                              }));
}

TEST_F(ConditionsCliTest, RefusesBadArgumentsAndBadFiles) {
    const QString db = database();
    const QString rows = tips();
    const QString incomplete = writeFile(QStringLiteral("incomplete.txt"), "1,2,70,4,5,6,\n");
    const QStringList period = {"--date", "2020-01-14", "--from", "2020-01-01"};
    struct Case {
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        {{"conditions", "--db", db, "--date", "2020-01-14", "--tips", rows}, 2},
        {{"conditions", "--db", db, "--date", "14.1.2020", "--from", "2020-01-01", "--tips", rows}, 2},
        {QStringList{"conditions", "--db", db, "--tips", incomplete} + period, 2},
        {QStringList{"conditions", "--db", db, "--tips", path(QStringLiteral("none.txt"))} + period, 2},
        {QStringList{"conditions", "--db", db, "--tips", rows, "--settings",
                     path(QStringLiteral("none.ini"))} +
             period,
         2},
        {QStringList{"conditions", "--db", path(QStringLiteral("missing.dat")), "--tips", rows} + period, 1},
        {QStringList{"conditions", "--db", writeFile(QStringLiteral("empty.dat"), {}), "--tips", rows} +
             period,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
}

// ---- print ---------------------------------------------------------------------------------

TEST_F(CliTest, PrintWritesWhatTippTxtWouldHold) {
    const QString db = smallDatabase();
    const QString tips =
        writeFile(QStringLiteral("sheet.vlt"), "5,12,33,47,69,7,\r\n,1,2\r\n1,2,3,4,10,26,3\r\n");
    // The draw of Saturday 7 January; the next draw day is four days on.
    const CliResult result = cli({"print", "--tips", tips, "--db", db, "--date", "2017-01-06"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QString expected =
        QStringLiteral("Velmars Lotto-Tipp für  11.01.2017\r\n"
                       "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
                       "\r\n"
                       " 1. Velmars Lotto-Tipp für :  5   12   33   47   69   Kronkugel:  7\r\n"
                       " 3.Velmars Lotto-Tipp für :  1    2    3    4   10   Kronkugel: 26\r\n");
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(
        json({"print", "--tips", tips, "--db", db, "--date", "2017-01-06"}).object().value("text").toString(),
        expected);

    const QString incomplete =
        writeFile(QStringLiteral("incomplete.vlt"), "5,12,33,47,69,7,\r\n1,2,3,4,5\r\n");
    const CliResult refused = cli({"print", "--tips", incomplete, "--db", db, "--date", "2017-01-06"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Line 2 cannot be printed")))
        << refused.err.toStdString();
}

// ---- generate ------------------------------------------------------------------------------

class GenerateCliTest : public CliTest {
protected:
    QString database() const {
        const QString db = path(QStringLiteral("history.dat"));
        const std::vector<kk::TZiehung> history = kk::syntheticHistory(5, QDate(2021, 3, 31));
        kk::test::writeDatabase(db, history);
        return db;
    }
    QStringList arguments(const QString& db) const {
        return {"generate", "--db", db, "--date", "2021-03-01", "--from", "2015-01-01", "--seed", "4711"};
    }
};

TEST_F(GenerateCliTest, ComputesTheRowsOfTheSheetTheSameWayEveryTime) {
    const QString db = database();
    const QJsonObject first = json(arguments(db)).object();
    EXPECT_EQ(json(arguments(db)).object(), first);

    const QJsonArray rows = first.value("rows").toArray();
    const QJsonArray sums = first.value("sums").toArray();
    ASSERT_EQ(rows.size(), 12);
    ASSERT_EQ(sums.size(), 12);
    // The design defaults compute five rows; the others stay empty, and the check at the end
    // leaves an empty row without a sum.
    for (int row = 0; row < 12; ++row) {
        const QJsonArray boxes = rows[row].toArray();
        ASSERT_EQ(boxes.size(), 7);
        EXPECT_EQ(boxes[0].toString().isEmpty(), row >= 5) << row;
        if (row >= 5) {
            EXPECT_EQ(sums[row].toString(), QString());
        } else {
            int sum = 0;
            for (int box = 0; box < 5; ++box) {
                sum += boxes[box].toString().toInt();
            }
            EXPECT_EQ(sums[row].toString(), QString::number(sum));
        }
    }
    EXPECT_GE(first.value("runs").toInt(), 5);
    EXPECT_FALSE(first.value("limit_reached").toBool());
    EXPECT_EQ(first.value("rows_wanted").toInt(), 5);
    EXPECT_EQ(first.value("rows_found").toInt(), 5);
    EXPECT_EQ(first.value("status").toString(), QStringLiteral("Tipps wurden neu berechnet"));

    // Without --json the sheet is printed as a tip file holds it; the status goes to stderr.
    const CliResult text = cli(arguments(db));
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    QString expected;
    for (int row = 0; row < 5; ++row) {
        QStringList fields;
        for (const QJsonValue& box : rows[row].toArray()) {
            fields << box.toString();
        }
        expected += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    EXPECT_EQ(text.out, expected);
    EXPECT_EQ(text.err, QStringLiteral("Tipps wurden neu berechnet\n"));

    // What it prints is a tip file the other commands read back as the same sheet.
    const QString saved = writeFile(QStringLiteral("generated.vlt"), text.out.toLatin1());
    const QJsonArray checked =
        json({"check", "--db", db, "--date", "2021-03-01", "--tips", saved}).object().value("rows").toArray();
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(checked[row].toObject().value("boxes").toArray(), rows[row].toArray()) << row;
    }

    // Another seed gives other rows, and the generator's seed after the calculation is printed.
    QStringList other = arguments(db);
    other[other.indexOf("4711")] = QStringLiteral("4712");
    const QJsonObject second = json(other).object();
    EXPECT_NE(second.value("rows"), first.value("rows"));
    EXPECT_NE(second.value("seed"), first.value("seed"));
}

TEST_F(GenerateCliTest, KeepsLockedRowsAndReplacesTheOthers) {
    const QString tips = writeFile(QStringLiteral("sheet.vlt"), "1,2,3,4,5,6,\r\n"
                                                                "62,3,15,40,14,9,2\r\n"
                                                                ",,,,,7,\r\n");
    const QJsonObject result =
        json(arguments(database()) + QStringList{"--tips", tips, "--locks", "2, 3,12"}).object();
    const QJsonArray rows = result.value("rows").toArray();
    // The locked row is kept (the sheet check at the end sorts it); the locked row that has only
    // a bonus ball stays as it is and takes no part in the comparison of rows.
    EXPECT_EQ(rows[1].toArray(), (QJsonArray{"3", "14", "15", "40", "62", "9", "2"}));
    EXPECT_EQ(rows[2].toArray(), (QJsonArray{"", "", "", "", "", "7", ""}));
    EXPECT_NE(rows[0].toArray()[0].toString(), QStringLiteral("1"));
    // Locked rows count as rows done: with UpDown8 = 5, rows 1, 4 and 5 are computed; rows 4
    // and 5 share one or two numbers with the locked row above them.
    EXPECT_TRUE(rows[5].toArray()[0].toString().isEmpty());
    const QSet<QString> locked{"3", "14", "15", "40", "62"};
    for (const int row : {3, 4}) {
        int common = 0;
        for (int box = 0; box < 5; ++box) {
            common += locked.contains(rows[row].toArray()[box].toString()) ? 1 : 0;
        }
        EXPECT_TRUE(common >= 1 && common <= 2) << "row " << row + 1 << " shares " << common;
    }
}

TEST_F(GenerateCliTest, RefusesBadArgumentsAndAPoolTooSmallForARow) {
    const QString db = database();
    const QString onlyPreferred =
        writeFile(QStringLiteral("only.ini"), "[General]\nChekcbox15=1\nChekcbox10=0\n");
    struct Case {
        QStringList arguments;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {arguments(db) + QStringList{"--locks", "13"}, 2, "'--locks'"},
        {arguments(db) + QStringList{"--locks", "1;2"}, 2, "'--locks'"},
        {{"generate", "--db", db, "--date", "2021-03-01", "--from", "2015-01-01"}, 2, "--seed"},
        {arguments(path(QStringLiteral("missing.dat"))), 1, "does not exist"},
        {arguments(db) + QStringList{"--settings", onlyPreferred}, 1, "only 0 different numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String(c.error))) << result.err.toStdString();
    }
}

// ---- script --------------------------------------------------------------------------------

QString scriptData(const QString& name) {
    return QStringLiteral(KK_TEST_DATA_DIR "/script/") + name;
}

TEST_F(CliTest, ScriptPrintsTheFilledClickScript) {
    const QString tipFile = QStringLiteral("/home/kronkugel/Tipps/20160116.vlt");
    // CheckBox1 and CheckBox2 on; CheckBox3 keeps its design state (on).
    const QString settings =
        writeFile(QStringLiteral("options.ini"), "[General]\nChekcbox1=1\nChekcbox2=1\n");
    struct Case {
        const char* tips;
        QStringList extra;
        const char* golden;
    };
    const Case cases[] = {
        {"five-rows.vlt", {}, "five-rows.vks"},
        {"rows-1-and-3.vlt", {"--settings", settings}, "rows-1-and-3.vks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const CliResult result =
            cli(QStringList{"script", "--template", scriptData("template.vks"), "--tips",
                            scriptData(QString::fromLatin1(c.tips)), "--tipfile", tipFile} +
                c.extra);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(result.out.toUtf8(), fileBytes(scriptData(QString::fromLatin1(c.golden))));
    }

    // Without --tipfile the tip file names itself; --json wraps the text.
    const QString tips = writeFile(QStringLiteral("sheet.vlt"), "1,2,3,4,5,6,\r\n");
    const QString script = writeFile(QStringLiteral("mini.vks"), "[TIPPDATEI]|[Z5_1]|[S1_2]|[DIFR]");
    EXPECT_EQ(json({"script", "--template", script, "--tips", tips}).object(),
              (QJsonObject{{"script", tips + QStringLiteral("|5||NEIN")}}));
}

TEST_F(CliTest, TextFromFilesReachesTheTerminalEscaped) {
    // A CSI of C1 and a right-to-left override in a CSV field, an escape sequence in a tip file's
    // seventh field: once printed as they stood, able to rewrite the screen or turn text around.
    const QString db = smallDatabase();
    const QString csv = writeFile(QStringLiteral("hostile.csv"), "2017-01-14,1,2,3,4,\xc2\x9b"
                                                                 "2J,6,2\n"
                                                                 "2017-01-18,1,2,3,4,5,\xe2\x80\xae"
                                                                 "6,2\n");
    const CliResult imported = cli({"import", "--db", db, "--csv", csv});
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("n5 \"\\x9b2J\" is not a whole number")))
        << imported.out.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("\"\\u202e6\""))) << imported.out.toStdString();
    const CliResult importedJson = cli({"import", "--db", db, "--csv", csv, "--json"});
    for (const CliResult& result : {imported, importedJson}) {
        EXPECT_EQ(kk::test::rawControls(result.out + result.err), QString()) << result.out.toStdString();
    }

    const QString tips = writeFile(QStringLiteral("hostile.vlt"), "1,2,3,4,5,6,\x1b]0;owned\x07\x9b"
                                                                  "2J\r\n");
    const QString script = writeFile(QStringLiteral("seventh.vks"), "[Z1_1]|[S2_1]|\r\n");
    const CliResult filled = cli({"script", "--template", script, "--tips", tips});
    EXPECT_EQ(filled.status, 0) << filled.err.toStdString();
    EXPECT_EQ(filled.out, QStringLiteral("1|\\x1b]0;owned\\x07\\x9b2J|\r\n"));
    const CliResult filledJson = cli({"script", "--template", script, "--tips", tips, "--json"});
    EXPECT_EQ(kk::test::rawControls(filledJson.out), QString()) << filledJson.out.toStdString();
    // The JSON holds the text itself: a reader gets the field as the file has it.
    EXPECT_EQ(QJsonDocument::fromJson(filledJson.out.toUtf8()).object()[QStringLiteral("script")].toString(),
              QStringLiteral("1|\x1b]0;owned\x07") + QChar(0x9b) + QStringLiteral("2J|\r\n"));
}

TEST_F(CliTest, ScriptRefusesMissingFiles) {
    const QString tips = writeFile(QStringLiteral("sheet.vlt"), "1,2,3,4,5,6,\r\n");
    const QString script = writeFile(QStringLiteral("mini.vks"), "[Z1_1]");
    struct Case {
        QStringList arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"script", "--tips", tips}, "--template"},
        {{"script", "--template", script}, "--tips"},
        {{"script", "--template", path(QStringLiteral("missing.vks")), "--tips", tips}, "missing.vks"},
        {{"script", "--template", script, "--tips", path(QStringLiteral("missing.vlt"))}, "missing.vlt"},
        {{"script", "--template", script, "--tips", tips, "--settings", path(QStringLiteral("none.ini"))},
         "none.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String(c.error))) << result.err.toStdString();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

TEST_F(CliTest, TipScriptAndCsvFilesThatAreNoRegularFilesAreRefusedAtOnce) {
    // A named pipe without a writer would block a reader for ever; a folder is no file either.
    const QString pipe = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString folder = path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString db = smallDatabase();
    const QString tips = writeFile(QStringLiteral("tips.vlt"), "1,2,3,4,5,6,\r\n");
    const QString script = writeFile(QStringLiteral("s.vks"), "[Z1_1]\r\n");
    for (const QString& odd : {pipe, folder}) {
        for (const QStringList& arguments :
             {QStringList{"check", "--db", db, "--date", "2017-01-07", "--tips", odd},
              QStringList{"print", "--db", db, "--date", "2017-01-07", "--tips", odd},
              QStringList{"script", "--template", odd, "--tips", tips},
              QStringList{"script", "--template", script, "--tips", odd},
              QStringList{"import", "--db", db, "--csv", odd}}) {
            SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
            const CliResult result = cli(arguments);
            EXPECT_NE(result.status, 0);
            EXPECT_TRUE(result.err.contains(QLatin1String("is not a regular file")))
                << result.err.toStdString();
        }
    }
}

// A day with two draws, stored in the order drawn as the update stores them, and a damaged record.
QString twoDrawDayDatabase(const QString& db) {
    kk::TZiehung damaged = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 1);
    damaged.Datum = std::numeric_limits<double>::quiet_NaN();
    kk::TZiehung reserved = draw(QDate(2017, 1, 11), {20, 21, 22, 23, 24}, 7, 3);
    reserved.Spiel77.fill(9);
    kk::test::writeDatabase(db, {draw(QDate(2017, 1, 7), {52, 3, 69, 11, 37}, 5, 2),
                                 draw(QDate(2017, 1, 7), {8, 9, 10, 40, 41}, 6, 200), damaged, reserved});
    return db;
}

TEST_F(CliTest, AnExportImportedAgainChangesNothingAndDrawsCsvIsTheSameFormat) {
    const QString db = twoDrawDayDatabase(path(QStringLiteral("two.dat")));
    const QByteArray before = fileBytes(db);
    const CliResult exported = cli({"export", "--db", db});
    const CliResult listed = cli({"draws", "--db", db, "--csv"});
    EXPECT_EQ(exported.out, listed.out);
    EXPECT_EQ(exported.out, QStringLiteral("date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                                           "2017-01-07,52,3,69,11,37,5,2\n"
                                           "2017-01-07,8,9,10,40,41,6,200\n"
                                           "2017-01-11,20,21,22,23,24,7,3\n"));
    for (const QString& text : {exported.out, listed.out}) {
        const QString csv = writeFile(QStringLiteral("round.csv"), text.toLatin1());
        const CliResult imported = cli({"import", "--db", db, "--csv", csv});
        EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
        EXPECT_EQ(imported.out,
                  QStringLiteral("0 imported, 0 replaced, 3 unchanged, 0 refused\n"
                                 "1 damaged record(s) of the database were kept as they are\n"));
        EXPECT_EQ(fileBytes(db).toHex().toStdString(), before.toHex().toStdString());
    }
}

TEST_F(CliTest, ImportTakesTheLinesOfADateAsThatDaysSetOfDraws) {
    const QString db = path(QStringLiteral("one.dat"));
    kk::TZiehung damaged = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 1);
    damaged.Datum = std::numeric_limits<double>::infinity();
    kk::test::writeDatabase(db, {draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2), damaged,
                                 draw(QDate(2017, 1, 11), {20, 21, 22, 23, 24}, 7, 3)});
    const QByteArray before = fileBytes(db);
    // The same draw twice is no set of the day: the day stays as stored.
    const QString twice = writeFile(QStringLiteral("twice.csv"), "2017-01-07,3,11,37,52,69,5,2\n"
                                                                 "2017-01-07,8,9,10,40,41,6,2\n"
                                                                 "2017-01-07,41,40,10,9,8,6,2\n");
    const CliResult refused = cli({"import", "--db", db, "--csv", twice});
    EXPECT_EQ(refused.status, 0) << refused.err.toStdString();
    EXPECT_EQ(refused.out, QStringLiteral("0 imported, 0 replaced, 0 unchanged, 1 refused\n"
                                          "1 damaged record(s) of the database were kept as they are\n"
                                          "1 day(s) with a refused line kept as stored: 2017-01-07\n"
                                          "line 3: the same draw is already given on line 2\n"));
    EXPECT_EQ(fileBytes(db), before);
    const QJsonObject refusedJson = json({"import", "--db", db, "--csv", twice}).object();
    EXPECT_EQ(refusedJson[QStringLiteral("keptDays")].toArray(), QJsonArray{QStringLiteral("2017-01-07")});

    const QString csv = writeFile(QStringLiteral("set.csv"), "2017-01-07,3,11,37,52,69,5,2\n"
                                                             "2017-01-07,8,9,10,40,41,6,2\n");
    const CliResult result = cli({"import", "--db", db, "--csv", csv});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("0 imported, 2 replaced, 0 unchanged, 0 refused\n"
                                         "1 damaged record(s) of the database were kept as they are\n"));
    // Both draws of the day, then the damaged record byte for byte, then the later draw.
    const std::vector<kk::TZiehung> records = kk::readAllRecords(db);
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[0], draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2));
    EXPECT_EQ(records[1], draw(QDate(2017, 1, 7), {8, 9, 10, 40, 41}, 6, 2));
    EXPECT_EQ(kk::encodeRecords({records[2]}), kk::encodeRecords({damaged}));
    EXPECT_EQ(records[3], draw(QDate(2017, 1, 11), {20, 21, 22, 23, 24}, 7, 3));
}

TEST_F(CliTest, EnterAndDeleteChangeTheDatabaseAsTheWindowDoes) {
    const QString db = smallDatabase();
    EXPECT_EQ(cli({"enter", "--db", db, "--date", "2017-01-07", "--numbers", "40,3,69,12,7", "--bonus", "5",
                   "--multiplier", "200"})
                  .out,
              QStringLiteral("replaced the draw(s) of 2017-01-07\n"));
    const QJsonArray draws = json({"draws", "--db", db}).array();
    ASSERT_EQ(draws.size(), 3);
    EXPECT_EQ(draws[1][QStringLiteral("numbers")].toArray(), (QJsonArray{3, 7, 12, 40, 69, 0, 5, 200}));

    // The rule of a valid draw is the one the update and the import apply.
    const CliResult repeated =
        cli({"enter", "--db", db, "--date", "2017-01-14", "--numbers", "5,5,5,5,5", "--bonus", "1"});
    EXPECT_EQ(repeated.status, 2);
    EXPECT_TRUE(repeated.err.contains(QLatin1String("main number 5 is repeated")))
        << repeated.err.toStdString();

    const QJsonObject deleted = json({"delete", "--db", db, "--date", "2017-01-07"}).object();
    EXPECT_EQ(deleted[QStringLiteral("deleted")].toInt(), 1);
    EXPECT_EQ(deleted[QStringLiteral("draws")].toArray(),
              (QJsonArray{QJsonArray{3, 7, 12, 40, 69, 0, 5, 200}}));
    EXPECT_EQ(json({"draws", "--db", db}).array().size(), 2);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*~"), QStringLiteral("*.lock")}), QStringList());
}

TEST_F(CliTest, UpdateAppendsNothingBehindDamagedRecordsUnlessTheyAreKept) {
    const QString db = path(QStringLiteral("damaged.dat"));
    kk::TZiehung garbage = draw(QDate(2017, 1, 9), {76, 213, 189, 153, 161}, 149);
    kk::test::writeDatabase(db, {draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2), garbage});
    const QByteArray before = fileBytes(db);
    const CliResult refused = cli({"update", "--db", db, "--service", "http://127.0.0.1:9/"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("holds 1 damaged record(s) (no. 2)")))
        << refused.err.toStdString();
    EXPECT_EQ(fileBytes(db), before);

    // Kept: the update goes on to the service (here one that is not there).
    const CliResult kept = cli({"update", "--db", db, "--service", "http://127.0.0.1:9/", "--keep-damaged"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_FALSE(kept.err.contains(QStringLiteral("damaged record"))) << kept.err.toStdString();
    EXPECT_TRUE(kept.err.contains(QStringLiteral("no whole answer"))) << kept.err.toStdString();
    EXPECT_EQ(fileBytes(db), before);
}

TEST_F(CliTest, EveryWriterSaysSoWhenAnotherProgramIsWriting) {
    const QString db = smallDatabase();
    const QString csv = writeFile(QStringLiteral("d.csv"), "2017-01-14,1,2,3,4,5,6,2\n");
    const QByteArray before = fileBytes(db);
    const kk::DatabaseLock other(db);
    for (const QStringList& arguments :
         {QStringList{"import", "--db", db, "--csv", csv},
          QStringList{"delete", "--db", db, "--date", "2017-01-07"},
          QStringList{"enter", "--db", db, "--date", "2017-01-14", "--numbers", "1,2,3,4,5", "--bonus", "1"},
          QStringList{"update", "--db", db, "--service", "http://127.0.0.1:9/"}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.contains(QLatin1String("another program is writing")))
            << result.err.toStdString();
    }
    EXPECT_EQ(fileBytes(db), before);
}

} // namespace

// ---- backtest and repeats --------------------------------------------------------------------

namespace {

TEST_F(GenerateCliTest, BacktestRunsTheOptionAnalysisOfTheWindow) {
    const QString db = database();
    const QStringList arguments = {"backtest", "--db",       db,          "--date", "2020-11-01",
                                   "--from",   "2015-01-01", "--seed",    "4711",   "--rows",
                                   "4",        "--today",    "2021-04-02"};
    const QJsonObject result = json(arguments).object();
    const std::vector<kk::TZiehung> history = kk::syntheticHistory(5, QDate(2021, 3, 31));
    kk::OptionAnalysisInput input;
    input.draws = history;
    input.pickerDate = kk::dayNumberFromDate(QDate(2020, 11, 1));
    input.statisticsStart = kk::dayNumberFromDate(QDate(2015, 1, 1));
    input.today = kk::dayNumberFromDate(QDate(2021, 4, 2));
    input.options.UpDown8 = 4;
    input.seed = 4711;
    const kk::OptionAnalysis expected = kk::runOptionAnalysis(input, kk::defaultMessageTable());
    EXPECT_EQ(result[QStringLiteral("weeks")].toInt(), static_cast<int>(expected.weeks.size()));
    EXPECT_EQ(result[QStringLiteral("rows")].toInt(), 4);
    EXPECT_EQ(result[QStringLiteral("seed")].toInteger(), expected.finalSeed);
    // The report speaks the command line's language, as its other lines do.
    EXPECT_EQ(result[QStringLiteral("report")].toArray(),
              QJsonArray::fromStringList(kk::optionReport(
                  expected.sums, static_cast<int>(expected.weeks.size()), 4, kk::currentMessageTable())));
    const QJsonArray sums = result[QStringLiteral("sums")].toArray();
    ASSERT_EQ(sums.size(), 6);
    EXPECT_EQ(sums[3].toArray()[0].toInteger(), expected.sums[3][0]);
    // The comparison with chance of the window, with the weeks it counted.
    const QJsonObject comparison = result[QStringLiteral("comparison")].toObject();
    const kk::ChanceComparison chance = kk::compareWithChance(expected);
    EXPECT_EQ(comparison[QStringLiteral("weeks_counted")].toInt(),
              static_cast<int>(kk::comparedWeeks(expected).rounds.size()));
    EXPECT_EQ(comparison[QStringLiteral("verdict")].toString(), kk::verdictText(chance.verdict));
    const QJsonArray classes = comparison[QStringLiteral("classes")].toArray();
    ASSERT_EQ(classes.size(), 12);
    EXPECT_EQ(classes[5].toObject()[QStringLiteral("hits")].toInt(), 2);
    EXPECT_EQ(classes[5].toObject()[QStringLiteral("bonus")].toInt(), 1);
    EXPECT_EQ(classes[5].toObject()[QStringLiteral("observed")].toInteger(), chance.classes[5].observed);
    EXPECT_DOUBLE_EQ(comparison[QStringLiteral("mean")].toObject()[QStringLiteral("expected")].toDouble(),
                     chance.mean.expected);

    // Today as the first date: no week.
    QStringList onToday = arguments;
    onToday[4] = QStringLiteral("2021-04-02");
    EXPECT_EQ(json(onToday).object()[QStringLiteral("weeks")].toInt(), 0);
    EXPECT_EQ(
        cli({"backtest", "--db", db, "--date", "2020-11-01", "--from", "2015-01-01", "--seed", "x"}).status,
        2);
}

TEST_F(CliTest, RepeatsListsEveryPlaceTheWindowWouldAskAbout) {
    const QString db = path(QStringLiteral("repeats.dat"));
    kk::test::writeDatabase(db, {
                                    draw(QDate(2017, 1, 4), {1, 2, 3, 4, 5}, 1),
                                    draw(QDate(2017, 1, 7), {1, 2, 3, 10, 11}, 2),
                                    draw(QDate(2017, 1, 11), {1, 2, 3, 4, 5}, 3),
                                    draw(QDate(2017, 1, 14), {20, 21, 22, 23, 24}, 4),
                                });
    const QJsonObject result =
        json({"repeats", "--db", db, "--date", "2017-01-04", "--from", "2017-01-01", "--threshold", "3"})
            .object();
    EXPECT_EQ(result[QStringLiteral("earlier")].toArray(), (QJsonArray{0, 0, 0, 2, 0, 1}));
    EXPECT_EQ(result[QStringLiteral("next")].toArray(), (QJsonArray{1, 0, 0, 2, 0, 0}));
    EXPECT_EQ(result[QStringLiteral("passes")].toInt(), 3);
    EXPECT_EQ(result[QStringLiteral("found")].toArray(),
              (QJsonArray{QJsonObject{{"draw", "2017-01-07"}, {"earlier", "2017-01-04"}, {"hits", 3}},
                          QJsonObject{{"draw", "2017-01-11"}, {"earlier", "2017-01-04"}, {"hits", 5}},
                          QJsonObject{{"draw", "2017-01-11"}, {"earlier", "2017-01-07"}, {"hits", 3}}}));
    // In the command line's language, as its other lines are.
    EXPECT_EQ(result[QStringLiteral("report")].toArray().first().toString(),
              QStringLiteral("Hits of draws in the database"));
    // The plain output ends its last line.
    EXPECT_TRUE(
        cli({"repeats", "--db", db, "--date", "2017-01-11", "--from", "2017-01-01", "--threshold", "6"})
            .out.endsWith(QLatin1Char('\n')));
    QJsonArray observed;
    for (const QJsonValue& c : result[QStringLiteral("comparison")][QStringLiteral("classes")].toArray()) {
        observed.append(c[QStringLiteral("observed")]);
    }
    EXPECT_EQ(observed, result[QStringLiteral("earlier")].toArray());
    const QString empty = path(QStringLiteral("empty.dat"));
    kk::test::writeDatabase(empty, {});
    EXPECT_EQ(cli({"repeats", "--db", empty, "--date", "2017-01-04", "--from", "2017-01-01"}).status, 1);
}

} // namespace

namespace {

// The language check a translator runs: the shipped files are complete; a copy with a short
// language file and a lost placeholder is not, and says where.
TEST_F(CliTest, LanguageCheckNamesTheFileAndLineATranslatorMustMend) {
    const QDir shipped(QStringLiteral(KK_LANGUAGE_DIR));
    const QJsonObject complete =
        json({QStringLiteral("language-check"), QStringLiteral("--dir"), shipped.path()}).object();
    EXPECT_TRUE(complete[QStringLiteral("complete")].toBool());
    EXPECT_GT(complete[QStringLiteral("entries")].toInt(), 100);
    EXPECT_EQ(complete[QStringLiteral("message_rows")].toInt(), kk::kMessageRows);

    const QString copy = path(QStringLiteral("land"));
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString& name : shipped.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), copy + QLatin1Char('/') + name));
    }
    // Reads a file of the copy, lets `edit` change its lines and writes them back.
    const auto rewrite = [this, &copy](const QString& name, const std::function<void(QStringList&)>& edit) {
        QStringList lines;
        EXPECT_TRUE(kk::readTextLines(copy + QLatin1Char('/') + name, lines)) << name.toStdString();
        edit(lines);
        writeFile(QStringLiteral("land/") + name,
                  (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return lines;
    };
    // The first row that holds `text`.
    const auto rowWith = [](const QStringList& lines, const QString& text) {
        return static_cast<int>(std::find_if(lines.begin(), lines.end(),
                                             [&text](const QString& line) { return line.contains(text); }) -
                                lines.begin());
    };
    const QStringList french =
        rewrite(QStringLiteral("Kron_fr.txt"), [](QStringList& lines) { lines.removeLast(); });
    int row = 0;
    rewrite(QStringLiteral("Kron_it.txt.meld"), [&](QStringList& lines) {
        row = rowWith(lines, QStringLiteral("%1"));
        lines[row].replace(QStringLiteral("%1"), QStringLiteral("%3"));
    });
    // Qt's own placeholders count as much as the program's: a progress text without its %v.
    int progressRow = 0;
    rewrite(QStringLiteral("Kron_es.txt.meld"), [&](QStringList& lines) {
        progressRow = rowWith(lines, QStringLiteral("%v"));
        lines[progressRow].replace(QStringLiteral("%v"), QStringLiteral("v"));
    });
    // Two captions shown together with one shortcut letter: Alt+C would calculate, never close.
    qsizetype close = -1;
    rewrite(QStringLiteral("Kron_en.txt"), [&](QStringList& lines) {
        close = lines.indexOf(QStringLiteral("Cl&ose"));
        ASSERT_GE(close, 0);
        lines[close] = QStringLiteral("&Close");
    });

    const CliResult broken = cli({QStringLiteral("language-check"), QStringLiteral("--dir"), copy});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.out.contains(QStringLiteral("Kron_fr.txt:%1: has %1 lines").arg(french.size())))
        << broken.out.toStdString();
    EXPECT_TRUE(broken.out.contains(
        QStringLiteral("Kron_it.txt.meld:%1: row %2 has the placeholders").arg(row + 1).arg(row)))
        << broken.out.toStdString();
    EXPECT_TRUE(broken.out.contains(QStringLiteral("Kron_es.txt.meld:%1: row %2 has the placeholders ")
                                        .arg(progressRow + 1)
                                        .arg(progressRow) +
                                    QStringLiteral("\"%1 %m\" where the program fills \"%1 %m %v\"")))
        << broken.out.toStdString();
    EXPECT_TRUE(broken.out.contains(
        QStringLiteral("Kron_en.txt:%1: the shortcut &C of \"&Close\" (Form1.Schlieen1) is "
                       "also that of \"&Calculate\" (Form1.Berechnen1), shown at the same "
                       "time")
            .arg(close + 1)))
        << broken.out.toStdString();
    EXPECT_TRUE(broken.out.endsWith(QStringLiteral("4 problem(s)\n"))) << broken.out.toStdString();

    EXPECT_EQ(
        cli({QStringLiteral("language-check"), QStringLiteral("--dir"), path(QStringLiteral("none"))}).status,
        1);
}

} // namespace
