#include "generate/Random.h"

#include "base/BoxValue.h"

#include <chrono>

namespace kk {

namespace {

// Rows of the message table the lucky number uses.
constexpr int kRowLuckyTitle = 20;
constexpr int kRowLuckyPrompt = 21;
constexpr int kRowLuckyBefore = 22;
constexpr int kRowLuckyAfter = 23;

// The largest suggestion is 99998: Random(99999).
constexpr int kSuggestionRange = 99999;

} // namespace

void RandomGenerator::seedFromClock() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    m_seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks));
}

RandomGenerator& programRandom() {
    static RandomGenerator generator = [] {
        RandomGenerator seeded;
        seeded.seedFromClock();
        return seeded;
    }();
    return generator;
}

LuckyNumberQuestion luckyNumberQuestion(RandomGenerator& random, const QStringList& messages) {
    const int suggestion = random.next(kSuggestionRange);
    return {messages.value(kRowLuckyTitle), messages.value(kRowLuckyPrompt), QString::number(suggestion)};
}

LuckyNumberOutcome applyLuckyNumber(RandomGenerator& random, const LuckyNumberQuestion& question,
                                    const std::optional<QString>& answer, const QStringList& messages) {
    const QString& text = answer ? *answer : question.suggestion;
    const std::optional<int> number = strToInt(text);
    if (!number) {
        random.seedFromClock();
        return {};
    }
    random.setSeedFromInt(*number);
    return {true,
            messages.value(kRowLuckyBefore) + QString::number(*number) + messages.value(kRowLuckyAfter)};
}

} // namespace kk
