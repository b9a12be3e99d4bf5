// kronkugel-cli search: the database search of "Tipps in DB suchen", going on at every find.
#include "CliRun.h"
#include "DrawFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using kk::test::draw;

using Result = kk::test::CliResult;

// `database()` and `tips()` rewrite their files on every call, so each `arguments()` call writes
// both files afresh into the test's temporary folder.
class SearchCliTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    Result cli(const QStringList& arguments) const { return kk::test::runCli(arguments); }

    // Also requires an empty stderr, so any warning fails it. The damaged-record test calls `cli`
    // directly for that reason.
    QJsonObject json(QStringList arguments) const {
        arguments << QStringLiteral("--json");
        const Result result = cli(arguments);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        kk::test::writeBytes(path(name), bytes);
        return path(name);
    }

    // 4, 7, 11, 14 and 18 January 2017; the searches run from the 7th to the 14th.
    QString database() const {
        const QString db = path(QStringLiteral("Kronkugel.dat"));
        kk::test::writeDatabase(db, {
                                        draw(QDate(2017, 1, 4), {1, 2, 3, 4, 5}, 1),
                                        draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5),
                                        draw(QDate(2017, 1, 11), {3, 9, 17, 50, 61}, 7),
                                        draw(QDate(2017, 1, 14), {1, 2, 4, 8, 16}, 26),
                                        draw(QDate(2017, 1, 18), {1, 2, 3, 4, 5}, 1),
                                    });
        return db;
    }

    QString tips() const {
        // The comments name the best draw of each row within the searched period. Row 4 repeats
        // 16, which matches only once.
        return writeFile(QStringLiteral("rows.vlt"), "3,11,37,1,2,5,\r\n"      // 3 + KK on 7 January
                                                     "3,9,17,40,41,1,\r\n"     // 3 on 11 January
                                                     "1,2,4,8,60,26,\r\n"      // 4 + KK on 14 January
                                                     "16,16,16,16,16,1,\r\n"); // 1 on 14 January, once
    }

    // The period from 7 to 14 January holds three draws: the 7th, the 11th and the 14th.
    QStringList arguments(const QStringList& more = {}) const {
        return QStringList{"search", "--db",       database(), "--from", "2017-01-07",
                           "--to",   "2017-01-14", "--tips",   tips()} +
               more;
    }

    QTemporaryDir m_dir;
};

// Builds one expected find. `QJsonObject` compares by content, so the key order here does not
// matter.
QJsonObject find(const char* date, int row, int hits, bool bonus) {
    return {{"date", date}, {"row", row}, {"hits", hits}, {"bonus", bonus}};
}

QJsonArray texts(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

TEST_F(SearchCliTest, ListsEveryPlaceTheWindowWouldAskAndTheLabelsOfTheLastDraw) {
    // At threshold 3, rows 1 to 3 are found at their best draw. Row 4, with a single hit, is not.
    const QJsonObject result = json(arguments({"--threshold", "3"}));
    // The labels cover all twelve row slots against the last draw, 14 January. Row 1 matches 1 and
    // 2, giving "2". Row 3 matches 1, 2, 4 and 8 plus bonus 26, giving "4 + Z" in red. Row 4
    // matches 16, giving "1". The eight empty slots show "0".
    EXPECT_EQ(result,
              (QJsonObject{
                  {"threshold", 3},
                  {"draws", 3},
                  {"found", QJsonArray{find("2017-01-07", 1, 3, true), find("2017-01-11", 2, 3, false),
                                       find("2017-01-14", 3, 4, true)}},
                  {"hit_labels", texts({"2", "0", "4 + Z", "1", "0", "0", "0", "0", "0", "0", "0", "0"})},
                  {"hit_colours", texts({"black", "black", "red", "black", "black", "black", "black", "black",
                                         "black", "black", "black", "black"})},
                  {"date", "2017-01-14"},
              }));

    const Result text = cli(arguments({"--threshold", "3"}));
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 18 lines: threshold, draws, three finds, last draw, then one line for each of the 12 row
    // slots.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], QStringLiteral("threshold: 3"));
    EXPECT_EQ(lines[1], QStringLiteral("draws searched: 3"));
    EXPECT_EQ(lines[2], QStringLiteral("found: 2017-01-07 row  1: 3 hits and the bonus ball"));
    EXPECT_EQ(lines[3], QStringLiteral("found: 2017-01-11 row  2: 3 hits"));
    EXPECT_EQ(lines[5], QStringLiteral("last draw: 2017-01-14"));
    // The row number is padded to two places and the label to a fixed width before the colour.
    EXPECT_EQ(lines[6], QStringLiteral("row  1: 2       black"));
    EXPECT_EQ(lines[8], QStringLiteral("row  3: 4 + Z   red"));
}

TEST_F(SearchCliTest, RowOnesBonusBallCountsForAskingOnlyWithCheckBox31) {
    // The key is spelt "Chekcbox31" as the settings file holds it. Set to 0, it stops the bonus
    // ball from counting.
    const QString off = writeFile(QStringLiteral("off.ini"), "[General]\nChekcbox31=0\n");
    // Threshold 4: row 1's three hits and bonus ball ask only while the bonus ball counts.
    EXPECT_EQ(json(arguments({"--threshold", "4"}))["found"].toArray(),
              (QJsonArray{find("2017-01-07", 1, 3, true), find("2017-01-14", 3, 4, true)}));
    // With the bonus ball not counting, row 1's three hits on 7 January stay below 4. Only row 3's
    // four hits remain.
    EXPECT_EQ(json(arguments({"--threshold", "4", "--settings", off}))["found"].toArray(),
              (QJsonArray{find("2017-01-14", 3, 4, true)}));

    // Without --threshold: the proposal, 7 with the design defaults (never reached), else 5.
    const QJsonObject proposed = json(arguments());
    // Nothing reaches 7 in this data, so the search finds nothing.
    EXPECT_EQ(proposed["threshold"].toInt(), 7);
    EXPECT_EQ(proposed["found"].toArray(), QJsonArray());
    EXPECT_EQ(json(arguments({"--settings", off}))["threshold"].toInt(), 5);
}

TEST_F(SearchCliTest, APeriodWithoutDrawsSearchesNothing) {
    // No draw falls between 15 and 17 January, so there is no last draw. The date is null and all
    // twelve labels are empty strings.
    const QJsonObject result = json({"search", "--db", database(), "--from", "2017-01-15", "--to",
                                     "2017-01-17", "--tips", tips(), "--threshold", "0"});
    EXPECT_EQ(result["draws"].toInt(), 0);
    EXPECT_EQ(result["found"].toArray(), QJsonArray());
    EXPECT_TRUE(result["date"].isNull());
    EXPECT_EQ(result["hit_labels"].toArray(), texts(QStringList(12, QString())));

    // A one-day period holds the draw of that day; threshold 0 asks at every row, empty ones too.
    const QJsonObject day = json({"search", "--db", database(), "--from", "2017-01-18", "--to", "2017-01-18",
                                  "--tips", tips(), "--threshold", "0"});
    // Both bounds are inclusive. Threshold 0 asks at all twelve slots, the eight empty ones too.
    EXPECT_EQ(day["draws"].toInt(), 1);
    EXPECT_EQ(day["found"].toArray().size(), 12);
    EXPECT_EQ(day["date"].toString(), QStringLiteral("2017-01-18"));
}

TEST_F(SearchCliTest, RefusesBadArgumentsAndBadFilesWithTheirStatus) {
    const QString db = database();
    const QString rows = tips();
    struct Case {
        QStringList arguments;
        int status;
        const char* error;
    };
    // Status 2 marks refused arguments, a tip file or settings file that cannot be read. Status 1
    // marks a database that cannot be read. An empty expected error matches any message, since
    // every string contains "".
    const std::vector<Case> cases = {
        {{"search", "--db", db, "--from", "2017-01-07", "--to", "2017-01-14", "--tips", rows, "--threshold",
          "abc"},
         2,
         "'--threshold' needs a whole number"},
        {{"search", "--db", db, "--from", "7.1.2017", "--to", "2017-01-14", "--tips", rows}, 2, "--from"},
        {{"search", "--db", db, "--to", "2017-01-14", "--tips", rows}, 2, "--from"},
        {{"search", "--db", db, "--from", "2017-01-07", "--to", "2017-01-14", "--tips", path("none.vlt")},
         2,
         ""},
        {{"search", "--db", db, "--from", "2017-01-07", "--to", "2017-01-14", "--tips", rows, "--settings",
          path("none.ini")},
         2,
         "cannot read the settings file"},
        {{"search", "--db", path("none.dat"), "--from", "2017-01-07", "--to", "2017-01-14", "--tips", rows},
         1,
         ""},
        {{"search", "--db", writeFile(QStringLiteral("torn.dat"), QByteArray(31, '\x01')), "--from",
          "2017-01-07", "--to", "2017-01-14", "--tips", rows},
         1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Result result = cli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.startsWith(QLatin1String("kronkugel-cli: "))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String(c.error))) << result.err.toStdString();
    }
    EXPECT_TRUE(cli({"search", "--help"}).out.contains(QLatin1String("--threshold K")));
}

// Overwrites one record's date in place and expects the search to skip that record instead of
// failing.
TEST_F(SearchCliTest, DamagedRecordsAreSkippedWithOneWarning) {
    const QString db = database();
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(32));                      // the date of 7 January
    ASSERT_EQ(file.write(QByteArray(8, '\xFF')), 8); // NaN
    file.close();
    // Uses `cli`, not `json`, because the warning on stderr would fail `json`'s empty-stderr
    // check.
    const Result result = cli({"search", "--db", db, "--from", "2017-01-07", "--to", "2017-01-14", "--tips",
                               tips(), "--threshold", "3", "--json"});
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.err.contains(QLatin1String("skipped 1 damaged record"))) << result.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    // Only 11 and 14 January remain of the three draws in the period.
    EXPECT_EQ(object["draws"].toInt(), 2);
    EXPECT_EQ(object["found"].toArray().size(), 2);
}

} // namespace
