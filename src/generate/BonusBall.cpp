#include "generate/BonusBall.h"

#include "base/MessageTable.h"

#include <algorithm>

namespace kk {

namespace {

void readBars(const BarSeries& series, std::array<int, kBonusBalls + 1>& values) {
    for (int ball = 1; ball <= kBonusBalls; ++ball) {
        const std::size_t bar = static_cast<std::size_t>(ball - 1);
        values[static_cast<std::size_t>(ball)] = bar < series.bars.size() ? series.bars[bar].y : 0;
    }
}

enum class Way { Random, LeastDrawn, Longest };

Way wayOf(const CalcOptions& options) {
    if (options.RadioButton3) {
        return Way::Longest;
    }
    if (options.RadioButton2) {
        return Way::LeastDrawn;
    }
    return Way::Random;
}

// The highest-numbered ball with the smallest frequency, among the balls `admit` lets through;
// 0 when it lets none through.
template <typename Admit> int leastDrawn(const BonusBallStatistics& statistics, Admit admit) {
    int best = 0;
    for (int ball = 1; ball <= kBonusBalls; ++ball) {
        if (admit(ball) && (best == 0 || statistics.frequency[static_cast<std::size_t>(ball)] <=
                                             statistics.frequency[static_cast<std::size_t>(best)])) {
            best = ball;
        }
    }
    return best;
}

} // namespace

BonusBallStatistics bonusBallStatistics(const BarSeries& outstanding, const BarSeries& frequency) {
    BonusBallStatistics statistics;
    readBars(outstanding, statistics.outstanding);
    readBars(frequency, statistics.frequency);
    const auto first = statistics.outstanding.begin() + 1;
    const int largest = *std::max_element(first, statistics.outstanding.end());
    for (int ball = kBonusBalls; ball >= 1; --ball) {
        if (statistics.outstanding[static_cast<std::size_t>(ball)] == largest) {
            statistics.longest = ball;
            break;
        }
    }
    return statistics;
}

BonusBallStatistics bonusBallStatistics(std::span<const TZiehung> draws, StatsPeriod period) {
    const QStringList noMessages;
    return bonusBallStatistics(overdueBonus(draws, period, noMessages),
                               bonusFrequency(draws, period, noMessages));
}

BonusBallChoice chooseBonusBall(const BonusBallStatistics& statistics, const CalcOptions& options,
                                RandomGenerator& random) {
    const bool recencyRule = options.CheckBox16;
    const int lastDraws = options.UpDown19;
    auto qualifies = [&](int ball) {
        return !recencyRule || statistics.outstanding[static_cast<std::size_t>(ball)] >= lastDraws;
    };
    // The longest-outstanding ball has the largest count: when it is too recent, every ball is.
    const bool anyQualifies = qualifies(statistics.longest);

    BonusBallChoice choice;
    switch (wayOf(options)) {
    case Way::Random:
        choice.ball = random.next(kBonusBalls) + 1;
        if (!anyQualifies) {
            choice.recencyIgnored = true;
            break;
        }
        while (!qualifies(choice.ball)) {
            choice.ball = random.next(kBonusBalls) + 1;
        }
        break;
    case Way::LeastDrawn:
        if (anyQualifies) {
            choice.ball = leastDrawn(statistics, qualifies);
        } else {
            choice.ball = leastDrawn(statistics, [](int) { return true; });
            choice.recencyIgnored = true;
        }
        break;
    case Way::Longest:
        choice.ball = statistics.longest;
        choice.recencyIgnored = !anyQualifies;
        break;
    }
    return choice;
}

QString bonusBallRecencyNote(const CalcOptions& options) {
    return kk::text(kk::msg::BonusRecencyIgnored).arg(options.UpDown19);
}

} // namespace kk
