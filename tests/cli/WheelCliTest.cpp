// kronkugel-cli wheel: a system from chosen numbers, checked here by a count of its own.
#include "CliRun.h"
#include "tips/TipFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using Result = kk::test::CliResult;

// Puts the wheel subcommand first, so each run in this file is that subcommand with the given
// options after it; runCli hands back the exit status and both output streams.
Result cli(const QStringList& arguments) {
    return kk::test::runCli(QStringList{QStringLiteral("wheel")} + arguments);
}

QJsonObject json(const QStringList& arguments) {
    const Result result = cli(arguments + QStringList{QStringLiteral("--json")});
    // The checks do not stop the test, so a failed run still returns an object, and output that is
    // no JSON object gives an empty one on which the later lookups fail.
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

using Row = std::vector<int>;

/// Every m-set of `numbers` meets some row in at least t: counted over all m-sets, by recursion.
bool meetsEverySet(const std::vector<int>& numbers, int t, int m, const std::vector<Row>& rows) {
    // Holds the m-set being built; each level of the recursion appends one number and takes it off
    // again before trying the next.
    std::vector<int> set;
    // A std::function lets the lambda call itself. Indices only rise from `from`, so each m-set is
    // built once, 126 times for 9 numbers and m = 4.
    std::function<bool(std::size_t)> extend = [&](std::size_t from) {
        // A full set counts as met when some row holds at least t of its numbers; with no rows,
        // none is met.
        if (static_cast<int>(set.size()) == m) {
            return std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
                int hits = 0;
                for (int n : set) {
                    // A number counts once even if a row held it twice.
                    hits += std::count(row.begin(), row.end(), n) > 0 ? 1 : 0;
                }
                return hits >= t;
            });
        }
        // When fewer than m numbers are left, no full set is reached and this level returns true,
        // there being no sets to miss.
        for (std::size_t i = from; i < numbers.size(); ++i) {
            set.push_back(numbers[i]);
            const bool ok = extend(i + 1);
            set.pop_back();
            // The first set that no row meets ends the search, and the false passes up through
            // every level.
            if (!ok) {
                return false;
            }
        }
        return true;
    };
    return extend(0);
}

// Keeps places 0 to 4 of each row, the main numbers, and drops the sixth place, the bonus, which
// may be null.
std::vector<Row> mainNumbers(const QJsonArray& rows) {
    std::vector<Row> result;
    for (const QJsonValue& row : rows) {
        Row numbers;
        for (int i = 0; i < 5; ++i) {
            numbers.push_back(row.toArray()[i].toInt());
        }
        result.push_back(numbers);
    }
    return result;
}

TEST(WheelCliTest, PrintsASystemThatMeetsItsGuarantee) {
    // The numbers are given out of order, the largest first; the output lists them sorted, as the
    // checks below show.
    const QJsonObject object = json({"--numbers", "69,3,8,15,21,33,40,52,61", "--guarantee", "3/4", "--bonus",
                                     "3,7", "--seconds", "1"});
    const std::vector<int> numbers = {3, 8, 15, 21, 33, 40, 52, 61, 69};
    EXPECT_EQ(object["numbers"].toArray(), (QJsonArray{3, 8, 15, 21, 33, 40, 52, 61, 69}));
    EXPECT_EQ(object["guarantee"].toString(), "3/4");
    // With no --seed given, the output reports seed 1.
    EXPECT_EQ(object["seed"].toInt(), 1);
    EXPECT_TRUE(object["verified"].toBool());
    EXPECT_TRUE(object["complete"].isBool());
    EXPECT_TRUE(object["seconds"].isDouble());
    // Without --out-dir no files are written and the key is absent.
    EXPECT_FALSE(object.contains("files"));
    // 126 4-sets, one row meets 10*4 + 5 of them.
    EXPECT_EQ(object["lower_bound"].toInt(), 3);
    // A row meets a 4-set in at least 3 when it holds 3 of the set and 1 of the other 4, C(5,3) ×
    // 4 = 40 ways, or all 4, C(5,4) = 5 ways; 126 / 45 = 2.8, rounded up to the bound 3.
    EXPECT_EQ(object["lower_bound_kind"].toString(), "counting");

    const QJsonArray rows = object["rows"].toArray();
    EXPECT_EQ(object["size"].toInt(), rows.size());
    // No system can have fewer rows than the bound of 3.
    ASSERT_GE(rows.size(), 3);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        ASSERT_EQ(row.size(), 6);
        for (int j = 0; j < 5; ++j) {
            // Each main place holds one of the chosen numbers, and the numbers rise strictly
            // within the row.
            EXPECT_TRUE(std::count(numbers.begin(), numbers.end(), row[j].toInt()) == 1) << i;
            if (j > 0) {
                EXPECT_LT(row[j - 1].toInt(), row[j].toInt()) << i;
            }
        }
        // The bonus numbers are handed out in turn: even rows get 3, odd rows get 7.
        EXPECT_EQ(row[5].toInt(), i % 2 == 0 ? 3 : 7) << i;
    }
    // The guarantee is checked here by its own count rather than by trusting the verified flag.
    EXPECT_TRUE(meetsEverySet(numbers, 3, 4, mainNumbers(rows)));

    // Without bonus balls the sixth place is null; the same seed gives the same rows.
    const QJsonObject plain = json({"--numbers", "1,2,3,4,5,6,7,8", "--guarantee", "2/2", "--seed", "9"});
    ASSERT_FALSE(plain["rows"].toArray().isEmpty());
    EXPECT_TRUE(plain["rows"].toArray()[0].toArray()[5].isNull());
    EXPECT_EQ(plain["seed"].toInt(), 9);
    // For 2/2 on eight numbers the bound is the Schönheim bound, not the count used above.
    EXPECT_EQ(plain["lower_bound_kind"].toString(), "schoenheim");
    EXPECT_TRUE(plain["complete"].toBool());
    EXPECT_TRUE(meetsEverySet({1, 2, 3, 4, 5, 6, 7, 8}, 2, 2, mainNumbers(plain["rows"].toArray())));
    // A second run with seed 9 must print the very same rows.
    EXPECT_EQ(json({"--numbers", "1,2,3,4,5,6,7,8", "--guarantee", "2/2", "--seed", "9"})["rows"], plain["rows"]);
}

TEST(WheelCliTest, PrintsTheRowsAndASummaryLine) {
    // A settings file of its own, never written: the cost is figured at the default prices.
    QTemporaryDir folder;
    const Result result = cli({"--numbers", "1,2,3,4,5,6", "--guarantee", "2/2", "--bonus", "4", "--settings",
                               folder.filePath(QStringLiteral("none.ini"))});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    // Each number is right-aligned in two places, followed by the bonus; the three rows hold every
    // pair of the six numbers. The cost is 3 rows × 2.00 = 6.00, and 9.00 / 3 = 3.00 a row with
    // the multiplier.
    EXPECT_EQ(result.out, " 1  2  3  4  5  bonus  4\n"
                          " 1  2  3  4  6  bonus  4\n"
                          " 1  2  3  5  6  bonus  4\n"
                          "3 rows, lower bound 3 (Schönheim), verified\n"
                          "cost per draw: 3 x 2.00 = 6.00 € (with the multiplier 9.00 €)\n");
}

TEST(WheelCliTest, RefusesBadRequestsNamingTheProblem) {
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const QStringList six = {"--numbers", "1,2,3,4,5,6"};
    // The cases refuse T above M, T of 0 and M of 6; an empty field between commas is dropped, so
    // "1,2,,4,5,6" counts as five numbers.
    const Case cases[] = {
        {six + QStringList{"--guarantee", "4/3"}, "no guarantee of 4 hits if 3 are drawn"},
        {six + QStringList{"--guarantee", "0/3"}, "no guarantee of 0 hits if 3 are drawn"},
        {six + QStringList{"--guarantee", "3/6"}, "no guarantee of 3 hits if 6 are drawn"},
        {six + QStringList{"--guarantee", "3"}, "'--guarantee' needs T/M"},
        {six + QStringList{"--guarantee", "three/four"}, "'--guarantee' needs T/M"},
        {{"--numbers", "1,2,3,4", "--guarantee", "2/2"}, "6 to 30 different numbers, not 4"},
        {{"--numbers", "1,2,3,4,5", "--guarantee", "2/2"}, "6 to 30 different numbers, not 5"},
        {{"--numbers", "1,2,3,4,5,70", "--guarantee", "2/2"}, "The number 70 is not between 1 and 69"},
        {{"--numbers", "1,2,3,4,5,5", "--guarantee", "2/2"}, "The number 5 is chosen twice"},
        {{"--numbers", "1,2,x,4,5,6", "--guarantee", "2/2"}, "'--numbers' needs whole numbers"},
        {{"--numbers", "1,2,,4,5,6", "--guarantee", "2/2"}, "6 to 30 different numbers, not 5"},
        {six + QStringList{"--guarantee", "2/2", "--bonus", "27"},
         "The Kronkugel 27 is not between 1 and 26"},
        {six + QStringList{"--guarantee", "2/2", "--bonus", "3,3"}, "The Kronkugel 3 is listed twice"},
        {six + QStringList{"--guarantee", "2/2", "--seconds", "0"}, "between 0.1 and 3600 seconds"},
        {six + QStringList{"--guarantee", "2/2", "--seconds", "4000"}, "between 0.1 and 3600 seconds"},
        {six + QStringList{"--guarantee", "2/2", "--seconds", "soon"}, "'--seconds' needs a number"},
        {six + QStringList{"--guarantee", "2/2", "--seed", "-1"}, "'--seed'"},
        {{"--guarantee", "2/2"}, "--numbers"},
    };
    for (const Case& c : cases) {
        const Result result = cli(c.arguments);
        // Status 2 marks a refused request, and nothing goes to standard output.
        EXPECT_EQ(result.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message)))
            << c.arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST(WheelCliTest, WritesTipFilesTheReaderTakesBackWithEveryRowOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QJsonObject object = json({"--numbers", "2,4,6,8,10,12,14,16,18,20,22", "--guarantee", "3/3",
                                     "--bonus", "5,6,7", "--seconds", "0.5", "--out-dir", dir.path()});
    const QJsonArray rows = object["rows"].toArray();
    // A tip file holds at most 12 rows, so more than 12 rows need at least two files.
    ASSERT_GT(rows.size(), 12); // more than one file
    // Every row as text, a null bonus as an empty string, counted the same way the rows read back
    // from the tip files are counted.
    std::map<std::vector<QString>, int> expected;
    for (const QJsonValue& row : rows) {
        std::vector<QString> boxes;
        for (const QJsonValue& box : row.toArray()) {
            boxes.push_back(box.isNull() ? QString() : QString::number(box.toInt()));
        }
        ++expected[boxes];
    }

    const QJsonArray files = object["files"].toArray();
    // Rounds up: 25 rows need (25 + 11) / 12 = 3 files. The last entry of files is the text
    // summary, hence one entry more.
    const qsizetype tipFiles = (rows.size() + 11) / 12;
    ASSERT_EQ(files.size(), tipFiles + 1);
    std::map<std::vector<QString>, int> found;
    for (qsizetype i = 0; i < tipFiles; ++i) {
        const QString path = files[i].toString();
        // Files are numbered from 1 in two zero-padded digits: system-01.vlt, system-02.vlt and so
        // on.
        EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("system-%1.vlt").arg(i + 1, 2, 10, QLatin1Char('0'))));
        const kk::Sheet sheet = kk::sheetFromTipFile(kk::readTipFile(path));
        for (const kk::SheetRow& row : sheet) {
            // Sheet rows whose first box is empty are unused places and are left out.
            if (!row.boxes[0].isEmpty()) {
                ++found[std::vector<QString>(row.boxes.begin(), row.boxes.begin() + 6)];
            }
        }
    }
    EXPECT_EQ(found, expected);
    // Equal maps would still allow a row written twice in both; each count must also be exactly 1.
    for (const auto& [boxes, count] : found) {
        EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(files.last().toString(), QDir(dir.path()).filePath(QStringLiteral("system.txt")));
    QFile list(files.last().toString());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        list.readAll().contains("Guarantee: 3 hits in one line if 3 of the drawn numbers are among them"));
}

TEST(WheelCliTest, AFolderThatCannotBeWrittenEndsWithStatusOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Result result =
        cli({"--numbers", "1,2,3,4,5,6", "--guarantee", "2/2", "--out-dir", notAFolder});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("system-01.vlt"))) << result.err.toStdString();
}

} // namespace
