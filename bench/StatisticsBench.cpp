// Every chart statistic over a 3,000-draw history (the whole history as the period), beside the
// plain reference that counts record by record exactly as the rules read (tests/support/
// ReferenceStatistics.h). The statistics work on draws already read; reading the file is
// measured by kk_bench. At the end, one line per statistic gives the reference's time divided by
// the program's, so the figures can be compared within one run on any machine.

#include "base/MessageTable.h"
#include "stats/Statistics.h"

#include "BenchSupport.h"
#include "ReferenceStatistics.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr std::size_t kDraws = 3000;

struct Setup {
    std::vector<kk::TZiehung> draws;
    kk::StatsPeriod period;
    kk::MainBoxTexts boxes;
};

template <typename Statistic> void run(benchmark::State& state, const Setup& setup, Statistic statistic) {
    for (auto _ : state) {
        auto result = statistic(setup);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(setup.draws.size()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    Setup setup;
    setup.draws = kk::bench::benchHistory(kDraws);
    setup.period = {setup.draws.front().Datum, setup.draws.back().Datum};
    // A full sheet: twelve rows from the latest draws.
    for (std::size_t box = 0; box < setup.boxes.size(); ++box) {
        setup.boxes[box] = QString::number(setup.draws[kDraws - 1 - box / 5].Zahlen[box % 5]);
    }
    const QStringList& messages = kk::defaultMessageTable();

    const auto add = [&](const char* name, auto statistic) {
        benchmark::RegisterBenchmark(name, run<decltype(statistic)>, std::cref(setup), statistic)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
    };
    add("Frequency/fast", [&](const Setup& s) { return kk::numberFrequency(s.draws, s.period, messages); });
    add("Frequency/reference",
        [&](const Setup& s) { return kk::test::referenceNumberFrequency(s.draws, s.period, messages); });
    add("Sums/fast", [&](const Setup& s) { return kk::sumDistribution(s.draws, s.period, messages); });
    add("Sums/reference",
        [&](const Setup& s) { return kk::test::referenceSumDistribution(s.draws, s.period, messages); });
    add("Pairs/fast", [&](const Setup& s) { return kk::groupStatistic(s.draws, s.period, 2, messages); });
    add("Pairs/reference",
        [&](const Setup& s) { return kk::test::referenceGroupStatistic(s.draws, s.period, 2, messages); });
    add("Triples/fast", [&](const Setup& s) { return kk::groupStatistic(s.draws, s.period, 3, messages); });
    add("Triples/reference",
        [&](const Setup& s) { return kk::test::referenceGroupStatistic(s.draws, s.period, 3, messages); });
    add("Quadruples/fast",
        [&](const Setup& s) { return kk::groupStatistic(s.draws, s.period, 4, messages); });
    add("Quadruples/reference",
        [&](const Setup& s) { return kk::test::referenceGroupStatistic(s.draws, s.period, 4, messages); });
    add("Overdue/fast", [&](const Setup& s) { return kk::overdueNumbers(s.draws, s.period, messages); });
    add("Overdue/reference",
        [&](const Setup& s) { return kk::test::referenceOverdueNumbers(s.draws, s.period, messages); });
    add("Bonus/fast", [&](const Setup& s) { return kk::bonusFrequency(s.draws, s.period, messages); });
    add("Bonus/reference",
        [&](const Setup& s) { return kk::test::referenceBonusFrequency(s.draws, s.period, messages); });
    add("BonusOverdue/fast", [&](const Setup& s) { return kk::overdueBonus(s.draws, s.period, messages); });
    add("BonusOverdue/reference",
        [&](const Setup& s) { return kk::test::referenceOverdueBonus(s.draws, s.period, messages); });
    add("Tips/fast", [&](const Setup& s) { return kk::tipDistribution(s.boxes, messages); });
    add("Tips/reference",
        [&](const Setup& s) { return kk::test::referenceTipDistribution(s.boxes, messages); });

    // What chance alone would give, over the bars of the whole history.
    const kk::BarSeries frequency = kk::numberFrequency(setup.draws, setup.period, messages);
    const kk::BarSeries sums = kk::sumDistribution(setup.draws, setup.period, messages);
    const kk::BarSeries bonus = kk::bonusFrequency(setup.draws, setup.period, messages);
    add("FrequencyChance", [&](const Setup&) { return kk::frequencyChance(frequency, frequency.drawCount); });
    add("SumChance", [&](const Setup&) { return kk::sumChance(sums, sums.drawCount); });
    add("BonusChance", [&](const Setup&) { return kk::bonusChance(bonus, bonus.drawCount); });

    kk::bench::RatioReporter reporter{"fast", {"reference"}};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
