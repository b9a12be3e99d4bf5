// The database search "Tipps in DB suchen" over the whole made-up history since 8 November 1997
// (up to the end of 2024, about 2,850 draws) with twelve full rows, as a full run does it when
// nothing reaches the threshold (the proposed 7 with the bonus ball counted: the walk never asks).
//
// Search/walk is the core walk on draws already read; Search/fromFile adds reading the database,
// as the window and kronkugel-cli do on every search. Beside them, two plain references: the walk
// written out step by step with the program's text comparison (each row's boxes converted for
// every draw, each label built for every row and draw), and the same with the plain comparison
// that converts each box five times per call (tests/support/ReferenceHitCheck.h). At the end, the
// reference's time divided by the walk's, so the figures can be compared within one run on any
// machine.

#include "base/DayNumber.h"
#include "check/DrawSearch.h"
#include "draws/DrawFile.h"
#include "draws/SyntheticHistory.h"

#include "BenchSupport.h"
#include "ReferenceHitCheck.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Setup {
    std::vector<kk::TZiehung> draws;
    QString path;
    kk::Sheet sheet;
    kk::SearchOptions options;
};

// Twelve full rows, each a past draw with its bonus ball (reversed, as typed in any order), so the
// walk meets every count of hits.
kk::Sheet filledSheet(const std::vector<kk::TZiehung>& draws) {
    kk::Sheet sheet;
    for (std::size_t row = 0; row < sheet.size(); ++row) {
        const kk::TZiehung& record = draws[draws.size() / 2 + 100 * row];
        for (std::size_t box = 0; box < 5; ++box) {
            sheet[row].boxes[box] = QString::number(record.Zahlen[4 - box]);
        }
        sheet[row].boxes[kk::kBonusBox] = QString::number(record.Zahlen[6]);
    }
    return sheet;
}

void walk(benchmark::State& state, const Setup& setup) {
    kk::SearchObserver yes;
    for (auto _ : state) {
        kk::Sheet sheet = setup.sheet;
        const kk::SearchResult result = kk::searchDraws(setup.draws, sheet, setup.options, yes);
        benchmark::DoNotOptimize(result.drawsSearched);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(setup.draws.size()));
}

void fromFile(benchmark::State& state, const Setup& setup) {
    kk::SearchObserver yes;
    for (auto _ : state) {
        const kk::DrawList list = kk::readAllDraws(setup.path);
        kk::Sheet sheet = setup.sheet;
        const kk::SearchResult result = kk::searchDraws(list.draws, sheet, setup.options, yes);
        benchmark::DoNotOptimize(result.drawsSearched);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(setup.draws.size()));
}

// The search as the window has always run it, every step for every row of every draw.
template <typename Check> void plain(benchmark::State& state, const Setup& setup, Check check) {
    const kk::SearchOptions& o = setup.options;
    for (auto _ : state) {
        kk::Sheet sheet = setup.sheet;
        int asked = 0;
        for (const kk::TZiehung& record : setup.draws) {
            if (record.Datum < o.start || record.Datum > o.end) {
                continue;
            }
            const std::array<int, 8> zahl = kk::drawNumbers(record);
            for (std::size_t r = 0; r < sheet.size(); ++r) {
                const kk::HitResult hits = check(sheet[r].boxes, zahl);
                int gewinn = hits.Gewinn;
                sheet[r].hitLabel = QString::number(gewinn);
                if (r == 0 && o.bonusCounts && hits.Zusatz) {
                    ++gewinn;
                }
                sheet[r].hitColour =
                    (gewinn > 2 || hits.Zusatz) ? kk::LabelColour::Red : kk::LabelColour::Black;
                if (hits.Zusatz) {
                    sheet[r].hitLabel += r < 2 ? QStringLiteral(" + KK") : QStringLiteral(" + Z");
                }
                asked += gewinn >= o.threshold;
            }
        }
        benchmark::DoNotOptimize(asked);
        benchmark::DoNotOptimize(sheet);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(setup.draws.size()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    QTemporaryDir dir;
    Setup setup;
    setup.draws = kk::syntheticHistory(20240607, QDate(2024, 12, 31));
    if (!dir.isValid() || setup.draws.size() < 2000) {
        std::fprintf(stderr, "cannot prepare the benchmark history\n");
        return 1;
    }
    setup.path = dir.filePath(QStringLiteral("Kronkugel.dat"));
    kk::writeAllDraws(setup.path, setup.draws);
    setup.sheet = filledSheet(setup.draws);
    setup.options = {setup.draws.front().Datum, setup.draws.back().Datum, kk::proposedSearchThreshold(true),
                     true};
    std::printf("search over %zu draws (%s .. %s), 12 rows, threshold %d\n", setup.draws.size(),
                qPrintable(kk::dateFromDayNumber(setup.draws.front().Datum).toString(Qt::ISODate)),
                qPrintable(kk::dateFromDayNumber(setup.draws.back().Datum).toString(Qt::ISODate)),
                setup.options.threshold);

    const auto add = [&](const char* name, auto function, auto... arguments) {
        benchmark::RegisterBenchmark(name, function, std::cref(setup), arguments...)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.3);
    };
    using Texts = std::array<QString, kk::kBoxesPerRow>;
    using Draw = std::array<int, 8>;
    add("Search/walk", walk);
    add("Search/fromFile", fromFile);
    add("Search/RefTextCheck", plain<kk::HitResult (*)(const Texts&, const Draw&)>,
        static_cast<kk::HitResult (*)(const Texts&, const Draw&)>(&kk::Zettelcheck));
    add("Search/RefPlain", plain<kk::HitResult (*)(const Texts&, const Draw&)>,
        &kk::test::referenceZettelcheck);

    kk::bench::RatioReporter reporter{"walk", {"RefTextCheck", "RefPlain", "fromFile"}};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
