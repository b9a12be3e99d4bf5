#include "draws/SyntheticHistory.h"

#include "base/DayNumber.h"
#include "base/FairUniform.h"

#include <algorithm>
#include <random>

namespace kk {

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
                n = fairUniform(engine, 1, 69);
            } while (std::find(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(i), n) !=
                     main.begin() + static_cast<std::ptrdiff_t>(i));
            main[i] = n;
        }
        std::sort(main.begin(), main.end());
        for (std::size_t i = 0; i < main.size(); ++i) {
            record.Zahlen[i] = static_cast<std::uint8_t>(main[i]);
        }
        record.Zahlen[6] = static_cast<std::uint8_t>(fairUniform(engine, 1, 26));
        record.Zahlen[7] =
            static_cast<std::uint8_t>(kMultipliers[static_cast<std::size_t>(fairUniform(engine, 0, 4))]);
        history.push_back(record);
    }
    return history;
}

} // namespace kk
