/*
 * Recomputes each chart statistic from scratch: number and bonus-ball frequencies, the sum
 * distribution, consecutive-group counts, overdue counters for numbers and bonus balls, the tip's
 * own distribution and a binomial 95 % band. Each draw-based function walks the draws once, keeps
 * the records whose date falls in the period and fills a plain counter array. The helpers in
 * `reference` then turn that array into a BarSeries. The two frequency functions include a draw
 * dated exactly at period.start, while the others exclude it, and titles are built from the
 * message list by index.
 */
#pragma once

#include "base/BoxValue.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace kk::test {

/// The chart statistics written out plainly, record by record, with the counters exactly as the
/// rules describe them: 70 counters for numbers and group starts, 346 for sums, overdue counters
/// raised for every number at each counted draw and set back to 1 for the drawn ones, each group
/// tested by looking its numbers up among the draw's. Slow on purpose; tests compare the
/// program's statistics with these on random histories and the benchmark shows both.
namespace reference {

inline bool mainNumber(int n) {
    return n >= 1 && n <= 69;
}

// Round half to even, decided by hand rather than by the rounding mode.
inline long long halfEven(double value) {
    // For example, 2.5 rounds to 2, 3.5 to 4 and 2.6 to 3; because floor is used, -2.5 gives -2.
    const double down = std::floor(value);
    const double fraction = value - down;
    long long result = static_cast<long long>(down);
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0)) {
        ++result;
    }
    return result;
}

inline Bar bar(int x, int y, BarColour colour) {
    Bar b;
    b.x = x;
    b.y = y;
    b.colour = colour;
    return b;
}

inline BarColour primeColour(int n) {
    static const int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67};
    return std::find(std::begin(primes), std::end(primes), n) != std::end(primes) ? BarColour::Red
                                                                                  : BarColour::Green;
}

// Bars 1..last of `counters` with the left axis from the smallest to the largest (both starting
// from the first bar).
inline void barsWithFixedAxis(BarSeries& series, const std::vector<int>& counters, int last, bool primesRed) {
    // Index 0 of counters is never shown; the caller must pass last ≥ 1 and at least last + 1
    // counters.
    int smallest = counters[1];
    int largest = counters[1];
    for (int x = 1; x <= last; ++x) {
        if (counters[x] < smallest) {
            smallest = counters[x];
        }
        if (counters[x] > largest) {
            largest = counters[x];
        }
        series.bars.push_back(bar(x, counters[x], primesRed ? primeColour(x) : BarColour::Series));
    }
    // The left axis is pinned to the data's own range instead of automatic scaling.
    series.left.automatic = false;
    series.left.min = smallest;
    series.left.max = largest;
}

} // namespace reference

inline BarSeries referenceNumberFrequency(std::span<const TZiehung> draws, StatsPeriod period,
                                          const QStringList& messages) {
    using namespace reference;
    std::vector<int> zahlen(70, 0);
    int anzahl = 0;
    long long summe = 0;
    for (const TZiehung& record : draws) {
        if (period.start <= record.Datum && record.Datum <= period.end) {
            for (int i = 0; i < 5; ++i) {
                const int n = record.Zahlen[i];
                if (mainNumber(n)) {
                    zahlen[n] += 1;
                }
                // The sum takes every value, in range or not, while only numbers 1..69 reach a
                // counter.
                summe += n;
            }
            anzahl += 1;
        }
    }
    BarSeries series;
    series.drawCount = anzahl;
    barsWithFixedAxis(series, zahlen, 69, true);
    // The title with its rounded average is set only when a draw was counted, which also keeps the
    // division away from zero.
    if (anzahl != 0) {
        series.title =
            QStringLiteral("%1     %2: %3    %4: %5")
                .arg(messages.value(46), messages.value(32), QString::number(anzahl), messages.value(43),
                     QString::number(halfEven(static_cast<double>(summe) / anzahl)));
    }
    return series;
}

inline BarSeries referenceSumDistribution(std::span<const TZiehung> draws, StatsPeriod period,
                                          const QStringList& messages) {
    using namespace reference;
    // Five numbers of at most 69 sum to at most 345, so 346 counters hold every valid sum.
    std::vector<int> summen(346, 0);
    int kleinste = 500;
    int groesste = 0;
    int anzahl = 0;
    long long gesamt = 0;
    for (const TZiehung& record : draws) {
        if (period.start < record.Datum && record.Datum <= period.end) {
            int summe = 0;
            bool valid = true;
            for (int i = 0; i < 5; ++i) {
                summe += record.Zahlen[i];
                valid = valid && mainNumber(record.Zahlen[i]);
            }
            // A draw with any number outside 1..69 adds to neither a counter nor the range, but
            // still counts toward anzahl and the average.
            if (valid) {
                summen[summe] += 1;
                kleinste = std::min(kleinste, summe);
                groesste = std::max(groesste, summe);
            }
            anzahl += 1;
            gesamt += summe;
        }
    }
    BarSeries series;
    series.drawCount = anzahl;
    // Bars cover only kleinste..groesste; with no valid draw, kleinste stays at 500, above
    // groesste, and no bar is made.
    for (int s = kleinste; s <= groesste; ++s) {
        series.bars.push_back(bar(s, summen[s], BarColour::Series));
    }
    if (anzahl != 0) {
        series.title =
            QStringLiteral("%1     %2%3    %4: %5")
                .arg(messages.value(56), messages.value(53), QString::number(anzahl), messages.value(43),
                     QString::number(halfEven(static_cast<double>(gesamt) / anzahl)));
    }
    return series;
}

inline GroupStatistic referenceGroupStatistic(std::span<const TZiehung> draws, StatsPeriod period, int size,
                                              const QStringList& messages) {
    using namespace reference;
    // Pairs start at 1..68, and triples and quadruples at 1..67; for size 4 the bars still run to
    // 69, which leaves bars 68 and 69 at zero.
    const int lastStart = size == 2 ? 68 : 67; // the group starts tested
    const int barCount = size == 4 ? 69 : lastStart;
    std::vector<int> gruppen(70, 0);
    int anzahl = 0;
    int gefunden = 0;
    GroupStatistic result;
    for (const TZiehung& record : draws) {
        if (!(period.start < record.Datum && record.Datum <= period.end)) {
            continue;
        }
        anzahl += 1;
        // This keeps the last counted record in the order of `draws`.
        result.lastCounted = record;
        for (int start = 1; start <= lastStart; ++start) {
            bool contained = true;
            for (int member = start; member < start + size; ++member) {
                bool drawn = false;
                for (int i = 0; i < 5; ++i) {
                    drawn = drawn || (mainNumber(record.Zahlen[i]) && record.Zahlen[i] == member);
                }
                contained = contained && drawn;
            }
            // gefunden counts every group found in every draw, so a draw holding 4, 5 and 6 adds
            // two pairs.
            if (contained) {
                gruppen[start] += 1;
                gefunden += 1;
            }
        }
    }
    BarSeries& series = result.series;
    series.drawCount = anzahl;
    // Quadruple bars keep the series' default axis, while pairs and triples get the fixed range.
    if (size == 4) {
        for (int x = 1; x <= barCount; ++x) {
            series.bars.push_back(bar(x, gruppen[x], BarColour::Series));
        }
    } else {
        barsWithFixedAxis(series, gruppen, barCount, false);
        for (Bar& b : series.bars) {
            b.colour = BarColour::Series;
        }
    }
    // The message index follows the group size, and any size other than 2 or 3 takes 57.
    const int line = size == 2 ? 54 : size == 3 ? 55 : 57;
    series.title = QStringLiteral("%1: %2   %3:%4")
                       .arg(messages.value(53), QString::number(anzahl), messages.value(line),
                            QString::number(gefunden));
    return result;
}

inline BarSeries referenceOverdueNumbers(std::span<const TZiehung> draws, StatsPeriod period,
                                         const QStringList& messages) {
    using namespace reference;
    // Counters start at 1, and each counted draw raises all of them before resetting the drawn
    // ones. A number from the last counted draw therefore shows 1, and one not drawn in n counted
    // draws shows n + 1.
    std::vector<int> offen(70, 1);
    int anzahl = 0;
    for (const TZiehung& record : draws) {
        if (period.start < record.Datum && record.Datum <= period.end) {
            anzahl += 1;
            for (int& counter : offen) {
                counter += 1;
            }
            for (int i = 0; i < 5; ++i) {
                if (mainNumber(record.Zahlen[i])) {
                    offen[record.Zahlen[i]] = 1;
                }
            }
        }
    }
    BarSeries series;
    series.drawCount = anzahl;
    barsWithFixedAxis(series, offen, 69, true);
    series.title = messages.value(26);
    return series;
}

inline BarSeries referenceBonusFrequency(std::span<const TZiehung> draws, StatsPeriod period,
                                         const QStringList& messages) {
    using namespace reference;
    // Only indices 1..26 are used; a ball outside that range counts as a draw but not as a ball.
    std::vector<int> kugeln(70, 0);
    int anzahl = 0;
    for (const TZiehung& record : draws) {
        if (period.start <= record.Datum && record.Datum <= period.end) {
            anzahl += 1;
            const int ball = record.Zahlen[6];
            if (ball >= 1 && ball <= 26) {
                kugeln[ball] += 1;
            }
        }
    }
    BarSeries series;
    series.drawCount = anzahl;
    // The 26 bars replace these seeds, so the axis spans the real smallest and largest count.
    int kleinste = 1000000;
    int groesste = 0;
    for (int b = 1; b <= 26; ++b) {
        kleinste = std::min(kleinste, kugeln[b]);
        groesste = std::max(groesste, kugeln[b]);
        series.bars.push_back(bar(b, kugeln[b], BarColour::Series));
    }
    series.left.automatic = false;
    series.left.min = kleinste;
    series.left.max = groesste;
    series.title = messages.value(47);
    return series;
}

inline BarSeries referenceOverdueBonus(std::span<const TZiehung> draws, StatsPeriod period,
                                       const QStringList& messages) {
    using namespace reference;
    // Unlike the main numbers, bonus counters start at 0: a ball from the last counted draw shows
    // 1, and one absent from all n counted draws shows n.
    std::vector<int> offen(27, 0);
    int anzahl = 0;
    for (const TZiehung& record : draws) {
        if (period.start < record.Datum && record.Datum <= period.end) {
            anzahl += 1;
            for (int b = 1; b <= 26; ++b) {
                offen[b] += 1;
            }
            const int ball = record.Zahlen[6];
            if (ball <= 26 && ball >= 1) {
                offen[ball] = 1;
            }
        }
    }
    BarSeries series;
    series.drawCount = anzahl;
    int kleinste = 1000000;
    int groesste = 0;
    for (int b = 1; b <= 26; ++b) {
        kleinste = std::min(kleinste, offen[b]);
        groesste = std::max(groesste, offen[b]);
        series.bars.push_back(bar(b, offen[b], BarColour::Series));
    }
    series.left.automatic = false;
    series.left.min = kleinste;
    series.left.max = groesste;
    series.title = messages.value(10);
    return series;
}

inline BarSeries referenceTipDistribution(const MainBoxTexts& boxes, const QStringList& messages) {
    using namespace reference;
    std::vector<int> zahlen(70, 0);
    // The first text that is no number ends the count. A 0 lands in counters[0], which no bar
    // shows, and values outside 0..69 are dropped.
    for (const QString& text : boxes) {
        const std::optional<int> n = strToInt(text);
        if (!n) {
            break;
        }
        if (*n >= 0 && *n <= 69) {
            zahlen[*n] += 1;
        }
    }
    BarSeries series;
    // drawCount stays at its default, since no draws are involved.
    barsWithFixedAxis(series, zahlen, 69, true);
    series.title = messages.value(25);
    return series;
}

/// The central 95 % band of a binomial distribution from every probability, each term from the
/// log-gamma function, the distribution function summed from 0 upwards.
inline BinomialBand referenceBinomialBand(int trials, double p) {
    // No trials or a zero probability give the default band; a probability of 1 puts the whole
    // band at trials with nothing outside.
    if (trials == 0 || p <= 0) {
        return {};
    }
    if (p >= 1) {
        return {trials, trials, 0};
    }
    std::vector<double> cdf(static_cast<std::size_t>(trials) + 1);
    double running = 0;
    for (int k = 0; k <= trials; ++k) {
        // Each term is C(trials, k)·p^k·(1 − p)^(trials − k), evaluated in logs so large trials do
        // not overflow.
        running += std::exp(std::lgamma(trials + 1.0) - std::lgamma(k + 1.0) - std::lgamma(trials - k + 1.0) +
                            k * std::log(p) + (trials - k) * std::log(1 - p));
        cdf[static_cast<std::size_t>(k)] = running;
    }
    BinomialBand band;
    // low and high are the first k whose running sum reaches 0.025 and 0.975. With trials 2 and p
    // 0.5 the sums are 0.25, 0.75 and 1, which gives low 0 and high 2.
    band.low = static_cast<int>(std::find_if(cdf.begin(), cdf.end(), [](double c) { return c >= 0.025; }) -
                                cdf.begin());
    band.high = static_cast<int>(std::find_if(cdf.begin(), cdf.end(), [](double c) { return c >= 0.975; }) -
                                 cdf.begin());
    // This adds the mass below low to the mass above high; in that example both are 0.
    band.outsideProbability = (band.low > 0 ? cdf[static_cast<std::size_t>(band.low - 1)] : 0) +
                              (1 - cdf[static_cast<std::size_t>(band.high)]);
    return band;
}

} // namespace kk::test
