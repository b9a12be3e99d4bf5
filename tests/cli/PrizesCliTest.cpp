// kronkugel-cli prizes: the prize table and prices of the settings shown, changed and refused; and
// the odds and wheel commands figuring with them.
#include "CliRun.h"
#include "DrawFixtures.h"

#include "app/Settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Result = kk::test::CliResult;

// Each test gets its own temporary folder. The settings file inside it does not exist until a
// command writes it. The members must stay in this order: `settings` is initialised from `folder`,
// and members are built in the order they are declared.
class PrizesCliTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString settings = folder.filePath(QStringLiteral("Kronkugel.ini"));

    // Every call names the test's settings file before its own arguments. Reassigning `settings`
    // inside a test therefore changes the file that all later calls use.
    Result prizes(const QStringList& arguments) const {
        return kk::test::runCli(
            QStringList{QStringLiteral("prizes"), QStringLiteral("--settings"), settings} + arguments);
    }
    // Reads the table as JSON and expects status 0. If the output is not JSON, `fromJson` gives a
    // null document and `object()` an empty object, so the later checks fail instead of crashing.
    QJsonObject shown() const {
        const Result result = prizes({QStringLiteral("--json")});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }
    // Takes the arguments by value so it can append the settings file and `--json` after any
    // command, such as odds or wheel, not only prizes.
    QJsonObject runJson(QStringList arguments) const {
        arguments << QStringLiteral("--settings") << settings << QStringLiteral("--json");
        const Result result = kk::test::runCli(arguments);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }
};

TEST_F(PrizesCliTest, SetValuesAreKeptInTheSettingsAndShown) {
    // Nothing stored yet: the program's table.
    QJsonObject table = shown();
    // The JSON gives the row price in cents, compared here against the program's default table.
    EXPECT_EQ(table[QStringLiteral("row_price_cents")].toInteger(), kk::defaultPrizeTable().rowPrice);
    const QJsonArray classes = table[QStringLiteral("classes")].toArray();
    // The twelve classes run from best to worst: index 0 is "5 + KK" and carries the jackpot flag,
    // index 11 is "0".
    ASSERT_EQ(classes.size(), 12);
    EXPECT_EQ(classes[0].toObject()[QStringLiteral("class")].toString(), QStringLiteral("5 + KK"));
    EXPECT_TRUE(classes[0].toObject()[QStringLiteral("jackpot")].toBool());
    EXPECT_EQ(classes[11].toObject()[QStringLiteral("class")].toString(), QStringLiteral("0"));

    // A class named as the user writes it, amounts with a comma or a point.
    ASSERT_EQ(prizes({"--class", "4+kk", "--amount", "500,00"}).status, 0);
    // Several prices change in one call. "2.5" becomes 250 cents and "0,75" becomes 75 cents, as
    // the expected table below shows.
    const Result several = prizes({"--row-price", "2.5", "--multiplier-price", "0,75", "--currency", "CHF"});
    ASSERT_EQ(several.status, 0) << several.err.toStdString();
    // The plain output lists the class stored by the previous call, written "4+kk" and "500,00",
    // in its normal spelling with a point.
    EXPECT_TRUE(several.out.contains(QStringLiteral("4 + KK            500.00")))
        << several.out.toStdString();
    EXPECT_TRUE(several.out.contains(QStringLiteral("official prize table")));

    // "4 + KK" is the third class, index 2, so 500,00 is stored there as 50 000 cents.
    kk::PrizeTable expected = kk::defaultPrizeTable();
    expected.prizes[2] = 50'000;
    expected.rowPrice = 250;
    expected.multiplierPrice = 75;
    expected.currency = QStringLiteral("CHF");
    // Reads the settings file directly, proving the values were stored and not only printed.
    EXPECT_EQ(kk::Settings(settings).prizeTable(), expected);
    table = shown();
    EXPECT_EQ(
        table[QStringLiteral("classes")].toArray()[2].toObject()[QStringLiteral("prize_cents")].toInteger(),
        50'000);
    EXPECT_EQ(table[QStringLiteral("currency")].toString(), QStringLiteral("CHF"));

    // --default starts from the program's table; what else is given applies after it.
    ASSERT_EQ(prizes({"--default", "--class", "0 + KK", "--amount", "3"}).status, 0);
    // `--default` drops every earlier change: the row price, the multiplier price, CHF and "4 +
    // KK". Only "0 + KK", index 10, gets 3 as 300 cents.
    expected = kk::defaultPrizeTable();
    expected.prizes[10] = 300;
    EXPECT_EQ(kk::Settings(settings).prizeTable(), expected);
}

TEST_F(PrizesCliTest, RefusesWhatIsNoClassOrAmountAndWritesNothing) {
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // Every case must give status 2, print nothing on stdout and leave the settings file
    // unwritten.
    const Case cases[] = {
        {{"--class", "6+KK", "--amount", "1"}, "'--class' needs a class"},
        {{"--class", "KK", "--amount", "1"}, "'--class' needs a class"},
        {{"--class", "4+KK"}, "go together"},
        {{"--amount", "5"}, "go together"},
        {{"--class", "5", "--amount", "1.234,50"}, "'--amount' needs an amount"},
        {{"--class", "5", "--amount", "-3"}, "'--amount' needs an amount"},
        {{"--class", "5+KK", "--amount", "10000000000.01"}, "'--amount' is at most 10000000000.00"},
        {{"--row-price", "0"}, "more than 0"},
        {{"--row-price", "2,555"}, "'--row-price' needs an amount"},
        {{"--multiplier-price", "1000000.01"}, "at most 1000000.00"},
        {{"--currency", "  "}, "'--currency' needs a symbol"},
        {{"--currency", "Goldtaler"}, "'--currency' needs a symbol"},
        // One bad value spoils the whole call: the good one before it is not kept either.
        {{"--row-price", "3", "--currency", ""}, "'--currency' needs a value"},
    };
    // All cases share one folder. If any case wrote the settings file, every later case would fail
    // on the existence check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = prizes(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_FALSE(QFile::exists(settings));
    }
}

TEST_F(PrizesCliTest, ASettingsFileThatCannotBeWrittenIsAnError) {
    // The settings' folder is a file: nothing can be written under it.
    const QString blocker = folder.filePath(QStringLiteral("not-a-folder"));
    kk::test::writeBytes(blocker, "x");
    // `prizes()` reads this member, so the change reaches the next calls.
    settings = blocker + QStringLiteral("/Kronkugel.ini");
    const Result result = prizes({"--row-price", "3"});
    // Status 1 marks a file that cannot be written, unlike status 2 for refused arguments.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("cannot be written"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(settings)) << result.err.toStdString();
    // Only showing the table writes nothing, so it works all the same.
    EXPECT_EQ(prizes({}).status, 0);
}

TEST_F(PrizesCliTest, OddsAndWheelFigureWithTheTableOfTheSettings) {
    const QString tips = folder.filePath(QStringLiteral("rows.vlt"));
    // Row 2 has an empty bonus field. The expected jackpot share below counts only one of the two
    // rows.
    kk::test::writeBytes(tips, "3,11,37,52,69,5,\r\n1,2,3,4,5,,\r\n");
    const QStringList odds = {"odds", "--tips", tips};

    QJsonObject expected = runJson(odds)[QStringLiteral("expected_return")].toObject();
    // The default row price is 200 cents.
    EXPECT_EQ(expected[QStringLiteral("row_price_cents")].toInteger(), 200);
    const double fixed = expected[QStringLiteral("fixed_cents_per_row")].toDouble();
    EXPECT_GT(fixed, 0);
    // The share is the fixed prizes' expected return per row divided by the row price.
    EXPECT_DOUBLE_EQ(expected[QStringLiteral("share")].toDouble(), fixed / 200);
    // Half the rows can hit the jackpot: half of 20 million in one draw of 292,201,338.
    EXPECT_NEAR(expected[QStringLiteral("jackpot_cents_per_row")].toDouble(), 2e9 / 292'201'338.0 / 2, 1e-9);

    // No jackpot and a dearer row: the fixed prizes stay, their share halves.
    ASSERT_EQ(prizes({"--class", "5+KK", "--amount", "0", "--row-price", "4"}).status, 0);
    // This call sets "5+KK" to 0 and the row price to 4, so the jackpot term drops to 0. The fixed
    // prizes stay the same, and the share is divided by 400 instead of 200.
    expected = runJson(odds)[QStringLiteral("expected_return")].toObject();
    EXPECT_EQ(expected[QStringLiteral("jackpot_cents_per_row")].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(expected[QStringLiteral("fixed_cents_per_row")].toDouble(), fixed);
    EXPECT_DOUBLE_EQ(expected[QStringLiteral("share")].toDouble(), fixed / 400);

    // The wheel is priced with the stored table.
    const QJsonObject wheel =
        runJson({"wheel", "--numbers", "1,2,3,4,5,6,7", "--guarantee", "3/3", "--seconds", "1"});
    const qint64 size = wheel[QStringLiteral("size")].toInteger();
    ASSERT_GT(size, 0);
    // Each wheel row costs the stored row price of 400 cents. With the multiplier it costs 500, so
    // the multiplier price still in the settings is 100 cents per row.
    EXPECT_EQ(wheel[QStringLiteral("cost_cents")].toInteger(), size * 400);
    EXPECT_EQ(wheel[QStringLiteral("cost_with_multiplier_cents")].toInteger(), size * 500);
}

} // namespace
