// The tip calculation against the plain reference (tests/support/ReferenceCalculation.h) on
// seeded random cases: random histories, statistics periods and evaluation dates, random options
// within the spinners' ranges, random locked rows (empty ones and ones that repeat a number) and
// stops at random runs. Both must give the same sheet, sums, run count, pool, flags, final
// options and the same generator state afterwards.

#include "generate/TipCalculation.h"

#include "base/DayNumber.h"
#include "draws/SyntheticHistory.h"

#include "ReferenceCalculation.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

namespace {

using kk::CalcOptions;
using kk::RowValues;

// The unoptimised sanitizer build runs a case about ten times slower; the case list is shortened
// there. KK_DIFFERENTIAL_CASES overrides the count (longer soak runs, quick local checks). The
// test reports at most five mismatching cases.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultCases = 400;
#else
constexpr int kDefaultCases = 1500;
#endif

int caseCount() {
    if (const char* text = std::getenv("KK_DIFFERENTIAL_CASES")) {
        const int n = std::atoi(text);
        if (n > 0) {
            return n;
        }
    }
    return kDefaultCases;
}

// Uniform on lowest..highest, the same on every standard library.
int uniform(std::mt19937& engine, int lowest, int highest) {
    const std::uint32_t range = static_cast<std::uint32_t>(highest - lowest + 1);
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % range);
    std::uint32_t value = 0;
    do {
        value = static_cast<std::uint32_t>(engine());
    } while (value >= limit);
    return lowest + static_cast<int>(value % range);
}

bool chance(std::mt19937& engine, int percent) {
    return uniform(engine, 1, 100) <= percent;
}

struct Case {
    std::uint32_t historySeed = 0;
    QDate until;          // the synthetic history's last day
    int droppedFront = 0; // leading draws taken off the file
    double statisticsStart = 0;
    double evaluationDate = 0;
    CalcOptions options;
    std::array<std::optional<RowValues>, 12> locked{};
    int stopDuringRun = 0;
    std::uint32_t seed = 0;

    std::vector<kk::TZiehung> draws() const {
        std::vector<kk::TZiehung> history = kk::syntheticHistory(historySeed, until);
        history.erase(history.begin(), history.begin() + droppedFront);
        return history;
    }
};

std::string dateText(double day) {
    return QString::number(day).toStdString() + " (" +
           kk::dateFromDayNumber(day).toString(Qt::ISODate).toStdString() + ")";
}

std::string rowText(const RowValues& row) {
    std::string text;
    for (const int value : row) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(value);
    }
    return text;
}

// Everything needed to rebuild the case by hand: the options as their differences from the
// design defaults.
std::string describe(const Case& c) {
    std::ostringstream out;
    out << "history: syntheticHistory(" << c.historySeed << ", "
        << c.until.toString(Qt::ISODate).toStdString() << "), first " << c.droppedFront << " draws dropped\n"
        << "statistics start " << dateText(c.statisticsStart) << ", evaluation date "
        << dateText(c.evaluationDate) << "\nseed " << c.seed << ", stop during run " << c.stopDuringRun
        << "\noptions (differing from the defaults):";
    const CalcOptions defaults;
    for (const kk::OptionSwitch& s : kk::optionSwitches()) {
        if (c.options.*s.field != defaults.*s.field) {
            out << ' ' << s.name << '=' << (c.options.*s.field ? "on" : "off");
        }
    }
    for (const kk::OptionSpinner& s : kk::optionSpinners()) {
        if (c.options.*s.field != defaults.*s.field) {
            out << ' ' << s.name << '=' << c.options.*s.field;
        }
    }
    out << "\nlocked rows:";
    for (std::size_t row = 0; row < c.locked.size(); ++row) {
        if (c.locked[row]) {
            out << " [" << row + 1 << ": " << rowText(*c.locked[row]) << ']';
        }
    }
    return out.str();
}

RowValues lockedRow(std::mt19937& engine) {
    RowValues row{};
    switch (uniform(engine, 0, 3)) {
    case 0: // a locked row without numbers
        break;
    case 1: // an ordinary row, unsorted
        for (std::size_t i = 0; i < 5; ++i) {
            int n = 0;
            do {
                n = uniform(engine, 1, 69);
            } while (std::find(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(i), n) !=
                     row.begin() + static_cast<std::ptrdiff_t>(i));
            row[i] = n;
        }
        row[5] = uniform(engine, 1, 26);
        break;
    case 2: // numbers from a narrow range, so some repeat
        for (std::size_t i = 0; i < 5; ++i) {
            row[i] = uniform(engine, 1, 8);
        }
        row[5] = uniform(engine, 0, 26);
        break;
    default: // some boxes empty, an extra value
        for (std::size_t i = 0; i < 5; ++i) {
            row[i] = chance(engine, 50) ? 0 : uniform(engine, 1, 69);
        }
        row[5] = uniform(engine, 0, 26);
        row[6] = uniform(engine, 0, 3);
        break;
    }
    return row;
}

Case randomCase(std::mt19937& engine) {
    Case c;
    c.historySeed = static_cast<std::uint32_t>(engine());
    const QDate first = kk::firstSyntheticDrawDay();
    // Up to about 400 draws; a few histories end before the first draw day and are empty.
    c.until = first.addDays(chance(engine, 5) ? -1 : uniform(engine, 0, 1400));
    const std::vector<kk::TZiehung> full = kk::syntheticHistory(c.historySeed, c.until);
    if (chance(engine, 20)) {
        c.droppedFront = uniform(engine, 0, static_cast<int>(full.size()));
    }
    const std::vector<kk::TZiehung> draws(full.begin() + c.droppedFront, full.end());

    const double firstDay = draws.empty() ? kk::dayNumberFromDate(first) : draws.front().Datum;
    const double lastDay = draws.empty() ? firstDay + 30 : draws.back().Datum;
    const auto someDraw = [&] {
        return draws[static_cast<std::size_t>(uniform(engine, 0, static_cast<int>(draws.size()) - 1))].Datum;
    };
    const auto someDay = [&](double from, double to) {
        return from + uniform(engine, 0, static_cast<int>(to - from));
    };
    const int startKind = uniform(engine, 0, 9);
    if (startKind < 3) {
        c.statisticsStart = firstDay - 1; // the whole file
    } else if (startKind < 6 && !draws.empty()) {
        c.statisticsStart = someDraw(); // a draw on the start day
    } else if (startKind < 9) {
        c.statisticsStart = someDay(firstDay - 10, lastDay);
    } else {
        c.statisticsStart = lastDay + 5; // an empty period
    }
    const int evaluationKind = uniform(engine, 0, 9);
    if (evaluationKind < 4 && !draws.empty()) {
        c.evaluationDate = someDraw();
    } else if (evaluationKind < 8) {
        c.evaluationDate = someDay(firstDay - 5, lastDay + 20);
    } else {
        c.evaluationDate = lastDay + 400; // after the last draw
    }

    // Each option at its default half of the time, else anywhere in its range.
    CalcOptions& o = c.options;
    for (const kk::OptionSwitch& s : kk::optionSwitches()) {
        if (chance(engine, 50)) {
            o.*s.field = chance(engine, 50);
        }
    }
    for (const kk::OptionSpinner& s : kk::optionSpinners()) {
        if (chance(engine, 50)) {
            o.*s.field = uniform(engine, s.min, s.max);
        }
    }
    // A quarter of the cases accept most candidates, so stops and limits often fall on a run
    // whose candidate passes.
    if (chance(engine, 25)) {
        for (bool CalcOptions::*restriction :
             {&CalcOptions::CheckBox3, &CalcOptions::CheckBox24, &CalcOptions::CheckBox27,
              &CalcOptions::CheckBox9, &CalcOptions::CheckBox28, &CalcOptions::CheckBox8,
              &CalcOptions::CheckBox18, &CalcOptions::CheckBox25, &CalcOptions::CheckBox26,
              &CalcOptions::CheckBox22}) {
            if (chance(engine, 80)) {
                o.*restriction = false;
            }
        }
        o.UpDown1 = uniform(engine, 21, 175);
        o.UpDown2 = uniform(engine, 175, 239);
        o.UpDown8 = uniform(engine, 8, 12);
    }
    // Short run limits keep the reference quick; a few long ones reach the relaxations.
    o.UpDown7 = chance(engine, 90) ? uniform(engine, 1, 3) : uniform(engine, 6, 25);
    o.CheckBox20 = false;
    const int radio = uniform(engine, 1, 3);
    o.RadioButton1 = radio == 1;
    o.RadioButton2 = radio == 2;
    o.RadioButton3 = radio == 3;

    if (chance(engine, 40)) {
        for (auto& row : c.locked) {
            if (chance(engine, 15)) {
                row = lockedRow(engine);
            }
        }
    }
    if (chance(engine, 20)) {
        c.stopDuringRun = uniform(engine, 1, std::min(o.UpDown7 * 1000, 2000));
    }
    c.seed = static_cast<std::uint32_t>(engine());
    return c;
}

// Serves the case's locked rows, records what is written and stops at the chosen run.
class CaseObserver : public kk::CalculationObserver {
public:
    CaseObserver(const std::array<std::optional<RowValues>, 12>& locked, int stopDuringRun)
        : m_locked(locked), m_stopDuringRun(stopDuringRun) {}

    std::optional<RowValues> lockedRow(int row) override { return m_locked[static_cast<std::size_t>(row)]; }

    void rowFinished(int row, const RowValues& values, std::optional<int> sum) override {
        written[static_cast<std::size_t>(row)].emplace_back(values, sum);
    }

    bool keepGoing(const kk::CalculationProgress& progress, CalcOptions&) override {
        return !(m_stopDuringRun > 0 && progress.runs == m_stopDuringRun - 1);
    }

    std::array<std::vector<std::pair<RowValues, std::optional<int>>>, 12> written;

private:
    std::array<std::optional<RowValues>, 12> m_locked;
    int m_stopDuringRun;
};

std::string sumText(const std::optional<int>& sum) {
    return sum ? std::to_string(*sum) : std::string("-");
}

std::string sheetText(const std::array<RowValues, 12>& rows, const std::array<std::optional<int>, 12>& sums) {
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        text +=
            "  " + std::to_string(row + 1) + ": " + rowText(rows[row]) + "  sum " + sumText(sums[row]) + "\n";
    }
    return text;
}

std::string poolText(const kk::NumberPool& pool) {
    std::string text;
    for (const std::uint8_t n : pool) {
        text += std::to_string(n) + " ";
    }
    return text;
}

bool sameRecent(const kk::RecentDraws& a, const kk::RecentDraws& b) {
    return a.last == b.last && a.secondLast == b.secondLast && a.thirdLast == b.thirdLast;
}

// The differences between the engine and the reference, empty when there are none.
std::string compare(const Case& c) {
    const std::vector<kk::TZiehung> draws = c.draws();
    std::ostringstream diff;

    const kk::test::ReferenceEvaluation evaluation =
        kk::test::referenceEvaluationDraws(draws, c.evaluationDate);
    const kk::EvaluationDraws engineEvaluation = kk::evaluationDraws(draws, c.evaluationDate);
    if (!sameRecent(engineEvaluation.recent, evaluation.recent) || engineEvaluation.date != evaluation.date) {
        diff << "evaluation draws differ (engine date " << engineEvaluation.date << ", reference "
             << evaluation.date << ")\n";
    }

    kk::RandomGenerator referenceRandom(c.seed);
    const kk::test::ReferenceOutcome expected = kk::test::referenceCalculation(
        draws, c.statisticsStart, c.evaluationDate, c.options, c.locked, c.stopDuringRun, referenceRandom);

    const kk::CalculationDraws input{draws, {c.statisticsStart, evaluation.date}, evaluation.recent};
    kk::TipCalculation calculation(input, {});
    kk::RandomGenerator random(c.seed);
    CaseObserver observer(c.locked, c.stopDuringRun);
    // A stop at an exact run needs the observer asked before every candidate.
    const kk::CalculationPacing pacing =
        c.stopDuringRun > 0 ? kk::CalculationPacing{std::chrono::nanoseconds(0)} : kk::CalculationPacing{};
    const kk::CalculationResult result = calculation.run(c.options, random, observer, pacing);

    if (result.pool != expected.pool) {
        diff << "pool differs\n  engine:    " << poolText(result.pool)
             << "\n  reference: " << poolText(expected.pool) << "\n";
    }
    if (result.poolTooSmall != expected.poolTooSmall || result.stopped != expected.stopped ||
        result.limitReached != expected.limitReached || result.runs != expected.runs ||
        result.bonusRecencyIgnored != expected.bonusRecencyIgnored) {
        diff << "outcome differs (engine / reference): poolTooSmall " << result.poolTooSmall << '/'
             << expected.poolTooSmall << ", stopped " << result.stopped << '/' << expected.stopped
             << ", limitReached " << result.limitReached << '/' << expected.limitReached << ", runs "
             << result.runs << '/' << expected.runs << ", bonusRecencyIgnored " << result.bonusRecencyIgnored
             << '/' << expected.bonusRecencyIgnored << "\n";
    }
    if (result.limit != c.options.UpDown7 * 1000) {
        diff << "limit " << result.limit << ", expected " << c.options.UpDown7 * 1000 << "\n";
    }
    if (result.rows != expected.rows || result.sums != expected.sums) {
        diff << "sheet differs\n engine:\n"
             << sheetText(result.rows, result.sums) << " reference:\n"
             << sheetText(expected.rows, expected.sums);
    }
    // The observer saw every row written once, as the result gives it (nothing when no row was
    // computed).
    for (std::size_t row = 0; row < 12; ++row) {
        const auto& seen = observer.written[row];
        const bool writtenOnce =
            seen.size() == 1 && seen[0].first == result.rows[row] && seen[0].second == result.sums[row];
        if (expected.poolTooSmall ? !seen.empty() : !writtenOnce) {
            diff << "row " << row + 1 << " written " << seen.size() << " times"
                 << (seen.empty()
                         ? std::string()
                         : ", last " + rowText(seen.back().first) + " sum " + sumText(seen.back().second))
                 << "\n";
        }
    }
    if (!(result.finalOptions == expected.finalOptions)) {
        const CalcOptions& e = result.finalOptions;
        const CalcOptions& r = expected.finalOptions;
        diff << "final options differ (engine / reference): CheckBox8 " << e.CheckBox8 << '/' << r.CheckBox8
             << ", UpDown4 " << e.UpDown4 << '/' << r.UpDown4 << ", UpDown5 " << e.UpDown5 << '/' << r.UpDown5
             << ", UpDown6 " << e.UpDown6 << '/' << r.UpDown6 << "\n";
    }
    if (random.seed() != referenceRandom.seed()) {
        diff << "final seed " << random.seed() << ", reference " << referenceRandom.seed() << "\n";
    }
    return diff.str();
}

TEST(TipCalculationDifferentialTest, EngineMatchesThePlainRuleOnRandomCases) {
    std::mt19937 engine(20261213);
    const int cases = caseCount();
    int mismatches = 0;
    for (int i = 0; i < cases && mismatches < 5; ++i) {
        const Case c = randomCase(engine);
        const std::string diff = compare(c);
        if (!diff.empty()) {
            ++mismatches;
            ADD_FAILURE() << "case " << i << ":\n" << describe(c) << "\n" << diff;
        }
    }
}

} // namespace
