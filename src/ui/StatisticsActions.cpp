// The statistics of the chart page: the handlers that count the draws of the statistics period
// (or the sheet's numbers), keep the bars in Series2 and draw them, and saving the chart.
#include "ui/MainWindow.h"

#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "platform/Platform.h"
#include "stats/Statistics.h"
#include "ui/ChartPage.h"
#include "ui/PrintPreview.h"
#include "ui/TipPage.h"
#include "ui/WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QChartView>
#include <QPointer>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <stdexcept>

// Throws kk::DrawFileError before anything is changed, so a failure leaves the chart as it was.
std::vector<kk::TZiehung> TForm1::readDrawFile() {
    // Reads every draw of the database at drawFilePath; the records the reader skipped go to
    // m_guard.noteDamagedRecords, and only the draws are returned, moved out of the list.
    kk::DrawList list = kk::readAllDraws(m_state.drawFilePath());
    m_guard.noteDamagedRecords(list.skippedRecords);
    return std::move(list.draws);
}

void TForm1::connectStatistics() {
    // The chart page's tool bar: "3er" is the triples; the bonus-ball frequency has no button
    // of its own and runs from "Kronkugel".
    connectButton("SpeedButton2", &TForm1::SpeedButton2Click);
    connectButton("SpeedButton9", &TForm1::SpeedButton9Click);
    // The group statistics share their handlers between the tool bar and the database page:
    // Button2Click counts pairs (group size 2), Button3Click triples (3) and Button4Click groups
    // of four, whichever button started them.
    connectButton("SpeedButton1", &TForm1::Button2Click);
    connectButton("SpeedButton3", &TForm1::Button3Click);
    connectButton("SpeedButton12", &TForm1::Button4Click);
    connectButton("SpeedButton19", &TForm1::Button5Click);
    connectButton("SpeedButton20", &TForm1::SuperseltenClick);
    connectButton("SpeedButton21", &TForm1::Button8Click);
    // The database page and the tip page.
    connectButton("Button2", &TForm1::Button2Click);
    connectButton("Button3", &TForm1::Button3Click);
    connectButton("Button4", &TForm1::Button4Click);
    connectButton("Button5", &TForm1::Button5Click);
    connectButton("Button8", &TForm1::Button8Click);
    connectButton("Button6", &TForm1::Button6Click);

    // An empty hover text is ignored, so the status panel keeps its last message rather than being
    // cleared.
    connect(m_chartPage, &kk::ChartPage::barHovered, this, [this](const QString& text) {
        if (!text.isEmpty()) {
            m_statusPanel2->setText(text);
        }
    });
    connect(m_chartPage, &kk::ChartPage::saveRequested, this, &TForm1::SaveChartPictureClick);
    connect(m_chartPage, &kk::ChartPage::printRequested, this, &TForm1::printChartClick);
}

kk::StatsPeriod TForm1::statisticsPeriod() const {
    // Both ends are read from the date edits on each call, from the statistics start to the target
    // date, as day numbers, so a handler sees the dates as they are when it runs.
    return {kk::dayNumberFromDate(m_statisticsStart->date()), kk::dayNumberFromDate(m_targetDate->date())};
}

void TForm1::showStatistic(const kk::BarSeries& series, kk::ChanceKind chance) {
    // Series2 keeps the bars and becomes the active series in place of Series1, so the state holds
    // what the chart shows; the bottom-axis title changes only when the series brings one, else
    // the last statistic's title stays.
    m_state.Series2 = series;
    m_state.Series2Active = true;
    m_state.Series1Active = false;
    if (series.title) {
        m_state.BottomAxisTitle = *series.title;
    }
    m_chartPage->showSeries(series, m_state.BottomAxisTitle, chance);
}

void TForm1::showChartPage() {
    m_pages->setCurrentWidget(m_chartPage);
}

void TForm1::drawNumberFrequency() {
    const kk::StatsPeriod period = statisticsPeriod();
    // The file is read before aktDatum and dfb change, so a DrawFileError leaves both as they
    // were.
    const std::vector<kk::TZiehung> draws = readDrawFile();
    m_state.aktDatum = period.start;
    m_state.dfb = period.end;
    showStatistic(kk::numberFrequency(draws, period, messageTable()), kk::ChanceKind::NumberFrequency);
}

void TForm1::drawGroupStatistic(int size) {
    // size is the group size handed to groupStatistic (2, 3 or 4 from the buttons); unlike the
    // frequency handlers this one brings up the chart page itself.
    const kk::StatsPeriod period = statisticsPeriod();
    const std::vector<kk::TZiehung> draws = readDrawFile();
    m_state.aktDatum = period.start;
    // The pairs leave the end of the period as it was.
    if (size > 2) {
        m_state.dfb = period.end;
    }
    const kk::GroupStatistic result = kk::groupStatistic(draws, period, size, messageTable());
    // The groups are tested against the counted draws in Zahl, which keeps the last of them.
    if (result.lastCounted) {
        m_state.Zahl = kk::drawNumbers(*result.lastCounted);
    }
    showStatistic(result.series, kk::ChanceKind::None);
    showChartPage();
}

void TForm1::SpeedButton2Click() {
    m_guard.run([this] {
        // Each handler runs inside m_guard.run; the WaitCursor object lives exactly as long as the
        // work in the lambda.
        const kk::WaitCursor wait;
        drawNumberFrequency();
    });
}

void TForm1::SpeedButton9Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        const kk::StatsPeriod period = statisticsPeriod();
        const std::vector<kk::TZiehung> draws = readDrawFile();
        m_state.aktDatum = period.start;
        m_state.dfb = period.end;
        // Like the number frequency, it stays on the current page; Label88Click shows the chart
        // page before calling it.
        showStatistic(kk::sumDistribution(draws, period, messageTable()), kk::ChanceKind::SumDistribution);
    });
}

void TForm1::Button2Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        drawGroupStatistic(2);
    });
}

void TForm1::Button3Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        drawGroupStatistic(3);
    });
}

void TForm1::Button4Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        drawGroupStatistic(4);
    });
}

void TForm1::Button5Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        const kk::StatsPeriod period = statisticsPeriod();
        const std::vector<kk::TZiehung> draws = readDrawFile();
        m_state.aktDatum = period.start;
        m_state.dfb = period.end;
        showStatistic(kk::overdueNumbers(draws, period, messageTable()), kk::ChanceKind::None);
        // Also while the tip calculation runs.
        showChartPage();
    });
}

void TForm1::SpeedButton3Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        const kk::StatsPeriod period = statisticsPeriod();
        const std::vector<kk::TZiehung> draws = readDrawFile();
        // Stores only the start: dfb keeps the end of whichever statistic last set it.
        m_state.aktDatum = period.start;
        showStatistic(kk::bonusFrequency(draws, period, messageTable()), kk::ChanceKind::BonusFrequency);
    });
}

void TForm1::Button8Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        const kk::StatsPeriod period = statisticsPeriod();
        // This statistic reports no file error: a database that cannot be read has no draws.
        std::vector<kk::TZiehung> draws;
        try {
            // Only a DrawFileError is caught; clear() makes sure the vector is empty, so
            // overdueBonus runs on no draws.
            draws = readDrawFile();
        } catch (const kk::DrawFileError&) {
            draws.clear();
        }
        m_state.aktDatum = period.start;
        showStatistic(kk::overdueBonus(draws, period, messageTable()), kk::ChanceKind::None);
        // The bonus-ball choice of the tip calculation runs it without bringing the chart up.
        if (!m_state.Berechnunglaeuft) {
            showChartPage();
        }
    });
}

void TForm1::SuperseltenClick() {
    // The chart page comes first because the bonus frequency does not switch pages on its own.
    showChartPage();
    SpeedButton3Click();
}

void TForm1::SuperAusClick() {
    // Runs the overdue bonus statistic, which shows the chart page only when no calculation is
    // running.
    Button8Click();
}

void TForm1::SpeedButton26Click() {
    showChartPage();
    SpeedButton2Click();
}

void TForm1::Label88Click() {
    // The label shortcuts all bring up the chart page before running their statistic; Label90 runs
    // Button4Click (groups of four) and Label91 runs Button3Click (triples).
    showChartPage();
    SpeedButton9Click();
}

void TForm1::Label89Click() {
    showChartPage();
    Button2Click();
}

void TForm1::Label90Click() {
    showChartPage();
    Button4Click();
}

void TForm1::Label91Click() {
    showChartPage();
    Button3Click();
}

void TForm1::Button6Click() {
    m_guard.run([this] {
        const kk::WaitCursor wait;
        kk::MainBoxTexts boxes;
        // The boxes are read in index order, box i being asked for with (i / 5, i % 5): box 7 is
        // (1, 2), box 12 is (2, 2). No draw file is read, and aktDatum and dfb stay as they were.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i] = m_tipPage->box(static_cast<int>(i / 5), static_cast<int>(i % 5))->text();
        }
        showStatistic(kk::tipDistribution(boxes, messageTable()), kk::ChanceKind::None);
        showChartPage();
    });
}

void TForm1::SaveChartPictureClick() {
    m_guard.run([this] {
        kk::FileDialogOptions options;
        options.title = kk::text(kk::msg::SaveChartPictureTitle);
        options.folder = m_state.Home;
        options.fileName = QStringLiteral("Diagramm.png");
        options.defaultExtension = QStringLiteral("png");
        options.filter = kk::text(kk::msg::PngImageFilter);
        // An empty path from the dialog ends the handler without writing anything.
        const QString path = m_platform.saveFileName(options);
        if (path.isEmpty()) {
            return;
        }
        QByteArray png;
        // The picture is encoded to PNG in memory first, so an encoding failure throws, naming the
        // path, before the chosen file is touched.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!m_chartPage->picture().save(&buffer, "PNG")) {
            throw std::runtime_error(kk::text(kk::msg::PictureNotSaved).arg(path).toStdString());
        }
        // Written aside and renamed over the chosen file, so a failure leaves what was there.
        kk::writeFileAtomically(path, png);
    });
}

void TForm1::printChartClick() {
    m_guard.run([this] {
        // The view is held by QPointer, so the print callback checks that the view still exists
        // each time it prints and prints nothing once it is gone.
        const QPointer<QChartView> view = m_chartPage->chartView();
        kk::showPrintPreview(this, m_platform, m_state.Home + QStringLiteral("Diagramm.pdf"),
                             [view](QPrinter& printer) {
                                 if (view) {
                                     kk::printWidget(*view, printer);
                                 }
                             });
    });
}
