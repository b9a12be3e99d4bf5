#include "generate/Random.h"
#include "base/MessageTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kk::RandomGenerator;

std::vector<int> draw(RandomGenerator& random, int range, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.next(range));
    }
    return values;
}

TEST(RandomTest, FollowsTheGeneratorStepForSeveralSeeds) {
    struct Case {
        std::uint32_t seed;
        int range;
        std::vector<int> values;
        std::uint32_t seedAfter;
    };
    const Case cases[] = {
        {0, 26, {0, 0, 22, 5, 7, 17}, 2884733762u},
        {1, 69, {2, 59, 13, 18, 46, 21}, 1368768587u},
        {4711, 69, {57, 41, 56, 39, 48, 59}, 3703407585u},
        {0xFFFFFFFFu, 1000, {968, 201, 519, 132, 874, 24}, 105731641u},
        {0x80000000u, 99999, {49999, 53137, 36104, 70257, 77291, 17165}, 737250114u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        RandomGenerator random(c.seed);
        EXPECT_EQ(draw(random, c.range, 6), c.values);
        EXPECT_EQ(random.seed(), c.seedAfter);
    }
}

TEST(RandomTest, SeedZeroGivesZeroTwiceForTwentySixAndRangeOneAlwaysZero) {
    RandomGenerator random(0);
    EXPECT_EQ(random.next(26), 0);
    EXPECT_EQ(random.seed(), 1u);
    EXPECT_EQ(random.next(26), 0); // 134775814 * 26 stays below 2^32
    EXPECT_EQ(random.seed(), 134775814u);

    RandomGenerator one(123);
    EXPECT_EQ(draw(one, 1, 5), std::vector<int>(5, 0));
}

TEST(RandomTest, NegativeSeedsTakeTheirBitPattern) {
    RandomGenerator random;
    random.setSeedFromInt(-1);
    EXPECT_EQ(random.seed(), 0xFFFFFFFFu);
    random.setSeedFromInt(-5);
    EXPECT_EQ(random.seed(), 0xFFFFFFFBu);
}

TEST(RandomTest, LuckyNumberProposesASuggestionAndTakesTheAnswer) {
    const QStringList& messages = kk::defaultMessageTable();
    struct Case {
        const char* name;
        std::optional<QString> answer;
        bool seeded;
        std::uint32_t seed; // when seeded
        const char* status; // when seeded
    };
    // Seed 0x80000000 makes the suggestion 49999.
    const Case cases[] = {
        {"number", QStringLiteral("4711"), true, 4711u, "Glückszahl 4711 gesetzt"},
        {"blanks and sign", QStringLiteral("  +12"), true, 12u, "Glückszahl 12 gesetzt"},
        {"zero", QStringLiteral("0"), true, 0u, "Glückszahl 0 gesetzt"},
        {"negative", QStringLiteral("-5"), true, 0xFFFFFFFBu, "Glückszahl -5 gesetzt"},
        {"beyond the title's range", QStringLiteral("2000000000"), true, 2000000000u,
         "Glückszahl 2000000000 gesetzt"},
        {"cancelled", std::nullopt, true, 49999u, "Glückszahl 49999 gesetzt"},
        {"letters", QStringLiteral("abc"), false, 0, nullptr},
        {"empty", QString(), false, 0, nullptr},
        {"too large", QStringLiteral("99999999999"), false, 0, nullptr},
        {"trailing text", QStringLiteral("12a"), false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomGenerator random(0x80000000u);
        const kk::LuckyNumberQuestion question = kk::luckyNumberQuestion(random, messages);
        EXPECT_EQ(question.title, QStringLiteral("Ihre Glückszahl (1-99999999)?"));
        EXPECT_EQ(question.prompt, QStringLiteral("Geben Sie Ihre Glückszahl für den Zufallsgenerator ein!"));
        EXPECT_EQ(question.suggestion, QStringLiteral("49999"));

        const kk::LuckyNumberOutcome outcome = kk::applyLuckyNumber(random, question, c.answer, messages);
        EXPECT_EQ(outcome.seeded, c.seeded);
        if (c.seeded) {
            EXPECT_EQ(random.seed(), c.seed);
            ASSERT_TRUE(outcome.status.has_value());
            EXPECT_EQ(*outcome.status, QString::fromUtf8(c.status));
        } else {
            EXPECT_FALSE(outcome.status.has_value());
        }
    }
}

TEST(RandomTest, TheSameLuckyNumberRepeatsTheSequence) {
    const QStringList& messages = kk::defaultMessageTable();
    RandomGenerator random(99);
    auto enter = [&](const QString& text) {
        const kk::LuckyNumberQuestion question = kk::luckyNumberQuestion(random, messages);
        kk::applyLuckyNumber(random, question, text, messages);
    };
    enter(QStringLiteral("4711"));
    const std::vector<int> first = draw(random, 69, 30);
    enter(QStringLiteral("4711"));
    EXPECT_EQ(draw(random, 69, 30), first);
    // Without a new entry the generator goes on from where it stopped.
    EXPECT_NE(draw(random, 69, 30), first);
}

} // namespace
