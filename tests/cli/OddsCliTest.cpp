// kronkugel-cli odds: the exact chances of the rows of a tip file.
#include "CliRun.h"
#include "DrawFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using Result = kk::test::CliResult;

// Each test gets a fresh fixture, so m_dir is a new temporary directory per test and the tip files
// of one test never leak into another.
class OddsCliTest : public ::testing::Test {
protected:
    Result cli(const QStringList& arguments) const { return kk::test::runCli(arguments); }

    // Every call writes to the same rows.vlt path, so only the latest bytes are passed to the
    // command; callers use the path before writing another case.
    QString tips(const QByteArray& bytes) const {
        const QString path = m_dir.filePath(QStringLiteral("rows.vlt"));
        kk::test::writeBytes(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

// Builds the binomial coefficient step by step; each division is exact because the running product
// of i consecutive integers is divisible by i!. Example choose(64,2): 1·63/1 = 63, then 63·64/2 =
// 2016; k = 0 returns 1.
qint64 choose(int n, int k) {
    qint64 value = 1;
    for (int i = 1; i <= k; ++i) {
        value = value * (n - k + i) / i;
    }
    return value;
}

// One row: h of its five numbers among the drawn in C(5,h) * C(64,5-h) of the main sets; its
// bonus ball, when it has one, with one of them in 26.
TEST_F(OddsCliTest, OneRowGivesTheHypergeometricFigures) {
    struct Case {
        const char* name;
        QByteArray file;
        qint64 withBall;
    };
    // The second case's extra row lacks its third number, so it is not a complete row and "rows"
    // must still be 1.
    const Case cases[] = {
        {"with bonus ball", "3,11,37,52,69,5,\r\n", 1},
        {"without bonus ball", "3,11,37,52,69,,\r\n1,2,,4,5,6,\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = cli({"odds", "--tips", tips(c.file), "--json"});
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        const QJsonObject odds = QJsonDocument::fromJson(result.out.toUtf8()).object();
        EXPECT_EQ(odds[QStringLiteral("rows")].toInt(), 1);
        // C(69,5) = 11,238,513 main sets times 26 bonus balls.
        EXPECT_EQ(odds[QStringLiteral("draws")].toInteger(), 292'201'338);
        const QJsonArray classes = odds[QStringLiteral("classes")].toArray();
        ASSERT_EQ(classes.size(), 12);
        for (int i = 0; i < 12; ++i) {
            const QJsonObject cls = classes[i].toObject();
            // Classes come best first, in pairs: even indices are hits with the ball, odd without,
            // so index 11 is 0 hits, no ball.
            const int hits = 5 - i / 2;
            const bool bonus = i % 2 == 0;
            SCOPED_TRACE(i);
            EXPECT_EQ(cls[QStringLiteral("hits")].toInt(), hits);
            EXPECT_EQ(cls[QStringLiteral("bonus")].toBool(), bonus);
            const qint64 draws =
                choose(5, hits) * choose(64, 5 - hits) * (bonus ? c.withBall : 26 - c.withBall);
            EXPECT_EQ(cls[QStringLiteral("best_draws")].toInteger(), draws);
            // With one row the best row is the whole file, so row figures equal the best figures.
            EXPECT_EQ(cls[QStringLiteral("row_draws")].toInteger(), draws);
            EXPECT_DOUBLE_EQ(cls[QStringLiteral("p_best")].toDouble(), draws / 292'201'338.0);
            EXPECT_DOUBLE_EQ(cls[QStringLiteral("expected_rows")].toDouble(), draws / 292'201'338.0);
            // Classes no draw reaches, like 5 + KK for a row without a ball, report null odds.
            if (draws == 0) {
                EXPECT_TRUE(cls[QStringLiteral("one_in")].isNull());
            } else {
                EXPECT_DOUBLE_EQ(cls[QStringLiteral("one_in")].toDouble(), 292'201'338.0 / draws);
            }
        }
        // The ball plays no part in three or more hits, so all 26 balls count: (10·2016 + 5·64 +
        // 1)·26 = 532,506.
        const qint64 threePlus = (choose(5, 3) * choose(64, 2) + choose(5, 4) * 64 + 1) * 26;
        EXPECT_EQ(odds[QStringLiteral("any_3plus_draws")].toInteger(), threePlus);
        EXPECT_DOUBLE_EQ(odds[QStringLiteral("p_any_3plus")].toDouble(), threePlus / 292'201'338.0);
    }
}

TEST_F(OddsCliTest, PrintsOneLinePerClassBestFirst) {
    const Result result = cli({"odds", "--tips", tips("3,11,37,52,69,5,\r\n")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 17) << result.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("1 row, every one of 292,201,338 draws counted"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("5 + KK  1 in 292,201,338"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("5       1 in 11,688,054"))) << lines[4].toStdString();
    EXPECT_TRUE(lines[14].startsWith(QStringLiteral("0 "))) << lines[14].toStdString();
    // 20,481 of the 11,238,513 main sets hold three or more of the row's numbers.
    EXPECT_EQ(lines[16], QStringLiteral("three or more hits in some row: 1 in 549"));
}

TEST_F(OddsCliTest, RefusesATipFileWithoutACompleteRowOrThatCannotBeRead) {
    // The fifth number is blank and the second line empty, giving exit status 1; an unreadable
    // file gives status 2.
    const Result empty = cli({"odds", "--tips", tips("1,2,3,4,,6,\r\n\r\n")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.out.isEmpty());
    EXPECT_TRUE(empty.err.contains(QStringLiteral("has no complete row"))) << empty.err.toStdString();

    const Result missing = cli({"odds", "--tips", m_dir.filePath(QStringLiteral("missing.vlt"))});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.out.isEmpty());

    const Result help = cli({"odds", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--tips FILE"))) << help.out.toStdString();
    EXPECT_TRUE(cli({"--help"}).out.contains(QStringLiteral("odds")));
}

} // namespace
