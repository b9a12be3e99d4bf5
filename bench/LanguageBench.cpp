// kk_language_bench: one activation of the main window (the stored language applied, go to date,
// the sheet check, the frequency chart) with the shipped language files in place, beside the same
// activation without them; and a real switch of language, which walks every window.
#include "DrawFixtures.h"
#include "FakePlatform.h"
#include "WindowBenchMain.h"

#include "app/Settings.h"
#include "draws/SyntheticHistory.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A main window on a program folder of its own, with the full simulated history and, when asked,
// the language files of the build.
struct Program {
    explicit Program(bool withLanguageFiles) {
        QFile sound(folder.filePath(QStringLiteral("yippee.wav")));
        (void)sound.open(QIODevice::WriteOnly);
        if (withLanguageFiles) {
            QDir().mkpath(folder.filePath(QStringLiteral("land")));
            const QDir shipped(QStringLiteral(KK_LANGUAGE_DIR));
            for (const QString& name : shipped.entryList(QDir::Files)) {
                QFile::copy(shipped.filePath(name), folder.filePath(QStringLiteral("land/") + name));
            }
        }
        kk::test::writeDatabase(folder.filePath(QStringLiteral("Kronkugel.dat")),
                                kk::syntheticHistory(19971108, QDate(2026, 12, 12)));
        settings = std::make_unique<kk::Settings>(folder.filePath(QStringLiteral("settings.ini")));
        settings->setValue("ServiceAddress", QString());
        window = std::make_unique<TForm1>(platform, *settings, folder.path());
    }

    void activate() {
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activation);
    }

    QTemporaryDir folder;
    kk::test::FakePlatform platform;
    std::unique_ptr<kk::Settings> settings;
    std::unique_ptr<TForm1> window;
};

void activation(benchmark::State& state, bool withLanguageFiles) {
    Program program(withLanguageFiles);
    program.activate(); // the first one reads the files
    // The files really are in force (or really are not).
    const QAction* update = program.window->findChild<QAction*>(QStringLiteral("Aktualisieren1"));
    if (update == nullptr || (update->text() == QStringLiteral("&Ziehungsdaten laden")) == withLanguageFiles) {
        state.SkipWithError("the language files are not as this benchmark expects");
        return;
    }
    for (auto _ : state) {
        program.activate();
    }
}

void BM_ActivationWithoutLanguageFiles(benchmark::State& state) {
    activation(state, false);
}
BENCHMARK(BM_ActivationWithoutLanguageFiles)->Unit(benchmark::kMillisecond);

void BM_ActivationWithLanguageFiles(benchmark::State& state) {
    activation(state, true);
}
BENCHMARK(BM_ActivationWithLanguageFiles)->Unit(benchmark::kMillisecond);

// Each iteration switches between English and Russian: the message table and every caption and
// hint of every window change.
void BM_LanguageSwitch(benchmark::State& state) {
    Program program(true);
    bool english = false;
    for (auto _ : state) {
        english = !english;
        if (english) {
            program.window->Englich1Click();
        } else {
            program.window->Russisch1Click();
        }
    }
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kk::bench::runWindowBenchmarks(argc, argv);
}
