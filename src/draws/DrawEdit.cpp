#include "draws/DrawEdit.h"

#include <algorithm>

namespace kk {

int mergeDraw(std::vector<TZiehung>& records, const TZiehung& draw) {
    const double day = draw.Datum;
    const auto sameDay = [day](const TZiehung& r) { return r.Datum == day; };
    const auto replaced = static_cast<int>(std::count_if(records.begin(), records.end(), sameDay));
    std::erase_if(records, sameDay);
    const auto later = std::find_if(records.begin(), records.end(), [day](const TZiehung& r) { return r.Datum > day; });
    records.insert(later, draw);
    return replaced;
}

} // namespace kk
