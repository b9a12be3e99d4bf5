#include "stats/ChanceComparison.h"

#include "base/Binomial.h"
#include "base/FairUniform.h"
#include "base/HitRule.h"
#include "base/MessageTable.h"
#include "base/NumberMask.h"
#include "base/PopcountClones.h"
#include "base/SheetLayout.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace kk {

namespace {

constexpr std::size_t kHitCounts = 6; // 0..5 main hits

// Five different numbers of 1..69, each set equally likely.
NumberMask fairDraw(std::mt19937& engine) {
    NumberMask mask;
    for (int drawn = 0; drawn < 5;) {
        const int number = fairUniform(engine, 1, kMainMax);
        if (!mask.has(number)) {
            mask.add(number);
            ++drawn;
        }
    }
    return mask;
}

// What one history counted: per class, and the main hits of all its comparisons together.
struct Tally {
    std::array<long long, 2 * kHitCounts> classes{}; // [hits * 2 + ball] or [hits] without balls
    long long hits = 0;
};

// The option analysis's rows, ready for the simulation: all rows in one list, and where each
// week's rows end in it.
struct PreparedRounds {
    std::vector<NumberMask> rows;
    std::vector<int> balls;
    std::vector<std::size_t> ends;
};

KK_POPCOUNT_CLONES Tally simulateRounds(const PreparedRounds& rounds, std::mt19937& engine) {
    Tally tally;
    std::size_t row = 0;
    for (const std::size_t end : rounds.ends) {
        const NumberMask drawn = fairDraw(engine);
        const int ball = fairUniform(engine, 1, kBonusMax);
        for (; row < end; ++row) {
            const int hits = rounds.rows[row].meet(drawn);
            tally.classes[static_cast<std::size_t>(hits * 2 + (rounds.balls[row] == ball ? 1 : 0))] += 1;
            tally.hits += hits;
        }
    }
    return tally;
}

// Tip i against each draw j in [starts[i], i): the loop over some four million pairs per history.
KK_POPCOUNT_CLONES Tally countPairs(std::span<const NumberMask> draws, std::span<const std::size_t> starts) {
    Tally tally;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const NumberMask& tip = draws[i];
        for (std::size_t j = starts[i]; j < i; ++j) {
            tally.classes[static_cast<std::size_t>(tip.meet(draws[j]))] += 1;
        }
    }
    for (std::size_t hits = 0; hits < kHitCounts; ++hits) {
        tally.hits += static_cast<long long>(hits) * tally.classes[hits];
    }
    return tally;
}

// Runs `one` for every history s in 0..simulations-1 with its own engine seeded by {seed, s};
// the threads take every n-th history, so the tallies are the same for any number of threads.
// With a progress the calling thread reports it instead of simulating; a stop leaves `stopped`
// set and the tallies incomplete.
template <typename Simulate>
std::vector<Tally> simulate(int simulations, std::uint32_t seed, int threads, const Simulate& one,
                            const ChanceProgress& progress, bool& stopped) {
    std::vector<Tally> tallies(static_cast<std::size_t>(std::max(simulations, 0)));
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    const auto work = [&](std::size_t first, std::size_t step) {
        for (std::size_t s = first; s < tallies.size() && !stop; s += step) {
            std::seed_seq sequence{seed, static_cast<std::uint32_t>(s)};
            std::mt19937 engine(sequence);
            tallies[s] = one(engine);
            ++done;
        }
    };
    const int available = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    const std::size_t count = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(available, 1)), 1,
                                                      std::max<std::size_t>(tallies.size(), 1));
    {
        // The helpers write into `tallies` until they are joined at the end of this block, before
        // anything may move the vector.
        std::vector<std::jthread> helpers;
        for (std::size_t t = progress ? 0 : 1; t < count; ++t) {
            helpers.emplace_back(work, t, count);
        }
        if (!progress) {
            work(0, count);
        } else {
            const int total = static_cast<int>(tallies.size());
            for (;;) {
                const int finished = done;
                if (!progress(finished, total)) {
                    stop = true;
                    break;
                }
                if (finished == total) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        }
    }
    stopped = done < static_cast<int>(tallies.size());
    return tallies;
}

// Observed counts, bands and verdict from the tallies; the expectations are already filled in.
void finish(ChanceComparison& result, const Tally& observed, const std::vector<Tally>& simulated) {
    const auto perComparison = [&](long long hits) {
        return result.comparisons > 0 ? static_cast<double>(hits) / static_cast<double>(result.comparisons) : 0.0;
    };
    result.mean.observed = perComparison(observed.hits);
    for (std::size_t c = 0; c < result.classes.size(); ++c) {
        result.classes[c].observed = observed.classes[c];
    }
    if (simulated.empty() || result.stopped) {
        return;
    }
    std::vector<double> values(simulated.size());
    const auto band = [&](auto value) {
        std::transform(simulated.begin(), simulated.end(), values.begin(), value);
        std::sort(values.begin(), values.end());
        return std::pair{sortedQuantile(values, 0.025), sortedQuantile(values, 0.975)};
    };
    for (std::size_t c = 0; c < result.classes.size(); ++c) {
        const auto [low, high] = band([c](const Tally& t) { return static_cast<double>(t.classes[c]); });
        result.classes[c].low = std::llround(low);
        result.classes[c].high = std::llround(high);
    }
    std::tie(result.mean.low, result.mean.high) = band([&](const Tally& t) { return perComparison(t.hits); });
    const auto someOutside = [&](const Tally& t) {
        for (std::size_t c = 0; c < result.classes.size(); ++c) {
            if (t.classes[c] < result.classes[c].low || t.classes[c] > result.classes[c].high) {
                return true;
            }
        }
        return false;
    };
    result.someClassOutside =
        static_cast<double>(std::count_if(simulated.begin(), simulated.end(), someOutside)) /
        static_cast<double>(simulated.size());
    if (result.comparisons == 0) {
        return;
    }
    if (result.mean.observed > result.mean.high) {
        result.verdict = ChanceVerdict::Better;
    } else if (result.mean.observed < result.mean.low) {
        result.verdict = ChanceVerdict::Worse;
    }
}

void setExpectedMean(ChanceComparison& result) {
    double hits = 0;
    for (const ChanceClass& c : result.classes) {
        hits += c.hits * c.expected;
    }
    result.mean.expected = result.comparisons > 0 ? hits / static_cast<double>(result.comparisons) : 0.0;
}

QString decimal(double value, int decimals) {
    return textLocale().toString(value, 'f', decimals);
}

QString count(long long value) {
    return textLocale().toString(value);
}

} // namespace

double sortedQuantile(std::span<const double> sorted, double q) {
    const double position = q * static_cast<double>(sorted.size() - 1);
    const double index = q <= 0.5 ? std::floor(position) : std::ceil(position);
    return sorted[static_cast<std::size_t>(index)];
}

std::array<double, 6> mainHitChances(const std::array<int, 5>& row) {
    const int distinct = numberMask(row).count();
    std::array<double, 6> chances{};
    for (int hits = 0; hits <= 5; ++hits) {
        chances[static_cast<std::size_t>(hits)] =
            static_cast<double>(mainSetsWithHits(distinct, hits)) / static_cast<double>(kChoose(kMainMax, 5));
    }
    return chances;
}

ChanceComparison compareRounds(std::span<const CheckRound> rounds, std::uint32_t seed, int simulations,
                               int threads, const ChanceProgress& progress) {
    ChanceComparison result;
    result.seed = seed;
    result.simulations = std::max(simulations, 0);
    for (int hits = 0; hits <= 5; ++hits) {
        result.classes.push_back({.hits = hits, .bonus = 0});
        result.classes.push_back({.hits = hits, .bonus = 1});
    }

    PreparedRounds prepared;
    Tally observed;
    for (const CheckRound& round : rounds) {
        for (const TipRow& row : round.rows) {
            const bool hasBall = isBonusBall(row.bonus);
            const std::array<double, 6> chances = mainHitChances(row.main);
            for (std::size_t hits = 0; hits < chances.size(); ++hits) {
                if (hasBall) {
                    result.classes[hits * 2].expected += chances[hits] * (kBonusMax - 1) / kBonusMax;
                    result.classes[hits * 2 + 1].expected += chances[hits] / kBonusMax;
                } else {
                    result.classes[hits * 2].expected += chances[hits];
                }
            }
            const int hits = mainHits(row.main, round.drawn);
            const bool ballHit = row.bonus != 0 && row.bonus == round.drawnBonus;
            observed.classes[static_cast<std::size_t>(hits * 2 + (ballHit ? 1 : 0))] += 1;
            observed.hits += hits;
            prepared.rows.push_back(numberMask(row.main));
            prepared.balls.push_back(row.bonus);
        }
        prepared.ends.push_back(prepared.rows.size());
    }
    result.comparisons = static_cast<long long>(prepared.rows.size());
    setExpectedMean(result);

    const std::vector<Tally> simulated = simulate(
        result.simulations, seed, threads,
        [&](std::mt19937& engine) { return simulateRounds(prepared, engine); }, progress, result.stopped);
    finish(result, observed, simulated);
    return result;
}

ChanceComparison comparePairs(std::span<const TipRow> draws, std::span<const int> firstEarlier,
                              std::uint32_t seed, int simulations, int threads) {
    return comparePairs(draws, firstEarlier, std::nullopt, seed, simulations, threads);
}

ChanceComparison comparePairs(std::span<const TipRow> draws, std::span<const int> firstEarlier,
                              const std::optional<PairCounts>& counted, std::uint32_t seed, int simulations,
                              int threads, const ChanceProgress& progress) {
    if (draws.size() != firstEarlier.size()) {
        throw std::invalid_argument("comparePairs: one start of the earlier draws per draw");
    }
    ChanceComparison result;
    result.seed = seed;
    result.simulations = std::max(simulations, 0);
    for (int hits = 0; hits <= 5; ++hits) {
        result.classes.push_back({.hits = hits, .bonus = 0});
    }

    std::vector<std::size_t> starts(draws.size());
    std::vector<NumberMask> masks(draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        starts[i] = std::min(static_cast<std::size_t>(std::max(firstEarlier[i], 0)), i);
        masks[i] = numberMask(draws[i].main);
        const auto earlier = static_cast<long long>(i - starts[i]);
        const std::array<double, 6> chances = mainHitChances(draws[i].main);
        for (std::size_t hits = 0; hits < chances.size(); ++hits) {
            result.classes[hits].expected += static_cast<double>(earlier) * chances[hits];
        }
        result.comparisons += earlier;
    }
    setExpectedMean(result);

    Tally observed;
    if (counted) {
        for (std::size_t hits = 0; hits < kHitCounts; ++hits) {
            observed.classes[hits] = (*counted)[hits];
            observed.hits += static_cast<long long>(hits) * (*counted)[hits];
        }
    } else {
        observed = countPairs(masks, starts);
    }

    const std::vector<Tally> simulated = simulate(
        result.simulations, seed, threads,
        [&](std::mt19937& engine) {
            std::vector<NumberMask> fair(draws.size());
            std::generate(fair.begin(), fair.end(), [&] { return fairDraw(engine); });
            return countPairs(fair, starts);
        },
        progress, result.stopped);
    finish(result, observed, simulated);
    return result;
}

QString verdictText(ChanceVerdict verdict) {
    switch (verdict) {
    case ChanceVerdict::Better:
        return kk::text(kk::msg::ChanceBetter);
    case ChanceVerdict::Worse:
        return kk::text(kk::msg::ChanceWorse);
    case ChanceVerdict::Indistinguishable:
        break;
    }
    return kk::text(kk::msg::ChanceIndistinguishable);
}

QString chanceClassName(const ChanceClass& chanceClass) {
    return kk::text(chanceClass.bonus != 0 ? kk::msg::ChanceClassHitsBonus : kk::msg::ChanceClassHits)
        .arg(chanceClass.hits);
}

QString expectedText(double expected) {
    if (expected <= 0) {
        return QStringLiteral("0");
    }
    // Two significant digits below 1: 0,34 / 0,034 / 0,0000034.
    const int decimals = expected >= 1 ? 2 : std::max(2, 1 - static_cast<int>(std::floor(std::log10(expected))));
    return decimal(expected, decimals);
}

QString chanceMeanLine(const ChanceComparison& comparison, ChanceUnit unit) {
    const ChanceMean& mean = comparison.mean;
    // Three decimals, more where the band is narrower than about a hundredth (millions of pairs).
    const double width = mean.high - mean.low;
    const int decimals = width > 0 ? std::clamp(static_cast<int>(std::ceil(-std::log10(width))) + 1, 3, 6) : 3;
    return kk::text(unit == ChanceUnit::Row ? kk::msg::ChanceMeanPerRow : kk::msg::ChanceMeanPerComparison)
        .arg(decimal(mean.observed, decimals), decimal(mean.expected, decimals), decimal(mean.low, decimals),
             decimal(mean.high, decimals), verdictText(comparison.verdict));
}

QString chanceBasisLine(const ChanceComparison& comparison, ChanceUnit unit) {
    return kk::text(unit == ChanceUnit::Row ? kk::msg::ChanceBasisRows : kk::msg::ChanceBasisComparisons)
        .arg(count(comparison.comparisons), count(comparison.simulations), QString::number(comparison.seed));
}

QString chanceBandsNote(const ChanceComparison& comparison) {
    return kk::text(kk::msg::ChanceBandsNote).arg(std::lround(comparison.someClassOutside * 100));
}

QString chanceReport(const ChanceComparison& comparison, ChanceUnit unit) {
    QStringList lines{chanceBasisLine(comparison, unit), chanceMeanLine(comparison, unit)};
    for (const ChanceClass& c : comparison.classes) {
        lines << kk::text(kk::msg::ChanceClassLine)
                     .arg(chanceClassName(c), count(c.observed), expectedText(c.expected), count(c.low),
                          count(c.high));
    }
    if (comparison.simulations > 0) {
        lines << chanceBandsNote(comparison);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace kk
