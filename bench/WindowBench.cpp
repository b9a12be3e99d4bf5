// kk_window_bench: how long the window's thread goes without running a 10 ms timer while a long
// action runs in the main window (the longest gap, in milliseconds: what a user sees as a frozen
// window), over the whole simulated history since 1997:
//
// - "LockWait": a deletion while another program holds the database's lock for one second;
// - "DrawAnalysis" and "OptionAnalysis": both back-tests with their comparison with chance.
//
// Each beside its reference: the same waiting or comparing done on the window's thread, as the
// window once did it.
#include "DrawFixtures.h"
#include "FakePlatform.h"
#include "WindowBenchMain.h"

#include "analysis/HistoricalAnalysis.h"
#include "app/Settings.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawEdit.h"
#include "draws/SyntheticHistory.h"
#include "stats/ChanceComparison.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr int kTickMs = 10;

/// The longest time between two ticks of a timer on the window's thread while `action` runs.
struct Gap {
    double longestMs = 0;
    double actionMs = 0;
};

Gap measureGap(const std::function<void()>& action) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(kTickMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticks.start();
    action();
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - last);
    ticks.stop();
    return {static_cast<double>(longest) / 1e6, static_cast<double>(end) / 1e6};
}

void report(benchmark::State& state, const Gap& gap) {
    state.counters["longest_gap_ms"] = gap.longestMs;
    state.counters["action_ms"] = gap.actionMs;
}

// A main window on a program folder of its own with the full simulated history; every question
// is answered yes, every input box with 6.
struct Program {
    Program() {
        QFile sound(folder.filePath(QStringLiteral("yippee.wav")));
        (void)sound.open(QIODevice::WriteOnly);
        kk::test::writeDatabase(databasePath(), draws);
        settings = std::make_unique<kk::Settings>(folder.filePath(QStringLiteral("settings.ini")));
        settings->setValue("ServiceAddress", QString());
        platform.setToday(QDate(2026, 12, 13));
        platform.answerUnscripted(kk::test::FakePlatform::StandingAnswers{true, QStringLiteral("6"), {}, {}});
        window = std::make_unique<TForm1>(platform, *settings, folder.path());
        // Statistics over the whole history, as the references count them.
        window->findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))
            ->setDate(kk::dateFromDayNumber(draws.front().Datum));
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activation);
    }
    QString databasePath() const { return folder.filePath(QStringLiteral("Kronkugel.dat")); }
    void pick(double day) const {
        window->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(kk::dateFromDayNumber(day));
    }
    void click(const char* name) const { window->findChild<QAbstractButton*>(QLatin1String(name))->click(); }

    std::vector<kk::TZiehung> draws = kk::syntheticHistory(19971108, QDate(2026, 12, 12));
    QTemporaryDir folder;
    kk::test::FakePlatform platform;
    std::unique_ptr<kk::Settings> settings;
    std::unique_ptr<TForm1> window;
};

// Another program holds the lock for a second, from a thread of its own.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path) : m_lock(std::make_unique<kk::DatabaseLock>(path)) {
        m_release = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            m_lock.reset();
        });
    }
    ~OtherWriter() { m_release.join(); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

private:
    std::unique_ptr<kk::DatabaseLock> m_lock;
    std::thread m_release;
};

void BM_LockWait(benchmark::State& state, bool reference) {
    Program program;
    Gap gap;
    for (auto _ : state) {
        kk::test::writeDatabase(program.databasePath(), program.draws);
        const double day = program.draws.back().Datum;
        program.pick(day);
        program.click("SpeedButton5");
        const OtherWriter other(program.databasePath());
        gap = measureGap([&] {
            if (reference) {
                (void)kk::deleteDrawsOn(program.databasePath(), day);
            } else {
                program.click("BitBtn6");
            }
        });
    }
    report(state, gap);
}
BENCHMARK_CAPTURE(BM_LockWait, window, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LockWait, reference_on_window_thread, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_DrawAnalysis(benchmark::State& state, bool reference) {
    Program program;
    Gap gap;
    const kk::DrawAnalysisInput input{program.draws, program.draws.front().Datum,
                                      program.draws.front().Datum - 1, 6};
    const kk::DrawAnalysis result = kk::runDrawAnalysis(input, [](double) { return true; });
    for (auto _ : state) {
        program.pick(program.draws.front().Datum);
        gap = measureGap([&] {
            if (reference) {
                benchmark::DoNotOptimize(kk::compareWithChance(program.draws, result));
            } else {
                program.click("BitBtn19");
            }
        });
        for (const QString& error : program.platform.errors) {
            state.SkipWithError(error.toStdString().c_str());
        }
    }
    report(state, gap);
}
BENCHMARK_CAPTURE(BM_DrawAnalysis, window, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawAnalysis, reference_comparison_on_window_thread, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_OptionAnalysis(benchmark::State& state, bool reference) {
    Program program;
    Gap gap;
    kk::OptionAnalysisInput input;
    input.draws = program.draws;
    input.statisticsStart = program.draws.front().Datum - 1;
    input.pickerDate = program.draws.front().Datum + 365;
    input.today = program.draws.back().Datum + 30;
    input.seed = 6;
    const kk::OptionAnalysis result = kk::runOptionAnalysis(input, kk::defaultMessageTable());
    const kk::ComparedWeeks compared = kk::comparedWeeks(result);
    for (auto _ : state) {
        program.pick(program.draws.front().Datum + 365);
        gap = measureGap([&] {
            if (reference) {
                benchmark::DoNotOptimize(kk::compareRounds(compared.rounds));
            } else {
                program.click("BitBtn9");
            }
        });
    }
    report(state, gap);
}
BENCHMARK_CAPTURE(BM_OptionAnalysis, window, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OptionAnalysis, reference_comparison_on_window_thread, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kk::bench::runWindowBenchmarks(argc, argv);
}
