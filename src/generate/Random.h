#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kk {

/// The program's one pseudo-random generator: a 32-bit linear congruential generator. Every
/// random choice of the tip generation (the numbers of a candidate row, the random bonus ball,
/// the random fill of the number dialog) comes from it, so the same seed, options, sheet and
/// draws give the same rows.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0) : m_seed(seed) {}

    std::uint32_t seed() const { return m_seed; }
    void setSeed(std::uint32_t seed) { m_seed = seed; }
    /// Takes the 32-bit pattern of `value`, so a negative number becomes its two's complement.
    void setSeedFromInt(int value) { m_seed = static_cast<std::uint32_t>(value); }
    /// Seeds from the high-resolution clock (its low 32 bits), as at start-up.
    void seedFromClock();

    /// Random(n) for n >= 1: advances the seed (seed * 134775813 + 1, modulo 2^32) and returns
    /// (seed * n) / 2^32 with the product in 64 bits, a value from 0 to n - 1.
    int next(int n) {
        m_seed = m_seed * 134775813u + 1u;
        return static_cast<int>((static_cast<std::uint64_t>(m_seed) * static_cast<std::uint32_t>(n)) >> 32);
    }

    bool operator==(const RandomGenerator&) const = default;

private:
    std::uint32_t m_seed;
};

/// The generator the whole program shares. It is seeded from the clock when first used; the main
/// window seeds it again at start-up, and the lucky number and the historical analysis set it.
RandomGenerator& programRandom();

// ---- Lucky number ---------------------------------------------------------------------------

/// The input box of the lucky-number button: its title, its prompt and the proposed text.
struct LuckyNumberQuestion {
    QString title;
    QString prompt;
    QString suggestion; ///< a random number 0..99998 as decimal text
};

/// Builds the question and draws the suggestion (one Random(99999) from `random`). `messages` is
/// the message table (rows 20 and 21 are the title and the prompt).
LuckyNumberQuestion luckyNumberQuestion(RandomGenerator& random, const QStringList& messages);

/// What the answer did to the generator.
struct LuckyNumberOutcome {
    /// The answer was a number and became the seed (a cancelled box answers the suggestion).
    bool seeded = false;
    /// Text for status panel 2 ("Glückszahl 4711 gesetzt"); none when the answer was no number
    /// and the generator was seeded from the clock instead.
    std::optional<QString> status;
};

/// Applies the answer of the input box: `answer` is the text the user confirmed, or no value when
/// the box was cancelled (the box then returns the suggestion). A text the program's integer
/// conversion accepts becomes the seed (its 32-bit pattern, also for 0 or a negative number; the
/// range in the title is not enforced); any other text seeds the generator from the clock and
/// leaves no message. `messages` supplies rows 22 and 23 of the status text.
LuckyNumberOutcome applyLuckyNumber(RandomGenerator& random, const LuckyNumberQuestion& question,
                                    const std::optional<QString>& answer, const QStringList& messages);

} // namespace kk
