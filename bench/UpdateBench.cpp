// The draw update of the full history since 8 November 1997 into an empty database, through the
// stand-in service on loopback, beside the plain reference of the same requests sent one after
// the other with nothing parsed or stored. The difference is what parsing, appending and syncing
// every day to the disk cost.

#include "MakerService.h"

#include "base/DayNumber.h"
#include "draws/DrawUpdate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Setup {
    QUrl base;
    QString db;
    QDate today;
};

void fullHistoryUpdate(benchmark::State& state, const Setup& setup) {
    int requests = 0;
    for (auto _ : state) {
        QFile::remove(setup.db);
        kk::UpdateOptions options;
        options.databasePath = setup.db;
        options.serviceAddress = setup.base.toString();
        options.today = setup.today;
        kk::DrawUpdate update(options);
        kk::UpdateSummary summary;
        QEventLoop loop;
        QObject::connect(&update, &kk::DrawUpdate::finished, [&](const kk::UpdateSummary& s) {
            summary = s;
            loop.quit();
        });
        update.start();
        loop.exec();
        if (summary.end != kk::UpdateEnd::Completed) {
            state.SkipWithError("the update did not complete");
            return;
        }
        requests = summary.requests;
    }
    state.SetItemsProcessed(state.iterations() * requests);
    state.counters["requests"] = requests;
}

void plainRequests(benchmark::State& state, const Setup& setup) {
    int requests = 0;
    for (auto _ : state) {
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        requests = 0;
        for (QDate day = kk::nextDrawDay(QDate(1997, 11, 5)); day <= setup.today;
             day = kk::nextDrawDay(day)) {
            QNetworkReply* reply = network.get(QNetworkRequest(kk::drawDayAddress(setup.base, day)));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            benchmark::DoNotOptimize(reply->readAll());
            reply->deleteLater();
            ++requests;
        }
    }
    state.SetItemsProcessed(state.iterations() * requests);
    state.counters["requests"] = requests;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    QTemporaryDir dir;
    kk::service::ServiceOptions options;
    options.port = 0;
    options.today = QDate::currentDate();
    kk::service::MakerService service(options);
    if (!dir.isValid() || service.listen() == 0) {
        std::fprintf(stderr, "cannot start the benchmark service\n");
        return 1;
    }
    const Setup setup{service.baseAddress(), dir.filePath(QStringLiteral("Kronkugel.dat")), options.today};

    benchmark::RegisterBenchmark("FullHistoryUpdate", fullHistoryUpdate, setup)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("RefPlainRequests", plainRequests, setup)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
