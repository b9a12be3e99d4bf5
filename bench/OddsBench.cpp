// The exact chances of a sheet over all 292,201,338 draws: twelve rows of sixty different
// numbers, twelve random rows that share numbers as a filled sheet does, twelve rows built to
// share numbers in as many different ways as twelve rows can, and one row. Beside each,
// the plain count: every one of the 11,238,513 main sets in nested loops, each row's hits as a
// popcount. At the end, one line per sheet gives the plain count's time divided by the program's.

#include "odds/SheetOdds.h"

#include "BenchSupport.h"
#include "ReferenceOdds.h"
#include "base/FairUniform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

namespace {

std::vector<kk::PlayedRow> disjointRows() {
    std::vector<kk::PlayedRow> rows;
    for (int r = 0; r < 12; ++r) {
        kk::PlayedRow row;
        for (int i = 0; i < 5; ++i) {
            row.main[static_cast<std::size_t>(i)] = 5 * r + i + 1;
        }
        row.bonus = r + 1;
        rows.push_back(row);
    }
    return rows;
}

// Twelve rows the walk tells the most apart in: row r holds number r + 1 alone and shares one
// number each with rows r +- 1 and r +- 2, so 36 numbers fall into 36 different sets of rows.
std::vector<kk::PlayedRow> mostGroupsRows() {
    std::vector<kk::PlayedRow> rows(12);
    std::vector<std::size_t> filled(12, 0);
    int next = 13;
    for (int r = 0; r < 12; ++r) {
        rows[static_cast<std::size_t>(r)].main[filled[static_cast<std::size_t>(r)]++] = r + 1;
        rows[static_cast<std::size_t>(r)].bonus = r % 4 + 1;
    }
    for (int step = 1; step <= 2; ++step) {
        for (int r = 0; r < 12; ++r) {
            for (int other : {r, (r + step) % 12}) {
                rows[static_cast<std::size_t>(other)].main[filled[static_cast<std::size_t>(other)]++] = next;
            }
            ++next;
        }
    }
    return rows;
}

std::vector<kk::PlayedRow> randomRows(int count) {
    std::mt19937 engine(4711);
    std::vector<kk::PlayedRow> rows;
    for (int r = 0; r < count; ++r) {
        kk::PlayedRow row;
        for (std::size_t i = 0; i < row.main.size(); ++i) {
            do {
                row.main[i] = kk::fairUniform(engine, 1, kk::kMainMax);
            } while (std::find(row.main.begin(), row.main.begin() + static_cast<std::ptrdiff_t>(i),
                               row.main[i]) != row.main.begin() + static_cast<std::ptrdiff_t>(i));
        }
        row.bonus = kk::fairUniform(engine, 1, kk::kBonusMax);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::vector<kk::PlayedRow> disjoint = disjointRows();
    const std::vector<kk::PlayedRow> typical = randomRows(12);
    const std::vector<kk::PlayedRow> most = mostGroupsRows();
    const std::vector<kk::PlayedRow> one = randomRows(1);

    const auto add = [](const std::string& name, auto work) {
        return benchmark::RegisterBenchmark(name.c_str(),
                                            [work](benchmark::State& state) {
                                                for (auto _ : state) {
                                                    auto result = work();
                                                    benchmark::DoNotOptimize(result);
                                                }
                                            })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    const std::pair<const char*, const std::vector<kk::PlayedRow>*> sheets[] = {
        {"TwelveDisjointRows", &disjoint},
        {"TwelveTypicalRows", &typical},
        {"TwelveRowsMostGroups", &most},
        {"OneRow", &one}};
    // Both ways must count the same before their times mean anything.
    for (const auto& [name, rows] : sheets) {
        const std::optional<kk::SheetOdds> fast = kk::sheetOdds(*rows);
        const kk::SheetOdds plain = kk::test::referenceSheetOdds(*rows);
        bool same = fast && fast->anyThreePlusDraws == plain.anyThreePlusDraws;
        for (std::size_t i = 0; same && i < plain.classes.size(); ++i) {
            same = fast->classes[i].bestDraws == plain.classes[i].bestDraws &&
                   fast->classes[i].rowDraws == plain.classes[i].rowDraws;
        }
        if (!same) {
            std::fprintf(stderr, "%s: the program's count differs from the plain count\n", name);
            return 1;
        }
    }
    for (const auto& [name, rows] : sheets) {
        add(kk::bench::variantName(name, "fast"), [rows] { return kk::sheetOdds(*rows); });
        add(kk::bench::variantName(name, "plain"), [rows] {
            return kk::test::referenceSheetOdds(*rows);
        })->Iterations(3);
    }

    kk::bench::RatioReporter reporter{"fast", {"plain"}};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
