// The comparison with chance as the two back-tests use it: 1,500 weeks of twelve rows (the option
// analysis) and every draw since 1997 against all earlier ones (the draw analysis, about 4.2
// million pairs), each with its band of fair histories, on every core and on one. Beside them
// the plain way: rows and draws as number lists compared by the hit rule, one thread. At the end,
// one line per pair gives the plain way's time divided by the program's.

#include "base/FairUniform.h"
#include "base/HitRule.h"
#include "stats/ChanceComparison.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int kWeeks = 1500;
constexpr int kRowsPerWeek = 12;

std::array<int, 5> fairNumbers(std::mt19937& engine) {
    std::array<int, 5> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        do {
            numbers[i] = kk::fairUniform(engine, 1, 69);
        } while (std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(i), numbers[i]) !=
                 numbers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return numbers;
}

std::vector<kk::CheckRound> weeks() {
    std::mt19937 engine(4711);
    std::vector<kk::CheckRound> rounds(kWeeks);
    for (kk::CheckRound& round : rounds) {
        for (int r = 0; r < kRowsPerWeek; ++r) {
            round.rows.push_back({fairNumbers(engine), kk::fairUniform(engine, 1, 26)});
        }
        round.drawn = fairNumbers(engine);
        round.drawnBonus = kk::fairUniform(engine, 1, 26);
    }
    return rounds;
}

// The plain band of the option analysis: every fair week as a number list, every row compared by
// the hit rule. It only counts; the quantiles cost the same either way.
long long plainRoundHistories(const std::vector<kk::CheckRound>& rounds, int simulations) {
    long long hits = 0;
    for (int s = 0; s < simulations; ++s) {
        std::mt19937 engine(static_cast<std::uint32_t>(s));
        for (const kk::CheckRound& round : rounds) {
            const std::array<int, 5> drawn = fairNumbers(engine);
            const int ball = kk::fairUniform(engine, 1, 26);
            for (const kk::TipRow& row : round.rows) {
                hits += kk::mainHits(row.main, drawn) * 2 + (row.bonus == ball ? 1 : 0);
            }
        }
    }
    return hits;
}

// The plain count of one history of the draw analysis: every pair by the hit rule.
std::array<long long, 6> plainPairs(const std::vector<kk::TipRow>& draws) {
    std::array<long long, 6> classes{};
    for (std::size_t i = 0; i < draws.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            ++classes[static_cast<std::size_t>(kk::mainHits(draws[i].main, draws[j].main))];
        }
    }
    return classes;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    const std::vector<kk::CheckRound> rounds = weeks();
    std::vector<kk::TipRow> draws;
    for (const kk::TZiehung& record : kk::syntheticHistory(20240607, QDate(2025, 6, 30))) {
        draws.push_back({{record.Zahlen[0], record.Zahlen[1], record.Zahlen[2], record.Zahlen[3], record.Zahlen[4]},
                         record.Zahlen[6]});
    }
    const std::vector<int> allEarlier(draws.size(), 0);
    std::printf("draw analysis: %zu draws, %zu pairs\n", draws.size(), draws.size() * (draws.size() - 1) / 2);

    const auto add = [](const char* name, auto work) {
        return benchmark::RegisterBenchmark(name, [work](benchmark::State& state) {
                   for (auto _ : state) {
                       auto result = work();
                       benchmark::DoNotOptimize(result);
                   }
               })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    // The option analysis with its band, on every core and on one; the plain way counts 200
    // histories, the program's way is measured with 200 as well for the ratio.
    add("Rounds2000", [&] { return kk::compareRounds(rounds); });
    add("Rounds2000OneThread", [&] { return kk::compareRounds(rounds, kk::kChanceSeed, kk::kRoundSimulations, 1); });
    add("Rounds200/fast", [&] { return kk::compareRounds(rounds, kk::kChanceSeed, 200, 1); });
    add("Rounds200/plain", [&] { return plainRoundHistories(rounds, 200); });
    // The draw analysis with its band, on every core and on one.
    add("Pairs200", [&] { return kk::comparePairs(draws, allEarlier); })->Iterations(3);
    add("Pairs200OneThread", [&] {
        return kk::comparePairs(draws, allEarlier, kk::kChanceSeed, kk::kPairSimulations, 1);
    })->Iterations(2);
    // One history of pairs: the observed counts alone, against the plain count.
    add("PairsObserved/fast", [&] { return kk::comparePairs(draws, allEarlier, kk::kChanceSeed, 0, 1); });
    add("PairsObserved/plain", [&] { return plainPairs(draws); });

    kk::bench::RatioReporter reporter{"fast", {"plain"}};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
