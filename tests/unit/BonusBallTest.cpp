#include "generate/BonusBall.h"
#include "DrawFixtures.h"
#include "base/DayNumber.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using kk::BonusBallChoice;
using kk::BonusBallStatistics;
using kk::CalcOptions;
using kk::RandomGenerator;

// Statistics made from outstanding counts and frequencies per ball 1..26 (index 0 unused).
BonusBallStatistics statistics(const std::array<int, 27>& outstanding, const std::array<int, 27>& frequency) {
    kk::BarSeries o;
    kk::BarSeries f;
    for (int ball = 1; ball <= 26; ++ball) {
        o.bars.push_back({ball, outstanding[static_cast<std::size_t>(ball)]});
        f.bars.push_back({ball, frequency[static_cast<std::size_t>(ball)]});
    }
    return kk::bonusBallStatistics(o, f);
}

std::array<int, 27> filled(int value) {
    std::array<int, 27> values{};
    values.fill(value);
    return values;
}

CalcOptions way(int radio, bool recent, int lastDraws = 15) {
    CalcOptions options;
    options.RadioButton1 = radio == 1;
    options.RadioButton2 = radio == 2;
    options.RadioButton3 = radio == 3;
    options.CheckBox16 = recent;
    options.UpDown19 = lastDraws;
    return options;
}

TEST(BonusBallTest, ChoosesTheLeastDrawnAndLongestOutstandingBalls) {
    std::array<int, 27> frequency = filled(10);
    frequency[4] = 3;
    frequency[9] = 3;
    std::array<int, 27> outstanding = filled(20);
    std::array<int, 27> recentNine = outstanding;
    recentNine[9] = 1; // the bonus ball of the latest draw
    std::array<int, 27> fifteen = outstanding;
    fifteen[9] = 15;
    std::array<int, 27> fourteen = outstanding;
    fourteen[9] = 14;
    std::array<int, 27> longest = filled(5);
    longest[3] = 40;
    longest[7] = 40;

    struct Case {
        const char* name;
        std::array<int, 27> outstanding;
        CalcOptions options;
        BonusBallChoice expected;
    };
    const Case cases[] = {
        {"least drawn, higher ball among equals", outstanding, way(2, false), {9, 0, false}},
        {"least drawn, the latest ball too recent", recentNine, way(2, true), {4, 0, false}},
        {"outstanding exactly N qualifies", fifteen, way(2, true, 15), {9, 0, false}},
        {"outstanding N - 1 does not", fourteen, way(2, true, 15), {4, 0, false}},
        {"longest outstanding, higher ball among equals", longest, way(3, false), {7, 0, false}},
        {"longest outstanding qualifies", longest, way(3, true, 40), {7, 0, false}},
        {"longest outstanding too recent: taken anyway", longest, way(3, true, 41), {7, 0, true}},
        {"no ball qualifies: least drawn without the rule", filled(3), way(2, true, 4), {9, 0, true}},
        {"no cap on the longest count", filled(100), way(3, true, 25), {26, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomGenerator random(7);
        const auto chosen = kk::chooseBonusBall(statistics(c.outstanding, frequency), c.options, random);
        EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(random.seed(), 7u); // these ways draw no random number
    }
}

TEST(BonusBallTest, RandomBallsAvoidRecentBallsAndNeverLoopForEver) {
    const std::array<int, 27> frequency = filled(0);

    // Without the rule every ball occurs.
    RandomGenerator random(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const BonusBallChoice choice =
            kk::chooseBonusBall(statistics(filled(1), frequency), way(1, false), random);
        ASSERT_GE(choice.ball, 1);
        ASSERT_LE(choice.ball, 26);
        seen.insert(choice.ball);
    }
    EXPECT_EQ(seen.size(), 26u);

    // With one qualifying ball the choice is always that ball.
    std::array<int, 27> onlyTwelve = filled(3);
    onlyTwelve[12] = 15;
    const BonusBallStatistics twelve = statistics(onlyTwelve, frequency);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(kk::chooseBonusBall(twelve, way(1, true), random), (BonusBallChoice{12, 0, false}));
    }

    // With none, one random ball is taken without the rule, and the note says so.
    RandomGenerator once(0);
    const BonusBallChoice none = kk::chooseBonusBall(statistics(filled(14), frequency), way(1, true), once);
    EXPECT_EQ(none, (BonusBallChoice{1, 0, true}));
    EXPECT_EQ(once.seed(), 1u);
    EXPECT_TRUE(kk::bonusBallRecencyNote(way(1, true)).contains(QStringLiteral("15")));

    // No radio button checked: at random.
    RandomGenerator noRadio(0);
    EXPECT_EQ(kk::chooseBonusBall(statistics(filled(20), frequency), way(0, false), noRadio).ball, 1);
    EXPECT_EQ(noRadio.seed(), 1u);
}

TEST(BonusBallTest, ReadsBothStatisticsOverThePeriod) {
    using kk::test::draw;
    const std::vector<kk::TZiehung> draws = {
        draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 9), // start day: frequency only
        draw(QDate(2020, 1, 4), {1, 2, 3, 4, 5}, 9),
        draw(QDate(2020, 1, 8), {1, 2, 3, 4, 5}, 4),
        draw(QDate(2020, 1, 11), {1, 2, 3, 4, 5}, 9),
        draw(QDate(2020, 1, 15), {1, 2, 3, 4, 5}, 26), // after the end
    };
    const kk::StatsPeriod period{kk::dayNumberFromDate(QDate(2020, 1, 1)),
                                 kk::dayNumberFromDate(QDate(2020, 1, 11))};
    const BonusBallStatistics s = kk::bonusBallStatistics(draws, period);
    EXPECT_EQ(s.frequency[9], 3);
    EXPECT_EQ(s.frequency[4], 1);
    EXPECT_EQ(s.frequency[26], 0);
    EXPECT_EQ(s.outstanding[9], 1);
    EXPECT_EQ(s.outstanding[4], 2);
    EXPECT_EQ(s.outstanding[26], 3);
    EXPECT_EQ(s.longest, 26);
}

} // namespace
