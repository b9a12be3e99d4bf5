#pragma once

#include "ReferenceConditions.h"

#include "draws/DrawFile.h"
#include "generate/CalcOptions.h"
#include "generate/NumberPool.h"
#include "generate/Random.h"
#include "generate/TipCalculation.h"
#include "stats/Statistics.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kk::test {

/// The whole tip calculation written out plainly, step by step as the rules read: the three
/// draws at the evaluation date, the number pool from the statistics, and the rows, each drawn
/// candidate by candidate. Every candidate chooses its bonus ball with both bonus-ball statistics
/// taken anew and runs the database conditions over every draw of their period
/// (ReferenceConditions.h), so this is slow; tests compare the program's engine with it. Given
/// the database's path it also reads the draws from the file again for every candidate, as a
/// program without any preparation would.

/// Round(num / den) for den > 0, halves to the even neighbour, on the exact rational.
inline long long referenceRound(long long num, long long den) {
    long long q = num / den;
    long long r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && q % 2 != 0)) {
        ++q;
    }
    return q;
}

/// The last, second-last and third-last draw and the end of the statistics period.
struct ReferenceEvaluation {
    RecentDraws recent;
    double date = 0;
};

inline ReferenceEvaluation referenceEvaluationDraws(std::span<const TZiehung> draws, double evaluationDate) {
    ReferenceEvaluation evaluation;
    if (draws.empty()) {
        evaluation.date = evaluationDate;
        return evaluation;
    }
    // Go to date: the first draw on or after the date, else the last one; then twice back by one.
    std::size_t shown = draws.size() - 1;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (draws[i].Datum >= evaluationDate) {
            shown = i;
            break;
        }
    }
    const std::size_t before = shown > 0 ? shown - 1 : 0;
    const std::size_t twoBefore = before > 0 ? before - 1 : 0;
    evaluation.recent.last = drawNumbers(draws[shown]);
    evaluation.recent.secondLast = drawNumbers(draws[before]);
    evaluation.recent.thirdLast = drawNumbers(draws[twoBefore]);
    evaluation.date = draws[shown].Datum;
    return evaluation;
}

namespace reference {

inline std::vector<int> barValues(const BarSeries& series) {
    std::vector<int> values;
    for (const Bar& bar : series.bars) {
        values.push_back(bar.y);
    }
    return values;
}

inline int lowest(const std::vector<int>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

inline int highest(const std::vector<int>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

/// The pool under construction: entries in order, each with a mark once it has been removed.
struct PoolList {
    std::vector<int> entries;
    std::vector<bool> removed;

    void append(int number, int times = 1) {
        for (int i = 0; i < times; ++i) {
            entries.push_back(number);
            removed.push_back(false);
        }
    }
    void removeEvery(int number) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == number) {
                removed[i] = true;
            }
        }
    }
};

} // namespace reference

/// The number pool: preferred groups, preferred numbers, neighbours, the base, the exclusions
/// and the closing of the gaps, in this order. The review dialog is not part of it.
inline NumberPool referenceNumberPool(std::span<const TZiehung> draws, StatsPeriod period,
                                      const RecentDraws& recent, const CalcOptions& o) {
    using namespace reference;
    const QStringList messages;
    PoolList pool;

    // Pairs, triples, quadruples: frequent ones above the top 30 % line, rare ones below the
    // bottom 30 % line (never drawn ones excluded). Bar k is the group starting at k + 1.
    struct GroupOption {
        int size;
        bool CalcOptions::*frequent;
        bool CalcOptions::*rare;
    };
    static constexpr GroupOption kGroups[] = {
        {2, &CalcOptions::CheckBox1, &CalcOptions::CheckBox11},
        {3, &CalcOptions::CheckBox6, &CalcOptions::CheckBox12},
        {4, &CalcOptions::CheckBox7, &CalcOptions::CheckBox13},
    };
    for (const GroupOption& group : kGroups) {
        if (!(o.*group.frequent) && !(o.*group.rare)) {
            continue;
        }
        const std::vector<int> v = barValues(groupStatistic(draws, period, group.size, messages).series);
        const long long lo = lowest(v);
        const long long hi = highest(v);
        const auto appendGroup = [&](std::size_t k) {
            for (int i = 0; i < group.size; ++i) {
                pool.append(static_cast<int>(k) + 1 + i);
            }
        };
        if (o.*group.frequent) {
            const long long t = referenceRound(10 * hi - 3 * (hi - lo), 10);
            for (std::size_t k = 0; k < v.size(); ++k) {
                if (t < v[k] && v[k] <= hi) {
                    appendGroup(k);
                }
            }
        }
        if (o.*group.rare) {
            const long long t = referenceRound(10 * lo + 3 * (hi - lo), 10);
            for (std::size_t k = 0; k < v.size(); ++k) {
                if (0 < v[k] && v[k] <= t) {
                    appendGroup(k);
                }
            }
        }
    }

    // The top p % of the value range gets two entries, the top p/2 % a third.
    const auto preferHigh = [&](const std::vector<int>& v, long long p) {
        const long long lo = lowest(v);
        const long long hi = highest(v);
        const long long t1 = referenceRound(100 * hi - p * (hi - lo), 100);
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (t1 <= v[k] && v[k] <= hi) {
                pool.append(static_cast<int>(k) + 1, 2);
            }
        }
        const long long t2 = referenceRound(200 * hi - p * (hi - lo), 200);
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (t2 <= v[k] && v[k] <= hi) {
                pool.append(static_cast<int>(k) + 1);
            }
        }
    };
    // The bottom p % gets two entries, the bottom p/2 % a third.
    const auto preferLow = [&](const std::vector<int>& v, long long p) {
        const long long lo = lowest(v);
        const long long hi = highest(v);
        const long long t1 = referenceRound(100 * lo + p * (hi - lo), 100);
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (lo <= v[k] && v[k] <= t1) {
                pool.append(static_cast<int>(k) + 1, 2);
            }
        }
        const long long t2 = referenceRound(200 * lo + p * (hi - lo), 200);
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (lo <= v[k] && v[k] <= t2) {
                pool.append(static_cast<int>(k) + 1);
            }
        }
    };
    if (o.CheckBox2 || o.CheckBox14) {
        const std::vector<int> frequency = barValues(numberFrequency(draws, period, messages));
        if (o.CheckBox2) {
            preferHigh(frequency, o.UpDown12);
        }
        if (o.CheckBox14) {
            preferLow(frequency, o.UpDown14);
        }
    }
    if (o.CheckBox10) {
        preferHigh(barValues(overdueNumbers(draws, period, messages)), o.UpDown13);
    }
    if (o.CheckBox19) {
        for (int i = 0; i < 5; ++i) {
            const int m = recent.last[static_cast<std::size_t>(i)];
            if (m > 1) {
                pool.append(m - 1, 4);
            }
            if (m < 69) {
                pool.append(m + 1, 4);
            }
        }
    }

    if (!o.CheckBox15) {
        for (int n = 1; n <= 69; ++n) {
            pool.append(n);
        }
        pool.append(1);
    }

    // Exclusions: the recent draws kept out of the pool where their condition has position 0.
    const auto excludeDraw = [&](bool on, int position, const std::array<int, 8>& draw) {
        if (on && position == 0) {
            for (int i = 0; i < 5; ++i) {
                pool.removeEvery(draw[static_cast<std::size_t>(i)]);
            }
        }
    };
    excludeDraw(o.CheckBox4, o.UpDown4, recent.last);
    excludeDraw(o.CheckBox5, o.UpDown5, recent.secondLast);
    excludeDraw(o.CheckBox23, o.UpDown11, recent.thirdLast);
    if (o.CheckBox29) {
        for (int n = 1; n < 13; ++n) {
            pool.removeEvery(n);
        }
    }
    if (o.CheckBox30) {
        for (int n = 1; n <= 31; ++n) {
            for (std::size_t i = 0; i < pool.entries.size(); ++i) {
                if (pool.entries[i] == n && !pool.removed[i]) {
                    pool.removed[i] = true;
                    break;
                }
            }
        }
    }

    // Close the gaps: a removed entry is overwritten by the last entry, which may be removed too.
    std::size_t size = pool.entries.size();
    for (std::size_t i = 0; i < size; ++i) {
        while (i < size && pool.removed[i]) {
            pool.entries[i] = pool.entries[size - 1];
            pool.removed[i] = pool.removed[size - 1];
            --size;
        }
    }
    NumberPool result;
    for (std::size_t i = 0; i < size; ++i) {
        result.push_back(static_cast<std::uint8_t>(pool.entries[i]));
    }
    return result;
}

/// What the calculation leaves behind.
struct ReferenceOutcome {
    std::array<RowValues, 12> rows{};
    /// The sum labels written; no value for locked rows (and for every row when none was computed).
    std::array<std::optional<int>, 12> sums{};
    int runs = 0;
    bool limitReached = false;
    bool stopped = false;
    bool poolTooSmall = false;
    bool bonusRecencyIgnored = false;
    NumberPool pool;
    CalcOptions finalOptions;
};

/// One calculation. `locked` holds the locked rows as the sheet shows them (seven values, 0 for
/// an empty box). `stopDuringRun` is the run in which the user stops the calculation (the stop is
/// seen at the start of that run, before it is counted), 0 for never. With `databasePath` every
/// candidate reads the draws from that file (which must hold `draws`) instead of taking `draws`.
inline ReferenceOutcome referenceCalculation(std::span<const TZiehung> draws, double statisticsStart,
                                             double evaluationDate, const CalcOptions& options,
                                             const std::array<std::optional<RowValues>, 12>& locked,
                                             int stopDuringRun, RandomGenerator& random,
                                             const QString& databasePath = {}) {
    ReferenceOutcome out;
    CalcOptions o = options;
    const int laufMax = o.UpDown7 * 1000;

    const ReferenceEvaluation evaluation = referenceEvaluationDraws(draws, evaluationDate);
    const StatsPeriod period{statisticsStart, evaluation.date};
    const RecentDraws& recent = evaluation.recent;

    out.pool = referenceNumberPool(draws, period, recent, o);
    std::array<bool, 70> present{};
    int distinct = 0;
    for (const std::uint8_t n : out.pool) {
        if (!present[n]) {
            present[n] = true;
            ++distinct;
        }
    }
    if (distinct < 5) {
        out.poolTooSmall = true;
        out.finalOptions = o;
        return out;
    }
    const int poolSize = static_cast<int>(out.pool.size());

    std::array<std::array<int, 5>, 12> rowTable{};
    int runs = 0;
    int rowsDone = 0;
    bool stopped = false;

    for (int k = 1; k <= 12; ++k) {
        const std::size_t row = static_cast<std::size_t>(k - 1);
        std::array<int, 5> z{};
        int bonus = 0;
        int extra = 0;
        if (locked[row]) {
            const RowValues& values = *locked[row];
            std::copy(values.begin(), values.begin() + 5, z.begin());
            out.rows[row] = values;
            rowsDone = k;
            rowTable[row] = z;
            continue;
        }

        if (k == 1 || (runs < laufMax && rowsDone < o.UpDown8)) {
            bool accepted = false;
            while (!accepted) {
                if (runs >= laufMax || stopped) {
                    break;
                }
                if (stopDuringRun > 0 && runs == stopDuringRun - 1) {
                    stopped = true;
                }
                ++runs;
                if (runs == laufMax / 2) {
                    o.CheckBox8 = false;
                }
                if (k >= 3) {
                    if (runs == laufMax - 20000) {
                        o.UpDown6 = 6;
                    }
                    if (runs == laufMax - 10000) {
                        o.UpDown5 = 2;
                        o.UpDown4 = 1;
                    }
                    if (runs == laufMax - 5000) {
                        o.UpDown5 = 3;
                        o.UpDown4 = 2;
                    }
                }

                for (int p = 0; p < 5; ++p) {
                    int number = 0;
                    bool repeated = true;
                    while (repeated) {
                        number = out.pool[static_cast<std::size_t>(random.next(poolSize))];
                        repeated = std::find(z.begin(), z.begin() + p, number) != z.begin() + p;
                    }
                    z[static_cast<std::size_t>(p)] = number;
                }
                std::vector<TZiehung> reread;
                std::span<const TZiehung> current = draws;
                if (!databasePath.isEmpty()) {
                    reread = readAllDraws(databasePath).draws;
                    current = reread;
                }
                if (!stopped && (k == 1 || rowsDone < o.UpDown8)) {
                    const BonusBallChoice choice = referenceBonusBall(current, period, o, random);
                    bonus = choice.ball;
                    extra = 0;
                    out.bonusRecencyIgnored = out.bonusRecencyIgnored || choice.recencyIgnored;
                }
                for (int i = 0; i < 5; ++i) {
                    for (int j = i; j < 5; ++j) {
                        if (z[static_cast<std::size_t>(j)] < z[static_cast<std::size_t>(i)]) {
                            std::swap(z[static_cast<std::size_t>(i)], z[static_cast<std::size_t>(j)]);
                        }
                    }
                }

                bool sheetFits = true;
                if (k >= 2) {
                    int cmin = 99;
                    int cmax = -1;
                    bool eachFits = true;
                    for (int j = 0; j < rowsDone; ++j) {
                        const std::array<int, 5>& other = rowTable[static_cast<std::size_t>(j)];
                        // A row without numbers (a locked empty row) is no row to compare with.
                        if (std::all_of(other.begin(), other.end(), [](int n) { return n == 0; })) {
                            continue;
                        }
                        // Numbers in common, each counted once however often the other row holds it.
                        int c = 0;
                        for (const int mine : z) {
                            c += std::find(other.begin(), other.end(), mine) != other.end() ? 1 : 0;
                        }
                        cmin = std::min(cmin, c);
                        cmax = std::max(cmax, c);
                        eachFits = eachFits && c <= o.UpDown3 && c >= o.UpDown9;
                    }
                    if (cmax >= 0) {
                        sheetFits = !(o.CheckBox27 && !eachFits) && !(o.CheckBox3 && cmin > o.UpDown3) &&
                                    !(o.CheckBox24 && cmax < o.UpDown9);
                    }
                }
                if (sheetFits) {
                    Candidate candidate;
                    candidate.main = z;
                    candidate.bonus = bonus;
                    candidate.extra = extra;
                    accepted = !referenceFirstFailed(current, period, recent, candidate, o).has_value();
                }
                if (!accepted) {
                    z = {};
                    bonus = 0;
                    extra = 0;
                }
            }
        }

        if (runs >= laufMax) {
            z = {};
            bonus = 0;
            extra = 0;
        }
        std::sort(z.begin(), z.end());
        out.sums[row] = z[0] + z[1] + z[2] + z[3] + z[4];
        out.rows[row] = {z[0], z[1], z[2], z[3], z[4], bonus, extra};
        rowsDone = k;
        rowTable[row] = z;
    }

    out.runs = runs;
    out.limitReached = runs >= laufMax;
    out.stopped = stopped;
    out.finalOptions = o;
    return out;
}

} // namespace kk::test
