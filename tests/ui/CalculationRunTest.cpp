// "Tipps berechnen" in the window: the same rows as the engine, the stop button, the end steps
// after every kind of ending, and the pool review in the number dialog.
#include "WindowFixture.h"

#include "draws/SyntheticHistory.h"
#include "generate/TipCalculation.h"
#include "ui/CalculationPage.h"
#include "ui/NumberDialog.h"
#include "ui/TipPage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace kk::test {
namespace {

const QDate kEvaluation(2020, 6, 10);
const QDate kStatisticsStart(2010, 1, 1);

class CalculationRunTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        history = syntheticHistory(11, QDate(2020, 12, 31));
        writeDatabase(databasePath(), history);
        open();
        showActive();
        setTargetDate(kEvaluation);
        find<QDateEdit>(QStringLiteral("DateTimePicker2"))->setDate(kStatisticsStart);
    }

    CalculationPage& page() const { return *window->calculationPage(); }
    QPushButton* button() const { return window->tipPage()->generateButton(); }
    QString panel1() const { return text(QStringLiteral("StatusBar1Panel1")); }
    QString panel2() const { return text(QStringLiteral("StatusBar1Panel2")); }

    /// The engine on its own, as the command line runs it, for the window's evaluation date.
    CalculationResult engine(const CalcOptions& options, RandomGenerator& random) const {
        const EvaluationDraws recent = evaluationDraws(history, dayNumberFromDate(kEvaluation));
        TipCalculation calculation(
            {history, {dayNumberFromDate(kStatisticsStart), recent.date}, recent.recent},
            window->messageTable());
        struct NoLocks final : CalculationObserver {
            std::optional<RowValues> lockedRow(int) override { return std::nullopt; }
            void rowFinished(int, const RowValues&, std::optional<int>) override {}
        } observer;
        return calculation.run(options, random, observer);
    }

    /// Options no candidate can meet, though the page takes each: five even numbers hold one
    /// prime at most (2), two with a prime bonus ball, and three are asked for.
    CalcOptions impossible(int thousands) const {
        CalcOptions options = page().options();
        options.CheckBox25 = true;
        options.UpDown15 = 5;
        options.UpDown16 = 0;
        options.CheckBox22 = true;
        options.UpDown10 = 3;
        options.UpDown7 = thousands;
        return options;
    }

    /// What a run that found no row says about the condition that rejected most candidates.
    static QString evenRejected() {
        return QStringLiteral("scheiterten an \"mindest Anzahl der gerade Zahlen in jedem Tipp\".");
    }

    /// The end steps ran: the caption is back, the sheet check is on, the saved options are back.
    void expectEnded(const CalcOptions& saved) const {
        EXPECT_EQ(button()->text(), QStringLiteral("Tipps berechnen"));
        EXPECT_TRUE(window->state().sortieren);
        EXPECT_FALSE(window->state().Berechnunglaeuft);
        EXPECT_FALSE(window->calculationRunning());
        EXPECT_EQ(page().options(), saved);
    }

    std::vector<TZiehung> history;
};

TEST_F(CalculationRunTest, TheWindowComputesTheEnginesRowsAndChecksThem) {
    const CalcOptions options = page().options();
    programRandom().setSeed(4711);
    click(QStringLiteral("BitBtn4"));

    RandomGenerator random(4711);
    const CalculationResult expected = engine(options, random);
    EXPECT_EQ(programRandom().seed(), random.seed());
    for (int row = 0; row < kSheetRows; ++row) {
        const RowValues& values = expected.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < kBoxesPerRow; ++column) {
            const int value = values[static_cast<std::size_t>(column)];
            EXPECT_EQ(box(row, column)->text(), value == 0 ? QString() : QString::number(value))
                << "row " << row + 1 << " box " << column + 1;
        }
    }
    // UpDown8 = 5: five rows; the rest stay empty with the sum 0.
    EXPECT_FALSE(box(4, 0)->text().isEmpty());
    EXPECT_TRUE(box(5, 0)->text().isEmpty());
    EXPECT_EQ(sumLabel(11)->text(), QString());
    // The sheet check ran against the draw at the evaluation date.
    EXPECT_FALSE(hitLabel(0)->text().isEmpty());
    EXPECT_EQ(targetDate(), QDate(2020, 6, 10));
    EXPECT_EQ(panel2(), QStringLiteral("Tipps wurden neu berechnet"));
    expectEnded(options);
}

TEST_F(CalculationRunTest, TheMenuItemRunsTheCalculationAndALockedRowIsKept) {
    setRow(2, {QStringLiteral("3"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("40"),
               QStringLiteral("62"), QStringLiteral("9")});
    window->tipPage()->setRowLocked(2, true);
    find<QAction>(QStringLiteral("Berechnen1"))->trigger();

    EXPECT_EQ(rowTexts(2).mid(0, 6),
              (QStringList{QStringLiteral("3"), QStringLiteral("14"), QStringLiteral("15"),
                           QStringLiteral("40"), QStringLiteral("62"), QStringLiteral("9")}));
    // Every computed row after it shares one or two numbers with it (the design defaults).
    const QSet<QString> locked{QStringLiteral("3"), QStringLiteral("14"), QStringLiteral("15"),
                               QStringLiteral("40"), QStringLiteral("62")};
    for (int row = 3; row < 5; ++row) {
        int common = 0;
        for (int column = 0; column < 5; ++column) {
            common += locked.contains(box(row, column)->text()) ? 1 : 0;
        }
        EXPECT_TRUE(common >= 1 && common <= 2) << "row " << row + 1;
    }
}

TEST_F(CalculationRunTest, TheStopButtonEndsARunningCalculation) {
    const CalcOptions saved = page().options();
    page().setOptions(impossible(30000));
    const CalcOptions started = page().options();
    // The click arrives while the calculation lets the window process its events.
    QTimer::singleShot(100, button(), &QPushButton::click);
    click(QStringLiteral("BitBtn4"));

    EXPECT_EQ(panel1(), QStringLiteral("Stoppen"));
    // Stopped over empty rows: it says so, and why no row was found.
    EXPECT_TRUE(panel2().startsWith(QStringLiteral("Berechnung gestoppt: 0 von 5 Tipps berechnet. Die meisten "
                                                   "Versuche (")))
        << panel2().toStdString();
    EXPECT_TRUE(panel2().endsWith(evenRejected())) << panel2().toStdString();
    for (int row = 0; row < kSheetRows; ++row) {
        EXPECT_TRUE(box(row, 0)->text().isEmpty()) << "row " << row + 1;
    }
    expectEnded(started);
    page().setOptions(saved);
}

TEST_F(CalculationRunTest, OnlyAStopRequestEndsARunNeverAChangedCaption) {
    // A language switch may rewrite the button's caption or the message table while a calculation
    // runs. Neither is a stop request, and every way to stop must still end the run.
    const CalcOptions saved = page().options();
    page().setOptions(impossible(30000));
    const CalcOptions started = page().options();
    auto* messages = find<QPlainTextEdit>(QStringLiteral("Memo2"));
    const QString table = messages->toPlainText();

    const std::function<void()> unchanged = [] {
    };
    const std::function<void()> stopRowRenamed = [&] {
        QStringList rows = table.split(QLatin1Char('\n'));
        rows[42] = QStringLiteral("Stop");
        messages->setPlainText(rows.join(QLatin1Char('\n')));
    };
    const std::function<void()> buttonRenamed = [&] {
        button()->setText(QStringLiteral("Stop"));
    };
    const std::function<void()> byButton = [&] {
        button()->click();
    };
    const std::function<void()> byMenu = [&] {
        find<QAction>(QStringLiteral("Berechnen1"))->trigger();
    };
    const std::function<void()> byShortcut = [&] {
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        std::function<void()> relabel;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"menu item", unchanged, byMenu},
        {"message row of Stoppen renamed, button", stopRowRenamed, byButton},
        {"button renamed, Ctrl+R", buttonRenamed, byShortcut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool runningAfterRelabel = false;
        QTimer::singleShot(50, window.get(), [&] {
            c.relabel();
            QTimer::singleShot(200, window.get(), [&] {
                runningAfterRelabel = window->state().calculation == CalculationRun::Running;
                c.stop();
            });
        });
        click(QStringLiteral("BitBtn4"));

        EXPECT_TRUE(runningAfterRelabel);
        EXPECT_TRUE(panel2().startsWith(QStringLiteral("Berechnung gestoppt: 0 von 5 Tipps berechnet.")))
            << panel2().toStdString();
        expectEnded(started);
        messages->setPlainText(table);
    }
    page().setOptions(saved);
}

TEST_F(CalculationRunTest, TheRunLimitEmptiesTheRowsAndTheRelaxationsAreUndone) {
    CalcOptions options = impossible(25);
    options.CheckBox8 = true;
    page().setOptions(options);
    const CalcOptions started = page().options();
    click(QStringLiteral("BitBtn4"));

    // With the forced pair on for the first half, either option may have rejected most.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ändern Sie die Parameter um 12 Tipps zuberechnen Die meisten "
                                                  "Versuche \\(\\d+\\) scheiterten an \"[^\"]+\"\\.$"))
                    .match(panel2())
                    .hasMatch())
        << panel2().toStdString();
    // The whole of it in a box too: the status bar cuts it at its width.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, panel2());
    EXPECT_TRUE(box(0, 0)->text().isEmpty());
    // An empty row has no row sum.
    EXPECT_EQ(sumLabel(0)->text(), QString());
    // The forced pair was given up at half the limit and is back now.
    expectEnded(started);
}

TEST_F(CalculationRunTest, ClosingTheWindowStopsTheCalculationFirst) {
    page().setOptions(impossible(30000));
    QTimer::singleShot(100, window.get(), &QWidget::close);
    click(QStringLiteral("BitBtn4"));
    QTest::qWait(50);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->calculationRunning());
}

TEST_F(CalculationRunTest, AnUnreadableDatabaseStillRunsTheEndSteps) {
    const CalcOptions saved = page().options();
    QFile::remove(databasePath());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Kronkugel.dat")));
    click(QStringLiteral("BitBtn4"));
    EXPECT_EQ(platform.errors.size(), 1);
    expectEnded(saved);
}

// The pool review: the dialog is modal, so the test answers it from a timer.
TEST_F(CalculationRunTest, CancellingThePoolReviewEndsTheCalculationAtOnce) {
    CalcOptions options = page().options();
    options.CheckBox20 = true;
    page().setOptions(options);
    setRow(0, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
               QStringLiteral("5"), QStringLiteral("6")});
    TForm6* dialog = window->numberDialog();
    bool reviewed = false;
    QTimer::singleShot(0, dialog, [&] {
        // Every number with an entry is ticked, its weight its number of entries.
        reviewed = dialog->isVisible() && dialog->isNumberChecked(69) && !dialog->weightText(69).isEmpty();
        dialog->reject();
    });
    click(QStringLiteral("BitBtn4"));
    EXPECT_TRUE(reviewed);
    // The sheet was cleared before the review; nothing was computed.
    EXPECT_TRUE(box(0, 0)->text().isEmpty());
    EXPECT_NE(panel2(), QStringLiteral("Tipps wurden neu berechnet"));
    EXPECT_EQ(button()->text(), QStringLiteral("Tipps berechnen"));
    EXPECT_TRUE(window->state().sortieren);
}

TEST_F(CalculationRunTest, APoolOfFourNumbersIsReportedWithTheOptionsThatLimitIt) {
    CalcOptions options = page().options();
    options.CheckBox20 = true;
    page().setOptions(options);
    TForm6* dialog = window->numberDialog();
    QTimer::singleShot(0, dialog, [&] {
        for (int n = 1; n <= 69; ++n) {
            dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n))->setChecked(n <= 4);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
    });
    click(QStringLiteral("BitBtn4"));
    EXPECT_TRUE(panel2().startsWith(QStringLiteral("Der Zahlenpool enthält nur 4 verschiedene Zahlen")))
        << panel2().toStdString();
    EXPECT_TRUE(box(0, 0)->text().isEmpty());
    EXPECT_EQ(button()->text(), QStringLiteral("Tipps berechnen"));
}

} // namespace
} // namespace kk::test
