#pragma once

#include "check/HitCheck.h"
#include "generate/BonusBall.h"
#include "generate/RowConditions.h"
#include "stats/Statistics.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <span>

namespace kk::test {

/// The row conditions and the bonus-ball choice written out plainly, as the rules read: every
/// database condition runs the tip comparison against every draw of its period, and every bonus
/// ball runs both bonus-ball statistics again. The program's own versions answer from an index
/// and from statistics taken once; tests compare the two, and the benchmark shows the difference.

/// The candidate as the database conditions pass it to the tip comparison: its seven values as
/// decimal texts, converted once per candidate.
inline TipNumbers referenceTip(const Candidate& c) {
    std::array<QString, kBoxesPerRow> texts;
    for (std::size_t i = 0; i < 5; ++i) {
        texts[i] = QString::number(c.main[i]);
    }
    texts[kBonusBox] = QString::number(c.bonus);
    texts[kExtraBox] = QString::number(c.extra);
    return tipNumbers(texts);
}

/// Hits of one draw: Gewinn, plus one for Zusatz and one for Super when the bonus ball counts.
inline int referenceHits(const TipNumbers& tip, const TZiehung& draw, bool bonusCounts) {
    const HitResult result = Zettelcheck(tip, drawNumbers(draw));
    int hits = result.Gewinn;
    if (bonusCounts) {
        hits += result.Zusatz ? 1 : 0;
        hits += result.Super ? 1 : 0;
    }
    return hits;
}

/// True when no draw with `lower` < date <= `upper` reaches `x` hits, reading every draw.
inline bool referenceNoXer(std::span<const TZiehung> draws, double lower, double upper, int x,
                           const Candidate& c, bool bonusCounts) {
    const TipNumbers tip = referenceTip(c);
    for (const TZiehung& draw : draws) {
        if (lower < draw.Datum && draw.Datum <= upper && referenceHits(tip, draw, bonusCounts) >= x) {
            return false;
        }
    }
    return true;
}

inline std::optional<RowCondition> referenceFirstFailed(std::span<const TZiehung> draws, StatsPeriod period,
                                                        const RecentDraws& recent, const Candidate& c,
                                                        const CalcOptions& o) {
    const auto& z = c.main;
    if (o.CheckBox8) {
        bool pair = false;
        for (int i = 0; i < 4; ++i) {
            pair = pair || z[i] + 1 == z[i + 1];
        }
        if (!pair) {
            return RowCondition::ForcedPair;
        }
    }
    if (o.CheckBox18) {
        for (int i = 0; i < 3; ++i) {
            if (z[i] + 1 == z[i + 1] && z[i + 1] + 1 == z[i + 2]) {
                return RowCondition::GroupBan;
            }
        }
    }
    const int s = z[0] + z[1] + z[2] + z[3] + z[4];
    if (s < o.UpDown1 || s > o.UpDown2) {
        return RowCondition::RowSum;
    }
    // Each tip number among the drawn five counts once; a repeat of an earlier number not at all.
    const auto common = [&](const std::array<int, 8>& draw) {
        int n = 0;
        for (int i = 0; i < 5; ++i) {
            bool repeat = false;
            for (int j = 0; j < i; ++j) {
                repeat = repeat || z[j] == z[i];
            }
            bool drawn = false;
            for (int p = 0; p < 5; ++p) {
                drawn = drawn || z[i] == draw[p];
            }
            n += drawn && !repeat ? 1 : 0;
        }
        if (o.CheckBox31 && c.bonus == draw[6]) {
            ++n;
        }
        return n;
    };
    if (o.CheckBox4 && o.UpDown4 > 0 && common(recent.last) > o.UpDown4) {
        return RowCondition::LastDraw;
    }
    if (o.CheckBox5 && o.UpDown5 > 0 && common(recent.secondLast) > o.UpDown5) {
        return RowCondition::SecondLastDraw;
    }
    if (o.CheckBox23 && o.UpDown11 > 0 && common(recent.thirdLast) > o.UpDown11) {
        return RowCondition::ThirdLastDraw;
    }
    const int even = static_cast<int>(std::count_if(z.begin(), z.end(), [](int n) { return n % 2 == 0; }));
    const int odd = static_cast<int>(std::count_if(z.begin(), z.end(), [](int n) { return n % 2 != 0; }));
    if (o.CheckBox25 && even < o.UpDown15) {
        return RowCondition::MinimumEven;
    }
    if (o.CheckBox26 && odd < o.UpDown16) {
        return RowCondition::MinimumOdd;
    }
    if (o.CheckBox9 && !referenceNoXer(draws, period.start, period.end, o.UpDown6, c, o.CheckBox31)) {
        return RowCondition::NotYetXer;
    }
    if (o.CheckBox28 &&
        !referenceNoXer(draws, period.end - 7.0 * o.UpDown18, period.end, o.UpDown17, c, o.CheckBox31)) {
        return RowCondition::NoRecentXer;
    }
    if (o.CheckBox22) {
        static constexpr int kPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29,
                                          31, 37, 41, 43, 47, 53, 59, 61, 67};
        const int six[] = {z[0], z[1], z[2], z[3], z[4], c.bonus};
        int primes = 0;
        for (const int value : six) {
            primes += std::find(std::begin(kPrimes), std::end(kPrimes), value) != std::end(kPrimes) ? 1 : 0;
        }
        if (primes < o.UpDown10) {
            return RowCondition::MinimumPrimes;
        }
    }
    return std::nullopt;
}

/// The bonus-ball choice step by step: both statistics anew, then the loop that marks too recent
/// balls with 999999 in a working copy of the frequencies. Where that loop would never end (no
/// ball can qualify) it takes the ball it drew first, without the rule.
inline BonusBallChoice referenceBonusBall(std::span<const TZiehung> draws, StatsPeriod period,
                                          const CalcOptions& o, RandomGenerator& random) {
    const QStringList messages;
    const BarSeries outstandingSeries = overdueBonus(draws, period, messages);
    const BarSeries frequencySeries = bonusFrequency(draws, period, messages);
    int o_[27] = {};
    int f[27] = {};
    for (int j = 1; j <= 26; ++j) {
        o_[j] = outstandingSeries.bars[static_cast<std::size_t>(j - 1)].y;
        f[j] = frequencySeries.bars[static_cast<std::size_t>(j - 1)].y;
    }
    int m = o_[1];
    for (int j = 1; j <= 26; ++j) {
        m = std::max(m, o_[j]);
    }
    int L = 1;
    for (int j = 1; j <= 26; ++j) {
        if (o_[j] == m) {
            L = j;
        }
    }
    const auto smallest = [&] {
        int fmin = f[1];
        for (int j = 1; j <= 26; ++j) {
            fmin = std::min(fmin, f[j]);
        }
        return fmin;
    };
    const int firstFmin = smallest();
    int fmin = firstFmin;
    const int way = o.RadioButton3 ? 3 : o.RadioButton2 ? 2 : 1;
    const int N = o.UpDown19;

    BonusBallChoice choice;
    int b = 0;
    bool first = true;
    int firstBall = 0;
    while (b == 0) {
        if (way == 1) {
            b = random.next(26) + 1;
        }
        if (way == 2) {
            for (int j = 1; j <= 26; ++j) {
                if (f[j] == fmin) {
                    b = j;
                }
            }
        }
        if (way == 3) {
            b = L;
        }
        if (first) {
            firstBall = b;
            first = false;
        }
        if (o.CheckBox16 && o_[b] < N) {
            f[b] = 999999;
            b = 0;
            fmin = smallest();
            bool anyLeft = false;
            for (int j = 1; j <= 26; ++j) {
                anyLeft = anyLeft || o_[j] >= N;
            }
            if (!anyLeft) {
                choice.ball = firstBall;
                choice.recencyIgnored = true;
                return choice;
            }
        }
    }
    choice.ball = b;
    return choice;
}

} // namespace kk::test
