// Go to date plus the sheet check, as every change of the shown draw runs them, on a database of
// 3,000 draws (about 29 years). The file is scanned from the start on every call by design; the
// reference scans beside it show what that costs against reading the file in one piece, so the
// figures can be read as ratios within one run on any machine.
//
// RowCheck compares twelve rows with every one of the 3,000 draws, as the calculation, the
// database search and the analysis do: the text check (one conversion of each box per call), the
// numeric check (rows converted once, before the loop) and the plain reference that converts each
// box five times per call.

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "check/HitCheck.h"
#include "draws/DrawFile.h"
#include "draws/DrawNavigation.h"
#include "draws/SyntheticHistory.h"

#include <QFile>
#include <QTemporaryDir>

#include "ReferenceHitCheck.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <span>

namespace {

constexpr std::size_t kDraws = 3000;

struct Setup {
    QString path;
    double middle = 0;    ///< between two draws in the middle of the file
    double afterLast = 0; ///< a week after the last draw: the whole file is read
    kk::Sheet sheet;
};

// Twelve full rows taken from draws just before the middle target, so the check meets hits,
// bonus hits and misses against either target.
kk::Sheet filledSheet(const std::vector<kk::TZiehung>& records, std::size_t around) {
    kk::Sheet sheet;
    for (int row = 0; row < kk::kSheetRows; ++row) {
        const kk::TZiehung& record = records[around - 2 * static_cast<std::size_t>(row)];
        for (int box = 0; box < kk::kBonusBox; ++box) {
            // Reversed so the check has sorting to do.
            sheet[row].boxes[box] = QString::number(record.Zahlen[kk::kBonusBox - 1 - box]);
        }
        sheet[row].boxes[kk::kBonusBox] = QString::number(record.Zahlen[6]);
    }
    return sheet;
}

kk::NavigationContext navigation(const Setup& setup) {
    return {setup.path, QLocale::c(), kk::defaultMessageTable()[kk::msg::Quersumme]};
}

void goToDateAndCheck(benchmark::State& state, const Setup& setup, double target) {
    const kk::NavigationContext context = navigation(setup);
    for (auto _ : state) {
        kk::ShownDraw shown;
        kk::goToDate(shown, target, context);
        kk::Sheet sheet = setup.sheet;
        const kk::SheetCheckResult result = kk::Komplettcheck(sheet, shown.Zahl, true);
        benchmark::DoNotOptimize(result.best);
    }
}

void goToDateOnly(benchmark::State& state, const Setup& setup, double target) {
    const kk::NavigationContext context = navigation(setup);
    for (auto _ : state) {
        kk::ShownDraw shown;
        kk::goToDate(shown, target, context);
        benchmark::DoNotOptimize(shown.Position);
    }
}

void sheetCheckOnly(benchmark::State& state, const Setup& setup) {
    kk::ShownDraw shown;
    kk::goToDate(shown, setup.middle, navigation(setup));
    for (auto _ : state) {
        kk::Sheet sheet = setup.sheet;
        const kk::SheetCheckResult result = kk::Komplettcheck(sheet, shown.Zahl, true);
        benchmark::DoNotOptimize(result.best);
    }
}

// Reference: the whole file in one read, a linear scan over the buffer, then the same check.
void readAllScanAndCheck(benchmark::State& state, const Setup& setup, double target) {
    for (auto _ : state) {
        QFile file(setup.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the database");
            return;
        }
        const QByteArray bytes = file.readAll();
        kk::TZiehung found;
        for (qsizetype at = 0; at + qsizetype(kk::kRecordSize) <= bytes.size(); at += kk::kRecordSize) {
            found = kk::decodeRecord(
                std::span<const char, kk::kRecordSize>(bytes.constData() + at, kk::kRecordSize));
            if (found.Datum >= target) {
                break;
            }
        }
        kk::Sheet sheet = setup.sheet;
        const kk::SheetCheckResult result = kk::Komplettcheck(sheet, kk::drawNumbers(found), true);
        benchmark::DoNotOptimize(result.best);
    }
}

// Reference: the core's own bulk reader into a vector, then a linear search.
void readAllDrawsScan(benchmark::State& state, const Setup& setup, double target) {
    for (auto _ : state) {
        const std::vector<kk::TZiehung> records = kk::readAllDraws(setup.path).draws;
        const auto it = std::find_if(records.begin(), records.end(),
                                     [&](const kk::TZiehung& r) { return r.Datum >= target; });
        benchmark::DoNotOptimize(it);
    }
}

// Reference at the slow end: open, seek, read one record, close, for every record up to the target.
void reopenPerRecord(benchmark::State& state, const Setup& setup, double target) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < kDraws; ++i) {
            QFile file(setup.path);
            kk::RecordBytes bytes{};
            if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(i * kk::kRecordSize)) ||
                file.read(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
                state.SkipWithError("cannot read the database");
                return;
            }
            if (kk::decodeRecord(bytes).Datum >= target) {
                break;
            }
        }
    }
}

struct RowCheckSetup {
    std::vector<std::array<int, 8>> draws;
    std::vector<std::array<QString, kk::kBoxesPerRow>> rows;
};

// Compares every row with every draw. `prepare` turns a row's texts into what `check` takes, once
// per row, outside the loop over the draws, as the loops of the program do.
template <typename Prepare, typename Check>
void rowCheck(benchmark::State& state, const RowCheckSetup& setup, Prepare prepare, Check check) {
    for (auto _ : state) {
        int hits = 0;
        for (const auto& row : setup.rows) {
            const auto& tip = prepare(row);
            for (const auto& zahl : setup.draws) {
                hits += check(tip, zahl).Gewinn;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(setup.rows.size() * setup.draws.size()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    QTemporaryDir dir;
    std::vector<kk::TZiehung> records = kk::syntheticHistory(20240607, QDate(2040, 1, 1));
    if (!dir.isValid() || records.size() < kDraws) {
        std::fprintf(stderr, "cannot prepare the benchmark database\n");
        return 1;
    }
    records.resize(kDraws);
    Setup setup;
    setup.path = dir.filePath(QStringLiteral("Kronkugel.dat"));
    kk::writeAllDraws(setup.path, records);
    setup.middle = records[kDraws / 2].Datum - 1;
    setup.afterLast = records.back().Datum + 7;
    setup.sheet = filledSheet(records, kDraws / 2);

    const auto add = [](const char* name, auto function, auto... arguments) {
        benchmark::RegisterBenchmark(name, function, arguments...)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.3);
    };
    add("GoToDateAndCheck/middle", goToDateAndCheck, setup, setup.middle);
    add("GoToDateAndCheck/afterLast", goToDateAndCheck, setup, setup.afterLast);
    add("GoToDateOnly/middle", goToDateOnly, setup, setup.middle);
    add("GoToDateOnly/afterLast", goToDateOnly, setup, setup.afterLast);
    add("SheetCheckOnly", sheetCheckOnly, setup);
    add("RefReadAllScanAndCheck/middle", readAllScanAndCheck, setup, setup.middle);
    add("RefReadAllScanAndCheck/afterLast", readAllScanAndCheck, setup, setup.afterLast);
    add("RefReadAllDraws/afterLast", readAllDrawsScan, setup, setup.afterLast);
    add("RefReopenPerRecord/middle", reopenPerRecord, setup, setup.middle);

    RowCheckSetup rowCheckSetup;
    for (const kk::TZiehung& record : records) {
        rowCheckSetup.draws.push_back(kk::drawNumbers(record));
    }
    for (const kk::SheetRow& row : setup.sheet) {
        rowCheckSetup.rows.push_back(row.boxes);
    }
    using Texts = std::array<QString, kk::kBoxesPerRow>;
    using Draw = std::array<int, 8>;
    const auto asTexts = [](const Texts& row) -> const Texts& {
        return row;
    };
    add("RowCheck/text", [&](benchmark::State& state) {
        rowCheck(state, rowCheckSetup, asTexts,
                 [](const Texts& row, const Draw& zahl) { return kk::Zettelcheck(row, zahl); });
    });
    add("RowCheck/numeric", [&](benchmark::State& state) {
        rowCheck(state, rowCheckSetup, kk::tipNumbers,
                 [](const kk::TipNumbers& tip, const Draw& zahl) { return kk::Zettelcheck(tip, zahl); });
    });
    add("RowCheck/RefFiveConversions", [&](benchmark::State& state) {
        rowCheck(state, rowCheckSetup, asTexts, kk::test::referenceZettelcheck);
    });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
