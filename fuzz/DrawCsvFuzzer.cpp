// A draw CSV file as outside input: whatever a user, a spreadsheet or a download wrote. The reader
// accepts only draws that are valid in every field and refuses every other line with a reason;
// it never crashes, and no line of any length makes it misbehave.

#include "base/DayNumber.h"
#include "draws/DrawCsv.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kk::CsvDraws result = kk::parseDrawCsv(bytes);

    int previous = 0;
    for (const kk::CsvDraw& line : result.draws) {
        check(line.line > previous);
        previous = line.line;
        const kk::TZiehung& draw = line.draw;
        check(kk::dateFromDayNumber(draw.Datum).isValid());
        for (std::size_t i = 0; i < 5; ++i) {
            check(draw.Zahlen[i] >= 1 && draw.Zahlen[i] <= 69);
            check(i == 0 || draw.Zahlen[i - 1] < draw.Zahlen[i]); // sorted, so also distinct
        }
        check(draw.Zahlen[5] == 0);
        check(draw.Zahlen[6] >= 1 && draw.Zahlen[6] <= 26);
        check(draw.Spiel77 == decltype(draw.Spiel77){} && draw.Super6 == decltype(draw.Super6){});
    }

    previous = 0;
    for (const kk::CsvRejection& rejection : result.rejected) {
        check(rejection.line > previous && !rejection.reason.isEmpty());
        previous = rejection.line;
    }
    check(result.rejected.size() <= static_cast<std::size_t>(kk::kListedRejections));
    check(result.unlistedRejections == 0 ||
          result.rejected.size() == static_cast<std::size_t>(kk::kListedRejections));

    // What is written out reads back as the same draws.
    std::vector<kk::TZiehung> draws;
    for (const kk::CsvDraw& line : result.draws) {
        draws.push_back(line.draw);
    }
    const kk::CsvDraws again = kk::parseDrawCsv(kk::drawCsv(draws));
    check(again.rejected.empty() && again.draws.size() == draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        check(again.draws[i].draw == draws[i]);
    }
    return 0;
}
