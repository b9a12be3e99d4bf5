// The numbers a player types for a system, as outside input: any text. What the reader takes is
// whole numbers only; a request the check lets through names valid numbers and a guarantee that
// makes sense, and for small ones the plain greedy system built from it passes the verifier.

#include "wheel/Wheel.h"
#include "wheel/WheelInput.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
    const kk::NumberText parsed = kk::numbersFromText(text);
    if (!parsed.bad.isEmpty() && !text.contains(parsed.bad)) {
        std::abort();
    }

    kk::WheelRequest request;
    request.numbers = parsed.numbers;
    request.m = 1 + data[0] % 5;
    request.t = 1 + data[1] % 5;
    request.seconds = 1;
    if (!parsed.bad.isEmpty() || !kk::wheelRequestError(request).isEmpty()) {
        return 0;
    }
    const std::set<int> distinct(request.numbers.begin(), request.numbers.end());
    if (distinct.size() != request.numbers.size() || request.numbers.size() < kk::kWheelMinNumbers ||
        request.numbers.size() > kk::kWheelMaxNumbers || request.t > request.m ||
        *distinct.begin() < 1 || *distinct.rbegin() > 69) {
        std::abort();
    }
    if (request.numbers.size() <= 9) {
        const std::vector<kk::WheelRow> rows = kk::greedyWheel(request.numbers, request.t, request.m);
        if (rows.empty() || kk::firstUncoveredSet(request.numbers, request.t, request.m, rows).has_value()) {
            std::abort();
        }
    }
    return 0;
}
