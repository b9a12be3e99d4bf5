#include "draws/SyntheticHistory.h"

#include "base/DayNumber.h"

#include <algorithm>
#include <random>

namespace kk {

namespace {

// std::mt19937's output is fixed by the standard, but the standard distributions are not; this
// rejection-sampled mapping keeps a seed's history identical on every standard library.
int uniform(std::mt19937& engine, int lowest, int highest) {
    const std::uint32_t range = static_cast<std::uint32_t>(highest - lowest + 1);
    const std::uint32_t limit = std::uint32_t(0xFFFFFFFFu) - (std::uint32_t(0xFFFFFFFFu) % range);
    std::uint32_t value = 0;
    do {
        value = static_cast<std::uint32_t>(engine());
    } while (value >= limit);
    return lowest + static_cast<int>(value % range);
}

} // namespace

QDate firstSyntheticDrawDay() {
    return {1997, 11, 8};
}

std::vector<TZiehung> syntheticHistory(std::uint32_t seed, const QDate& until) {
    static constexpr std::array<int, 5> kMultipliers = {2, 3, 4, 5, 10};
    std::mt19937 engine(seed);
    std::vector<TZiehung> history;
    for (QDate day = firstSyntheticDrawDay(); until.isValid() && day <= until;
         day = day.addDays(day.dayOfWeek() == Qt::Saturday ? 4 : 3)) {
        TZiehung record;
        record.Datum = dayNumberFromDate(day);
        std::array<int, 5> main{};
        for (std::size_t i = 0; i < main.size(); ++i) {
            int n = 0;
            do {
                n = uniform(engine, 1, 69);
            } while (std::find(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(i), n) !=
                     main.begin() + static_cast<std::ptrdiff_t>(i));
            main[i] = n;
        }
        std::sort(main.begin(), main.end());
        for (std::size_t i = 0; i < main.size(); ++i) {
            record.Zahlen[i] = static_cast<std::uint8_t>(main[i]);
        }
        record.Zahlen[6] = static_cast<std::uint8_t>(uniform(engine, 1, 26));
        record.Zahlen[7] =
            static_cast<std::uint8_t>(kMultipliers[static_cast<std::size_t>(uniform(engine, 0, 4))]);
        history.push_back(record);
    }
    return history;
}

} // namespace kk
