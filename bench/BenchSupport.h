#pragma once

// What the benchmark programs share: the history they measure on, and the reporter that prints
// how many times faster the program's way is than the plain reference.

#include "draws/SyntheticHistory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kk::bench {

/// "base/leaf", the run name of one variant of a benchmark.
inline std::string variantName(std::string_view base, std::string_view leaf) {
    // Appended into reserved room rather than with operator+ on a literal: g++ 12 at -O2 and
    // above inlines that operator+ into a memcpy it wrongly believes may overlap (-Wrestrict).
    std::string name;
    name.reserve(base.size() + 1 + leaf.size());
    name.append(base);
    name.push_back('/');
    name.append(leaf);
    return name;
}

/// The first `count` draws of one made-up history: the benchmarks all measure on the same draws.
inline std::vector<TZiehung> benchHistory(std::size_t count) {
    std::vector<TZiehung> draws = syntheticHistory(20240607, QDate(2040, 1, 1));
    if (draws.size() < count) {
        std::fprintf(stderr, "cannot prepare the benchmark history\n");
        std::exit(1);
    }
    draws.resize(count);
    return draws;
}

/// The console output, then for each "Name/<fast>" and each "Name/<reference>" the factor by which
/// the fast one is faster. Speed is the counter `rateCounter` when given (a rate, e.g. runs per
/// second), else one over the real time. With repetitions, the mean wins over the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string fast, std::vector<std::string> references, std::string rateCounter = {})
        : m_fast(variantName({}, fast)), m_references(std::move(references)),
          m_rateCounter(std::move(rateCounter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "mean") {
                continue;
            }
            if (m_rateCounter.empty()) {
                const double time = r.GetAdjustedRealTime();
                if (time > 0) {
                    m_speeds[r.run_name.function_name] = 1.0 / time;
                }
            } else if (const auto counter = r.counters.find(m_rateCounter); counter != r.counters.end()) {
                m_speeds[r.run_name.function_name] = counter->second.value;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nhow many times faster than the reference:\n");
        for (const auto& [name, speed] : m_speeds) {
            if (name.size() <= m_fast.size() ||
                name.compare(name.size() - m_fast.size(), m_fast.size(), m_fast) != 0) {
                continue;
            }
            const std::string base = name.substr(0, name.size() - m_fast.size());
            for (const std::string& reference : m_references) {
                const auto found = m_speeds.find(variantName(base, reference));
                if (found != m_speeds.end() && found->second > 0) {
                    std::printf("  %-22s vs %-16s %10.1f x\n", base.c_str(), reference.c_str(),
                                speed / found->second);
                }
            }
        }
    }

private:
    std::string m_fast;
    std::vector<std::string> m_references;
    std::string m_rateCounter;
    std::map<std::string, double> m_speeds;
};

} // namespace kk::bench
