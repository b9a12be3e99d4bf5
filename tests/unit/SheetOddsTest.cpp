/*
 * Checks sheetOdds, which counts over every draw, five distinct main numbers of 69 and one bonus
 * ball of 26, the number of draws in which the sheet's best row falls in each hit class and the
 * row-draw pairs in each class. It also checks playedRows, which turns the text boxes of a Sheet
 * into rows. The counts are tested against closed-form hypergeometric counts for a single row, a
 * separate reference count, totals that every draw must add up to, and 300,000 random draws. A
 * cancel flag makes sheetOdds return nothing. The helpers above the tests compute exact binomials,
 * unwrap results, look up one class, and draw fair main numbers.
 */
#include "odds/SheetOdds.h"

#include "ReferenceOdds.h"
#include "base/FairUniform.h"
#include "base/HitRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using kk::PlayedRow;
using kk::SheetOdds;

// Multiplying before dividing keeps every step a whole binomial C(n-k+i, i), so each division is
// exact. For example, choose(5, 2) runs 1*4/1 = 4, then 4*5/2 = 10. k outside 0..n gives 0, which
// covers more hits than a row has distinct numbers.
std::uint64_t choose(int n, int k) {
    if (k < 0 || k > n) {
        return 0;
    }
    std::uint64_t value = 1;
    for (int i = 1; i <= k; ++i) {
        value = value * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    }
    return value;
}

// Runs without a cancel flag and fails the test if no result comes back. It returns an empty
// SheetOdds so the caller can continue.
SheetOdds countOf(const std::vector<PlayedRow>& rows) {
    const std::optional<SheetOdds> odds = kk::sheetOdds(rows);
    EXPECT_TRUE(odds.has_value());
    return odds.value_or(SheetOdds{});
}

std::uint64_t best(const SheetOdds& odds, int hits, bool bonus) {
    // classIndex maps a hits-and-bonus pair to its position in classes.
    return odds.classes[static_cast<std::size_t>(kk::classIndex({hits, bonus}))].bestDraws;
}

std::uint64_t rowDraws(const SheetOdds& odds, int hits, bool bonus) {
    return odds.classes[static_cast<std::size_t>(kk::classIndex({hits, bonus}))].rowDraws;
}

// Compares every class field by field. The trace names the class, for example "4 + KK" for four
// hits with the bonus ball.
void expectSame(const SheetOdds& odds, const SheetOdds& expected) {
    EXPECT_EQ(odds.rows, expected.rows);
    EXPECT_EQ(odds.anyThreePlusDraws, expected.anyThreePlusDraws);
    for (std::size_t i = 0; i < odds.classes.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "class " << odds.classes[i].cls.hits << (odds.classes[i].cls.bonus ? " + KK" : ""));
        EXPECT_EQ(odds.classes[i].cls, expected.classes[i].cls);
        EXPECT_EQ(odds.classes[i].bestDraws, expected.classes[i].bestDraws);
        EXPECT_EQ(odds.classes[i].rowDraws, expected.classes[i].rowDraws);
    }
}

// Redraws a position until it differs from every earlier one, giving five distinct numbers in the
// order drawn.
std::array<int, 5> fairMains(std::mt19937& engine) {
    std::array<int, 5> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        do {
            numbers[i] = kk::fairUniform(engine, 1, kk::kMainMax);
        } while (std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(i), numbers[i]) !=
                 numbers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return numbers;
}

TEST(SheetOdds, ClassesRunFromFivePlusBonusBallDownToNothing) {
    const auto& classes = kk::hitClasses();
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // Index i has 5 - i/2 hits, with the bonus ball on even i, so 0 is five plus the ball, 1
        // is five alone, and 11 is no hits without the ball.
        EXPECT_EQ(classes[i].hits, 5 - static_cast<int>(i) / 2);
        EXPECT_EQ(classes[i].bonus, i % 2 == 0);
        EXPECT_EQ(kk::classIndex(classes[i]), static_cast<int>(i));
    }
}

// One row alone: h of its d distinct numbers among the five drawn in C(d,h) * C(69-d,5-h) main
// sets, its bonus ball with one of them in 26.
TEST(SheetOdds, OneRowFollowsTheHypergeometricCountExactly) {
    struct Case {
        const char* name;
        PlayedRow row;
        int distinct;
    };
    const Case cases[] = {
        {"with bonus ball", {{3, 11, 37, 52, 69}, 5}, 5},
        {"without bonus ball", {{1, 2, 3, 4, 5}, 0}, 5},
        {"a repeated number", {{8, 9, 10, 11, 0}, 26}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetOdds odds = countOf({c.row});
        EXPECT_EQ(odds.rows, 1);
        // A row with a ball matches exactly one of the 26 bonus balls. A row with 0 matches none,
        // so all 26 balls go to the class without the ball.
        const std::uint64_t withBall = c.row.bonus != 0 ? 1 : 0;
        for (int hits = 0; hits <= 5; ++hits) {
            SCOPED_TRACE(hits);
            // For example, with 5 distinct numbers and 2 hits this is C(5,2) * C(64,3) = 10 *
            // 41,664 = 416,640 main sets. The row with a 0 among its numbers counts as 4 distinct,
            // so 5 hits give 0.
            const std::uint64_t sets = choose(c.distinct, hits) * choose(69 - c.distinct, 5 - hits);
            EXPECT_EQ(best(odds, hits, true), sets * withBall);
            EXPECT_EQ(best(odds, hits, false), sets * (26 - withBall));
            // With one row, that row is always the best, so the two counts agree.
            EXPECT_EQ(rowDraws(odds, hits, true), best(odds, hits, true));
            EXPECT_EQ(rowDraws(odds, hits, false), best(odds, hits, false));
        }
        // Three or more hits, counted with all 26 balls because the ball does not matter here.
        EXPECT_EQ(odds.anyThreePlusDraws,
                  26 * (choose(c.distinct, 3) * choose(69 - c.distinct, 2) +
                        choose(c.distinct, 4) * choose(69 - c.distinct, 1) + choose(c.distinct, 5)));
    }
    // The textbook figure: five of five with the bonus ball is one draw in 292,201,338.
    EXPECT_EQ(best(countOf({{{3, 11, 37, 52, 69}, 5}}), 5, true), 1u);
}

TEST(SheetOdds, ARowPlayedTwiceChangesTheBestRowButNotItsChances) {
    // Doubling the row leaves each draw's best class unchanged but puts two rows in every class,
    // so the row counts double.
    const PlayedRow row{{4, 18, 33, 47, 60}, 12};
    const SheetOdds once = countOf({row});
    const SheetOdds twice = countOf({row, row});
    EXPECT_EQ(twice.rows, 2);
    EXPECT_EQ(twice.anyThreePlusDraws, once.anyThreePlusDraws);
    for (std::size_t i = 0; i < once.classes.size(); ++i) {
        EXPECT_EQ(twice.classes[i].bestDraws, once.classes[i].bestDraws);
        EXPECT_EQ(twice.classes[i].rowDraws, 2 * once.classes[i].rowDraws);
    }
}

// Every draw has exactly one best class; every row is in one class in every draw.
TEST(SheetOdds, EveryDrawHasOneBestClassAndEveryRowOneClass) {
    // The fixed seed makes the twelve random rows the same on every run.
    std::mt19937 engine(20240611);
    // The first sheet has overlapping rows that share a ball. The second has the same numbers once
    // without a ball and once with ball 26.
    std::vector<std::vector<PlayedRow>> sheets = {
        {{{1, 2, 3, 4, 5}, 1}, {{1, 2, 3, 4, 6}, 1}, {{1, 2, 3, 7, 8}, 2}},
        {{{10, 20, 30, 40, 50}, 0}, {{10, 20, 30, 40, 50}, 26}, {{60, 61, 62, 63, 64}, 26}},
    };
    std::vector<PlayedRow> twelve;
    for (int r = 0; r < 12; ++r) {
        twelve.push_back({fairMains(engine), kk::fairUniform(engine, 1, 26)});
    }
    sheets.push_back(twelve);
    for (const auto& rows : sheets) {
        SCOPED_TRACE(rows.size());
        const SheetOdds odds = countOf(rows);
        std::uint64_t bestSum = 0;
        std::uint64_t rowSum = 0;
        std::uint64_t threePlus = 0;
        for (const kk::ClassOdds& c : odds.classes) {
            bestSum += c.bestDraws;
            rowSum += c.rowDraws;
            threePlus += c.cls.hits >= 3 ? c.bestDraws : 0;
        }
        // Each draw lands in exactly one best class, and each row in one class per draw, which
        // gives the two totals.
        EXPECT_EQ(bestSum, kk::kAllDraws);
        EXPECT_EQ(rowSum, rows.size() * kk::kAllDraws);
        EXPECT_EQ(odds.anyThreePlusDraws, threePlus);
    }
}

// The walk over what the rows tell apart against the plain count of all 11,238,513 main sets:
// random overlapping rows, and rows sharing numbers and bonus balls, one without a ball, one
// repeating a number, one with a number outside the game.
TEST(SheetOdds, CountsWhatThePlainCountOfEveryDrawCounts) {
    std::mt19937 engine(7);
    std::vector<PlayedRow> random;
    while (random.size() < 3) {
        // Drawn from 1..20 so the rows share numbers.
        std::array<int, 5> numbers{};
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            do {
                numbers[i] = kk::fairUniform(engine, 1, 20);
            } while (std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(i),
                               numbers[i]) != numbers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Balls from 1..3 make the rows share bonus balls as well as numbers.
        random.push_back({numbers, kk::fairUniform(engine, 1, 3)});
    }
    // The mix includes a row with no ball (0), a row padded with zeros, and the number 70, which
    // lies outside 1..69.
    const std::vector<PlayedRow> mixed = {
        {{1, 2, 3, 4, 5}, 7}, {{3, 4, 5, 6, 7}, 7},      {{5, 6, 7, 8, 69}, 0},
        {{1, 9, 0, 0, 0}, 9}, {{64, 65, 66, 2, 70}, 26},
    };
    for (const auto& rows : {random, mixed}) {
        // Every field must match referenceSheetOdds for both sheets.
        expectSame(countOf(rows), kk::test::referenceSheetOdds(rows));
    }
}

// Twelve rows of sixty different numbers, the most the walk has to tell apart, against 300,000
// sampled fair draws: each class within five standard errors of its exact chance.
TEST(SheetOdds, TwelveDisjointRowsAgreeWithSampledDraws) {
    std::vector<PlayedRow> rows;
    for (int r = 0; r < 12; ++r) {
        PlayedRow row;
        for (int i = 0; i < 5; ++i) {
            // Row r holds 5r+1 to 5r+5, so the twelve rows cover 1..60 with no number in two rows.
            row.main[static_cast<std::size_t>(i)] = 5 * r + i + 1;
        }
        // Even rows get balls 1, 3, 5, ..., 11, and every odd row has ball 1, so six odd rows and
        // row 0 share ball 1.
        row.bonus = r % 2 == 0 ? r + 1 : 1; // odd rows share ball 1
        rows.push_back(row);
    }
    const SheetOdds odds = countOf(rows);

    constexpr int kSamples = 300'000;
    std::mt19937 engine(4711);
    std::array<int, 12> sampled{};
    int threePlus = 0;
    for (int s = 0; s < kSamples; ++s) {
        const std::array<int, 5> drawn = fairMains(engine);
        const int ball = kk::fairUniform(engine, 1, 26);
        int value = 0;
        for (const PlayedRow& row : rows) {
            // 2*hits + bonus orders the classes so that max picks the most hits first and lets the
            // ball break ties. For example, three hits with the ball is 7, which beats three
            // without (6) and loses to four without (8).
            value = std::max(value, 2 * kk::mainHits(row.main, drawn) + (row.bonus == ball ? 1 : 0));
        }
        // Halving gives the hits back, and the odd bit gives the ball. This lands on the same
        // index that classIndex gives.
        ++sampled[static_cast<std::size_t>(kk::classIndex({value / 2, value % 2 == 1}))];
        // A value of 6 or more means at least three hits.
        threePlus += value >= 6 ? 1 : 0;
    }
    auto expectNear = [&](int count, std::uint64_t draws) {
        const double p = kk::probability(draws);
        // Standard error of a sampled proportion. For classes with a tiny chance this is near
        // zero, which is why a one-sample allowance is added to the tolerance.
        const double error = std::sqrt(p * (1 - p) / kSamples);
        EXPECT_NEAR(static_cast<double>(count) / kSamples, p, 5 * error + 1.0 / kSamples);
    };
    for (std::size_t i = 0; i < sampled.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(sampled[i], odds.classes[i].bestDraws);
    }
    expectNear(threePlus, odds.anyThreePlusDraws);
}

TEST(SheetOdds, NoRowCountsNoDrawAndACancelledCountGivesNothing) {
    // With no rows every count is zero, but each class still carries its label in hitClasses
    // order.
    const SheetOdds none = countOf({});
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.anyThreePlusDraws, 0u);
    for (std::size_t i = 0; i < none.classes.size(); ++i) {
        EXPECT_EQ(none.classes[i].cls, kk::hitClasses()[i]);
        EXPECT_EQ(none.classes[i].bestDraws, 0u);
        EXPECT_EQ(none.classes[i].rowDraws, 0u);
    }

    // A flag already set makes sheetOdds return nullopt, even for an empty sheet. A cleared flag
    // lets the count finish.
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(kk::sheetOdds({{{1, 2, 3, 4, 5}, 1}}, &cancelled).has_value());
    EXPECT_FALSE(kk::sheetOdds({}, &cancelled).has_value());
    const std::atomic<bool> going{false};
    EXPECT_TRUE(kk::sheetOdds({{{1, 2, 3, 4, 5}, 1}}, &going).has_value());
}

TEST(SheetOdds, ChanceAndOneInNAreTheCountsOverEveryDraw) {
    // probability divides by kAllDraws. oneIn divides kAllDraws by the count, so 26 draws give
    // 292,201,338 / 26 = 11,238,513, and zero draws give 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(kk::probability(kk::kAllDraws), 1.0);
    EXPECT_DOUBLE_EQ(kk::probability(0), 0.0);
    EXPECT_DOUBLE_EQ(kk::oneIn(1), 292'201'338.0);
    EXPECT_DOUBLE_EQ(kk::oneIn(26), 11'238'513.0);
    EXPECT_DOUBLE_EQ(kk::oneIn(0), 0.0);
}

// Fills the six boxes of the first rows in order and leaves the rest of the sheet as constructed.
kk::Sheet sheetOf(std::initializer_list<std::array<const char*, 6>> rows) {
    kk::Sheet sheet;
    std::size_t r = 0;
    for (const auto& boxes : rows) {
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            sheet[r].boxes[b] = QString::fromLatin1(boxes[b]);
        }
        ++r;
    }
    return sheet;
}

TEST(PlayedRows, TakesEveryRowWithFiveNumbersAndItsBallWhenThereIsOne) {
    // A row needs five whole numbers within the game to be taken. Repeats are kept once and the
    // rest is filled with zeros, and a ball that is missing, out of range or not a number becomes
    // 0.
    const kk::Sheet sheet = sheetOf({
        {"3", "11", "37", "52", "69", "5"},
        {"1", "2", "", "4", "5", "6"},        // incomplete: skipped
        {"7", "8", "9", "10", "11", ""},      // no ball
        {"12", "12", "13", "12", "14", "27"}, // repeats, and a ball outside the game
        {"20", "21", "22", "23", "70", "1"},  // a number outside the game: skipped
        {"", "", "", "", "", ""},
        {"60", "61", "62", "63", "64", "x"}, // a ball that is no number
    });
    const std::vector<PlayedRow> rows = kk::playedRows(sheet);
    // Taken are the first, third, fourth and last rows. The fourth has only the distinct numbers
    // 12, 13 and 14, so it ends in two zeros.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].main, (std::array<int, 5>{3, 11, 37, 52, 69}));
    EXPECT_EQ(rows[0].bonus, 5);
    EXPECT_EQ(rows[1].main, (std::array<int, 5>{7, 8, 9, 10, 11}));
    EXPECT_EQ(rows[1].bonus, 0);
    EXPECT_EQ(rows[2].main, (std::array<int, 5>{12, 13, 14, 0, 0}));
    EXPECT_EQ(rows[2].bonus, 0);
    EXPECT_EQ(rows[3].main, (std::array<int, 5>{60, 61, 62, 63, 64}));
    EXPECT_EQ(rows[3].bonus, 0);
}

} // namespace
