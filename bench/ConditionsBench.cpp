// The row conditions of the tip calculation over a 3,000-draw history (the whole history as the
// statistics period), every condition switched on, beside the plain rule that compares each
// candidate with every draw of the period (tests/support/ReferenceConditions.h). Items are
// candidate tests. "All" tests random candidates, most of which fail one of the cheap conditions
// first; "Reaching" tests only candidates that pass every condition before the two database
// conditions, so each test runs both. "BonusBall" is the bonus-ball choice of one candidate. At
// the end, one line per pair gives the reference's time divided by the program's.

#include "generate/BonusBall.h"
#include "generate/Random.h"
#include "generate/RowConditions.h"

#include "BenchSupport.h"
#include "ReferenceConditions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kDraws = 3000;
constexpr std::size_t kCandidates = 4096;

struct Setup {
    std::vector<kk::TZiehung> draws;
    kk::StatsPeriod period;
    kk::RecentDraws recent;
    kk::CalcOptions options;
    std::vector<kk::Candidate> all;
    std::vector<kk::Candidate> reaching;
};

// Every condition on, with limits that let a fair share of candidates through.
kk::CalcOptions allConditions() {
    kk::CalcOptions o;
    o.CheckBox8 = true;
    o.CheckBox18 = true;
    o.UpDown1 = 50;
    o.UpDown2 = 250;
    o.CheckBox4 = o.CheckBox5 = o.CheckBox23 = true;
    o.UpDown4 = o.UpDown5 = o.UpDown11 = 2;
    o.CheckBox25 = o.CheckBox26 = o.CheckBox22 = true;
    o.UpDown15 = o.UpDown16 = o.UpDown10 = 1;
    o.CheckBox9 = true;
    o.UpDown6 = 4;
    o.CheckBox28 = true;
    o.UpDown17 = 3;
    o.UpDown18 = 60;
    o.CheckBox31 = true;
    return o;
}

kk::Candidate randomCandidate(kk::RandomGenerator& random) {
    kk::Candidate c;
    for (std::size_t i = 0; i < 5; ++i) {
        int number = 0;
        do {
            number = random.next(69) + 1;
        } while (std::find(c.main.begin(), c.main.begin() + static_cast<std::ptrdiff_t>(i), number) !=
                 c.main.begin() + static_cast<std::ptrdiff_t>(i));
        c.main[i] = number;
    }
    std::sort(c.main.begin(), c.main.end());
    c.bonus = random.next(26) + 1;
    return c;
}

template <typename Test>
void run(benchmark::State& state, const std::vector<kk::Candidate>& candidates, Test test) {
    std::size_t next = 0;
    for (auto _ : state) {
        auto result = test(candidates[next]);
        benchmark::DoNotOptimize(result);
        next = (next + 1) % candidates.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    Setup setup;
    setup.draws = kk::bench::benchHistory(kDraws);
    setup.period = {setup.draws.front().Datum - 1, setup.draws.back().Datum};
    setup.recent = {kk::drawNumbers(setup.draws[kDraws - 1]), kk::drawNumbers(setup.draws[kDraws - 2]),
                    kk::drawNumbers(setup.draws[kDraws - 3])};
    setup.options = allConditions();

    // The candidates, and those that reach the database conditions.
    kk::RandomGenerator random(4711);
    kk::CalcOptions cheapOnly = setup.options;
    cheapOnly.CheckBox9 = cheapOnly.CheckBox28 = cheapOnly.CheckBox22 = false;
    kk::ConditionContext cheap(setup.draws, setup.period, setup.recent, cheapOnly);
    while (setup.all.size() < kCandidates || setup.reaching.size() < kCandidates) {
        const kk::Candidate c = randomCandidate(random);
        if (setup.all.size() < kCandidates) {
            setup.all.push_back(c);
        }
        if (setup.reaching.size() < kCandidates && !cheap.firstFailed(c, cheapOnly)) {
            setup.reaching.push_back(c);
        }
    }

    kk::ConditionContext context(setup.draws, setup.period, setup.recent, setup.options);
    const kk::BonusBallStatistics bonusStatistics = kk::bonusBallStatistics(setup.draws, setup.period);
    const Setup& s = setup;

    const auto add = [&](const char* name, const std::vector<kk::Candidate>& candidates, auto test) {
        benchmark::RegisterBenchmark(name, run<decltype(test)>, std::cref(candidates), test)
            ->Unit(benchmark::kNanosecond)
            ->MinTime(0.3);
    };
    add("All/fast", s.all, [&](const kk::Candidate& c) { return context.firstFailed(c, s.options); });
    add("All/reference", s.all, [&](const kk::Candidate& c) {
        return kk::test::referenceFirstFailed(s.draws, s.period, s.recent, c, s.options);
    });
    add("Reaching/fast", s.reaching,
        [&](const kk::Candidate& c) { return context.firstFailed(c, s.options); });
    add("Reaching/reference", s.reaching, [&](const kk::Candidate& c) {
        return kk::test::referenceFirstFailed(s.draws, s.period, s.recent, c, s.options);
    });

    kk::RandomGenerator ballRandom(1);
    add("BonusBall/fast", s.all,
        [&](const kk::Candidate&) { return kk::chooseBonusBall(bonusStatistics, s.options, ballRandom); });
    add("BonusBall/reference", s.all, [&](const kk::Candidate&) {
        return kk::test::referenceBonusBall(s.draws, s.period, s.options, ballRandom);
    });
    add("ContextBuild", s.all, [&](const kk::Candidate&) {
        return kk::ConditionContext(s.draws, s.period, s.recent, s.options).period().end;
    });

    kk::bench::RatioReporter reporter{"fast", {"reference"}};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
