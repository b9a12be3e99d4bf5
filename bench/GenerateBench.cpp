// The whole tip calculation over a 3,000-draw history (the whole history as the statistics
// period, the last draw as the evaluation date), beside the plain reference that rescans the
// draws for every candidate (tests/support/ReferenceCalculation.h): "/reference" rescans them in
// memory, "/reference-file" reads them from the database file again for every candidate. The
// counter "runs" is candidates per second.
//
// "Default" uses the design defaults (five rows). "Strict" asks for twelve rows with the row sum
// held to 170..180 and exactly one number in common with every earlier row; six to ten rows fit,
// and the run limit (20,000 runs) ends every calculation. "/engine" runs on one TipCalculation
// prepared outside the timed loop (the steady state); "Default/engine+preparation" prepares it
// in every iteration. At the end, one line per pair gives the engine's rate divided by each
// reference's.

#include "draws/DrawFile.h"
#include "generate/Random.h"
#include "generate/TipCalculation.h"

#include "BenchSupport.h"
#include "ReferenceCalculation.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr std::size_t kDraws = 3000;

struct Setup {
    std::vector<kk::TZiehung> draws;
    QString databasePath;
    double statisticsStart = 0;
    double evaluationDate = 0;
    kk::CalculationDraws input;
};

// No locked rows, nothing shown, never stopped.
class QuietObserver : public kk::CalculationObserver {
public:
    std::optional<kk::RowValues> lockedRow(int) override { return std::nullopt; }
    void rowFinished(int, const kk::RowValues&, std::optional<int>) override {}
};

kk::CalcOptions strictOptions() {
    kk::CalcOptions o;
    o.UpDown8 = 12;
    o.UpDown1 = 170;
    o.UpDown2 = 180;
    o.UpDown9 = 1;
    o.UpDown3 = 1;
    o.CheckBox3 = true;
    o.CheckBox24 = true;
    o.CheckBox27 = true;
    o.UpDown7 = 20;
    return o;
}

void reportRuns(benchmark::State& state, std::int64_t runs) {
    state.counters["runs"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}

void engine(benchmark::State& state, const Setup* setup, kk::CalcOptions options) {
    kk::TipCalculation calculation(setup->input, {});
    QuietObserver observer;
    std::uint32_t seed = 1;
    std::int64_t runs = 0;
    for (auto _ : state) {
        kk::RandomGenerator random(seed++);
        const kk::CalculationResult result = calculation.run(options, random, observer);
        runs += result.runs;
        benchmark::DoNotOptimize(result.rows);
    }
    reportRuns(state, runs);
}

void engineWithPreparation(benchmark::State& state, const Setup* setup, kk::CalcOptions options) {
    QuietObserver observer;
    std::uint32_t seed = 1;
    std::int64_t runs = 0;
    for (auto _ : state) {
        kk::TipCalculation calculation(setup->input, {});
        kk::RandomGenerator random(seed++);
        const kk::CalculationResult result = calculation.run(options, random, observer);
        runs += result.runs;
        benchmark::DoNotOptimize(result.rows);
    }
    reportRuns(state, runs);
}

void reference(benchmark::State& state, const Setup* setup, kk::CalcOptions options, bool fromFile) {
    const std::array<std::optional<kk::RowValues>, 12> unlocked{};
    std::uint32_t seed = 1;
    std::int64_t runs = 0;
    for (auto _ : state) {
        kk::RandomGenerator random(seed++);
        const kk::test::ReferenceOutcome outcome = kk::test::referenceCalculation(
            setup->draws, setup->statisticsStart, setup->evaluationDate, options, unlocked, 0, random,
            fromFile ? setup->databasePath : QString());
        runs += outcome.runs;
        benchmark::DoNotOptimize(outcome.rows);
    }
    reportRuns(state, runs);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    Setup setup;
    setup.draws = kk::bench::benchHistory(kDraws);
    setup.statisticsStart = setup.draws.front().Datum - 1;
    setup.evaluationDate = setup.draws.back().Datum;
    const kk::EvaluationDraws at = kk::evaluationDraws(setup.draws, setup.evaluationDate);
    setup.input = {setup.draws, {setup.statisticsStart, at.date}, at.recent};
    const QTemporaryDir folder;
    setup.databasePath = folder.filePath(QStringLiteral("Kronkugel.dat"));
    kk::writeAllDraws(setup.databasePath, setup.draws);

    const kk::CalcOptions defaults;
    const kk::CalcOptions strict = strictOptions();
    benchmark::RegisterBenchmark("Default/engine", engine, &setup, defaults)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Default/engine+preparation", engineWithPreparation, &setup, defaults)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Default/reference", reference, &setup, defaults, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("Default/reference-file", reference, &setup, defaults, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("Strict/engine", engine, &setup, strict)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Strict/reference", reference, &setup, strict, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("Strict/reference-file", reference, &setup, strict, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);

    kk::bench::RatioReporter reporter{"engine", {"reference", "reference-file"}, "runs"};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
