// The tip calculation in the window: "Tipps berechnen" starts it and, as "Stoppen", stops it. The
// engine (generate/TipCalculation) does the work; the window prepares the draws, serves the
// locked rows, writes the finished rows and keeps itself responsive between candidates.

#include "ui/MainWindow.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "generate/TipCalculation.h"
#include "ui/CalculationPage.h"
#include "ui/NumberDialog.h"
#include "ui/TipPage.h"
#include "ui/WaitCursor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

constexpr int kRowBeginning = 41;
constexpr int kRowRandom = 60;
constexpr int kRowRandomStop = 61;

} // namespace

/// The window's side of a running calculation.
class TForm1::CalculationWindowObserver final : public kk::CalculationObserver {
public:
    explicit CalculationWindowObserver(TForm1& window) : w(window) {}

    void poolStatus(const QString& text) override { w.m_statusPanel2->setText(text); }

    std::optional<kk::NumberPool> reviewPool(const kk::NumberPool& pool) override {
        return w.reviewPool(pool);
    }

    void rowsStarted() override {
        w.m_statusPanel2->setText(w.message(kRowBeginning));
        w.m_state.Berechnunglaeuft = true;
        w.m_pages->setCurrentWidget(w.m_tipPage);
        w.m_calculationProgress->setRange(0, std::max(w.m_state.LaufMax, 1));
        w.m_calculationProgress->setValue(0);
        w.m_calculationProgress->setVisible(true);
    }

    std::optional<kk::RowValues> lockedRow(int row) override {
        if (!w.m_tipPage->isRowLocked(row)) {
            return std::nullopt;
        }
        kk::RowValues values{};
        for (int column = 0; column < kk::kBoxesPerRow; ++column) {
            values[static_cast<std::size_t>(column)] =
                kk::strToInt(w.m_tipPage->box(row, column)->text()).value_or(0);
        }
        return values;
    }

    void rowFinished(int row, const kk::RowValues& values, std::optional<int> sum) override {
        for (int column = 0; column < kk::kBoxesPerRow; ++column) {
            // The value check of the box turns a 0 into an empty box.
            w.m_tipPage->box(row, column)->setText(QString::number(values[static_cast<std::size_t>(column)]));
        }
        if (sum) {
            w.m_tipPage->sumLabel(row)->setText(QString::number(*sum));
        }
        w.m_tipPage->repaint();
    }

    void optionsChanged(const kk::CalcOptions& options) override { w.m_calculationPage->setOptions(options); }

    bool keepGoing(const kk::CalculationProgress& progress, kk::CalcOptions& options) override {
        w.m_statusPanel2->setText(
            kk::candidateStatus(progress.row, progress.latest, progress.latestSum, w.messageTable()));
        w.m_calculationProgress->setFormat(kk::text(kk::msg::CalculationProgressFormat).arg(progress.row));
        w.m_calculationProgress->setValue(progress.runs);
        // The stop click and any change of the options arrive here.
        QCoreApplication::processEvents();
        options = w.m_calculationPage->options();
        return w.m_state.calculation == kk::CalculationRun::Running;
    }

private:
    TForm1& w;
};

void TForm1::Label28Click() {
    QPushButton* button = m_tipPage->generateButton();
    switch (m_state.calculation) {
    case kk::CalculationRun::Running:
        // The calculation sees the request at its next candidate and runs its end steps.
        m_state.calculation = kk::CalculationRun::StopRequested;
        button->setText(m_state.Tippsberechnen);
        return;
    case kk::CalculationRun::StopRequested:
        // Still ending: a second click must not start a new run inside the ending one.
        return;
    case kk::CalculationRun::Idle:
        break;
    }
    if (m_state.Tippsberechnen.isEmpty()) {
        m_state.Tippsberechnen = button->text();
    }
    m_state.calculation = kk::CalculationRun::Running;
    button->setText(message(kk::msg::Stoppen));
    runCalculation();
}

void TForm1::runCalculation() {
    QPushButton* button = m_tipPage->generateButton();
    const kk::CalcOptions saved = m_calculationPage->options();
    m_state.sortieren = false;
    m_state.LaufMax = saved.UpDown7 * 1000;
    std::optional<kk::WaitCursor> wait;
    wait.emplace();

    kk::CalculationResult result;
    bool computed = false;
    kk::ShownDraw evaluationDraw;
    const bool ok = m_guard.run([&] {
        // The draw at the evaluation date and the two before it; the shown draw becomes the one
        // at the evaluation date, so the statistics period ends with it.
        const double evaluationDate = kk::dayNumberFromDate(m_targetDate->date());
        if (goToDate().outcome == kk::NavigationOutcome::FileMissing) {
            return;
        }
        evaluationDraw = m_state;
        const std::vector<kk::TZiehung> draws = readDrawFile();
        const kk::EvaluationDraws recent = kk::evaluationDraws(draws, evaluationDate);

        m_tipPage->SpeedButton11Click();
        const kk::StatsPeriod period{kk::dayNumberFromDate(m_statisticsStart->date()), recent.date};
        kk::TipCalculation calculation({draws, period, recent.recent}, messageTable());
        CalculationWindowObserver observer(*this);
        // The seed the rows grow from: with the options and the draws it makes them again.
        const std::uint32_t seed = kk::programRandom().seed();
        result = calculation.run(saved, kk::programRandom(), observer);
        computed = true;
        m_sheetOrigin = {kk::TicketSource::Calculation,
                         QStringLiteral("seed %1, evaluation date %2")
                             .arg(seed)
                             .arg(m_targetDate->date().toString(Qt::ISODate))};
    });
    m_calculationProgress->setVisible(false);

    if (computed && result.cancelled) {
        // The review was cancelled before anything was computed.
        m_state.sortieren = true;
        m_state.calculation = kk::CalculationRun::Idle;
        button->setText(m_state.Tippsberechnen);
        return;
    }

    // The end steps run however the calculation ended, also after an error.
    if (computed) {
        // The shown draw may have changed meanwhile (an update that ended); the sheet is checked
        // against the draw at the evaluation date.
        static_cast<kk::ShownDraw&>(m_state) = evaluationDraw;
        displayShownDraw();
    }
    m_state.sortieren = true;
    if (computed) {
        Komplettcheck();
    }
    wait.reset();
    if (ok && computed) {
        QStringList captions;
        for (const QString& name : result.limitingOptions) {
            const QAbstractButton* control = m_calculationPage->switchControl(name);
            captions << (control ? control->text().remove(QLatin1Char('&')) : name);
        }
        QString rejecting;
        if (result.mostRejecting == QLatin1String("UpDown1")) {
            rejecting = kk::text(kk::msg::CrossSumRange).arg(saved.UpDown1).arg(saved.UpDown2);
        } else if (const QAbstractButton* control = m_calculationPage->switchControl(result.mostRejecting)) {
            rejecting = control->text().remove(QLatin1Char('&')).trimmed();
        }
        const kk::CalculationStatus status = kk::calculationStatus(result, messageTable(), captions, rejecting);
        if (status.panel1) {
            m_statusPanel1->setText(*status.panel1);
        }
        m_statusPanel2->setText(status.panel2);
        // A run that ended without every row says why where the whole text can be read: the
        // status bar cuts it at its width.
        if (!result.stopped && (result.poolTooSmall || result.rowsFound < result.rowsWanted)) {
            m_reporter.message(status.panel2);
        }
    }
    m_calculationPage->setOptions(kk::restoredOptions(m_calculationPage->options(), saved));
    m_state.Berechnunglaeuft = false;
    m_state.calculation = kk::CalculationRun::Idle;
    button->setText(m_state.Tippsberechnen);
    if (m_closeAfterCalculation) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

std::optional<kk::NumberPool> TForm1::reviewPool(const kk::NumberPool& pool) {
    m_pages->setCurrentWidget(m_tipPage);
    TForm6* dialog = numberDialog();
    dialog->showListMode(message(kRowRandom), message(kRowRandomStop), kk::poolCounts(pool));
    // The normal cursor while the user works in the dialog; the hourglass again afterwards.
    QApplication::restoreOverrideCursor();
    const int answer = dialog->exec();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (answer == QDialog::Accepted) {
        return pool;
    }
    if (answer == TForm6::Retry) {
        return dialog->rebuiltPool();
    }
    return std::nullopt;
}
