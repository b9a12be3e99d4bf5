// The systems dialog and the chances panel of the tip page.
#include "WindowFixture.h"

#include "base/MessageTable.h"
#include "odds/SheetOdds.h"
#include "tips/TipFile.h"
#include "ui/SheetOddsPanel.h"
#include "ui/TipPage.h"
#include "ui/WheelDialog.h"
#include "wheel/Wheel.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <new>
#include <set>

namespace kk::test {
namespace {

// Opens the window on the January draws and shows it active before each test; the odds panel tests
// and the systems dialog tests derived from this fixture all start from that state.
class SheetOddsPanelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
        open();
        showActive();
    }

    SheetOddsPanel* panel() const { return window->tipPage()->oddsPanel(); }

    /// Waits until the panel shows the count of the sheet as it stands.
    void waitForOdds() const {
        // The count starts once the changes of the boxes are through.
        QCoreApplication::processEvents();
        // The played rows are read after the pending events, so the expected count matches the
        // sheet the panel is counting; an empty list means the panel must end with no odds at all
        // rather than a zero count.
        const std::vector<PlayedRow> rows = playedRows(window->tipPage()->sheet());
        // Polls for up to 20 seconds, processing events meanwhile, until the count has ended; a
        // count that never ends fails here instead of hanging the test.
        QTRY_VERIFY_WITH_TIMEOUT(!panel()->isCounting(), 20000);
        if (rows.empty()) {
            EXPECT_FALSE(panel()->shownOdds().has_value());
            return;
        }
        ASSERT_TRUE(panel()->shownOdds().has_value());
        // Only the number of rows is compared here; the chances themselves are checked by the
        // tests that call this.
        EXPECT_EQ(panel()->shownOdds()->rows, static_cast<int>(rows.size()));
    }
};

TEST_F(SheetOddsPanelTest, FollowsTheSheetWithTheExactCount) {
    EXPECT_EQ(text(QStringLiteral("ChancenStand")), kk::text(msg::OddsNoRows));

    // One row with its bonus ball: the jackpot is one draw of all 292,201,338.
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    waitForOdds();
    // Class 1 is the full hit with the bonus ball and class 12 the lowest; the texts below follow
    // the panel's German number format with dots as thousands separators.
    EXPECT_EQ(text(QStringLiteral("ChancenKlasse1")), QStringLiteral("5 + KK"));
    EXPECT_EQ(text(QStringLiteral("ChancenKlasse12")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("ChancenTipps1")), QStringLiteral("3,4·10⁻⁹"));
    EXPECT_EQ(text(QStringLiteral("ChancenBester1")), QStringLiteral("1 zu 292.201.338"));
    EXPECT_EQ(text(QStringLiteral("ChancenBester2")), QStringLiteral("1 zu 11.688.054"));
    // The single-row odds are copied so that the sheet with the row twice can be compared class by
    // class.
    const SheetOdds one = *panel()->shownOdds();

    // The same row twice buys nothing for the best row; its rows per draw double.
    setRow(3, {"5", "12", "33", "47", "69", "7"});
    waitForOdds();
    // A duplicated row leaves the best single row as it was, so bestDraws stays equal per class,
    // while rowDraws counts both copies and doubles.
    for (std::size_t i = 0; i < one.classes.size(); ++i) {
        EXPECT_EQ(panel()->shownOdds()->classes[i].bestDraws, one.classes[i].bestDraws) << i;
        EXPECT_EQ(panel()->shownOdds()->classes[i].rowDraws, 2 * one.classes[i].rowDraws) << i;
    }

    // A half-typed row is not played; a cleared sheet shows no chances.
    setRow(5, {"1", "2"});
    waitForOdds();
    // Row 5 holds only two numbers and is not played, so the count stays at rows 0 and 3.
    EXPECT_EQ(panel()->shownOdds()->rows, 2);
    click(QStringLiteral("SpeedButton11"));
    waitForOdds();
    EXPECT_EQ(text(QStringLiteral("ChancenBester1")), QString());
    EXPECT_EQ(text(QStringLiteral("ChancenStand")), kk::text(msg::OddsNoRows));
}

TEST_F(SheetOddsPanelTest, AFailedCountSaysSoInsteadOfCountingForEver) {
    // The counter is replaced by one that throws std::bad_alloc, so the panel has to catch the
    // failure, stop counting and show the failure text instead of staying busy.
    panel()->setCounter([](const std::vector<PlayedRow>&,
                           const std::atomic<bool>*) -> std::optional<SheetOdds> { throw std::bad_alloc(); });
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    QCoreApplication::processEvents();
    // waitForOdds is not used here, as it would demand odds for the played row.
    QTRY_VERIFY_WITH_TIMEOUT(!panel()->isCounting(), 20000);
    EXPECT_FALSE(panel()->shownOdds().has_value());
    EXPECT_EQ(text(QStringLiteral("ChancenStand")), kk::text(msg::OddsCountFailed));

    // The next sheet is counted again.
    panel()->setCounter({});
    setRow(1, {"1", "2", "3", "4", "5", "6"});
    waitForOdds();
    EXPECT_EQ(panel()->shownOdds()->rows, 2);
}

TEST_F(SheetOddsPanelTest, TypingOnWhileACountRunsShowsTheLastSheet) {
    // Twelve disjoint rows, changed one box at a time: only the final sheet's count is shown.
    for (int row = 0; row < kSheetRows; ++row) {
        QStringList texts;
        for (int c = 0; c < 5; ++c) {
            texts << QString::number(row * 5 + c + 1);
        }
        setRow(row, texts);
        QCoreApplication::processEvents();
    }
    waitForOdds();
    // The expected odds come from calling sheetOdds directly on the final sheet, so a panel still
    // showing the count of an earlier sheet would differ in some class.
    const std::optional<SheetOdds> expected = sheetOdds(playedRows(window->tipPage()->sheet()));
    ASSERT_TRUE(expected.has_value());
    for (std::size_t i = 0; i < expected->classes.size(); ++i) {
        EXPECT_EQ(panel()->shownOdds()->classes[i].bestDraws, expected->classes[i].bestDraws) << i;
    }
    EXPECT_EQ(panel()->shownOdds()->anyThreePlusDraws, expected->anyThreePlusDraws);
}

// Reuses the opened and active window; the helpers drive the wheel dialog opened from
// SystemButton.
class SystemsWindowTest : public SheetOddsPanelTest {
protected:
    // EXPECT is used because gtest's ASSERT macros need a void function; callers therefore assert
    // the pointer again before using it.
    WheelDialog* openDialog() {
        click(QStringLiteral("SystemButton"));
        auto* dialog = window->findChild<WheelDialog*>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Fills the dialog: the numbers as space-separated text, the guarantee as hits among drawn
    // numbers, the bonus numbers as text and the time budget in SystemZeit.
    void ask(WheelDialog* dialog, const QString& numbers, int hits, int drawn, const QString& bonus = {},
             int seconds = 1) {
        dialog->findChild<QLineEdit*>(QStringLiteral("SystemZahlen"))->setText(numbers);
        dialog->findChild<QSpinBox*>(QStringLiteral("SystemGezogen"))->setValue(drawn);
        dialog->findChild<QSpinBox*>(QStringLiteral("SystemTreffer"))->setValue(hits);
        dialog->findChild<QLineEdit*>(QStringLiteral("SystemKK"))->setText(bonus);
        dialog->findChild<QSpinBox*>(QStringLiteral("SystemZeit"))->setValue(seconds);
    }

    void runSearch(WheelDialog* dialog) {
        // The spy is created before the click so a quickly emitted searchFinished is not lost; the
        // search must be running right after the click, and up to a minute is allowed for it to
        // finish.
        QSignalSpy finished(dialog, &WheelDialog::searchFinished);
        dialog->findChild<QPushButton*>(QStringLiteral("SystemBerechnen"))->click();
        ASSERT_TRUE(dialog->isSearching());
        ASSERT_TRUE(finished.wait(60000));
    }

    // Splits at spaces and skips empty parts, so "1  2 3" gives 1, 2, 3; a part that is no number
    // becomes 0 through toInt.
    static std::vector<int> numbersOf(const QString& text) {
        std::vector<int> numbers;
        for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            numbers.push_back(part.toInt());
        }
        return numbers;
    }
};

TEST_F(SystemsWindowTest, AVerifiedSystemGoesIntoTheUnlockedRows) {
    setRow(0, {"1", "2", "3", "4", "5", "6"});
    window->tipPage()->setRowLocked(0, true);
    setRow(2, {"9", "19", "29", "39", "49"});
    WheelDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Row 0 is full and locked and row 2 holds five numbers, so the system rows go into rows 1 to
    // 3 and overwrite row 2.
    ask(dialog, QStringLiteral("3 7 11 20 31 44 60"), 2, 2, QStringLiteral("3, 7"));
    runSearch(dialog);

    const WheelResult& result = dialog->result();
    ASSERT_FALSE(result.rows.empty());
    const std::vector<int> numbers{3, 7, 11, 20, 31, 44, 60};
    // nullopt from firstUncoveredSet means every pair of the seven numbers appears in at least one
    // row.
    EXPECT_EQ(firstUncoveredSet(numbers, 2, 2, result.rows), std::nullopt);
    EXPECT_EQ(result.rows.size(), 3u) << "three rows meet every pair of seven numbers";
    EXPECT_EQ(result.bound.kind, WheelBoundKind::Schoenheim);
    EXPECT_TRUE(text(QStringLiteral("SystemStand")).startsWith(QStringLiteral("3 Tipps, untere Schranke 3 (Schönheim)")))
        << text(QStringLiteral("SystemStand")).toStdString();
    // Three rows in the list are separated by two line breaks.
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("SystemTipps"))->toPlainText().count(QLatin1Char('\n')), 2);

    // Row 3 holds numbers: the window asks before it replaces them.
    platform.queueYesNo(true);
    dialog->findChild<QPushButton*>(QStringLiteral("SystemAufZettel"))->click();
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].text, kk::text(msg::WheelReplaceRows));
    EXPECT_EQ(rowTexts(0).mid(0, 6), (QStringList{"1", "2", "3", "4", "5", "6"})) << "a locked row stays";
    for (int row = 1; row <= 3; ++row) {
        const WheelRow& expected = result.rows[static_cast<std::size_t>(row - 1)];
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(box(row, c)->text(), QString::number(expected.main[static_cast<std::size_t>(c)]));
        }
        // The two bonus numbers 3 and 7 are laid on rows 1, 2 and 3 as 3, 7, 3.
        EXPECT_EQ(box(row, kBonusBox)->text(), row == 2 ? QStringLiteral("7") : QStringLiteral("3"));
    }
    for (int row = 4; row < kSheetRows; ++row) {
        EXPECT_TRUE(box(row, 0)->text().isEmpty()) << row;
    }

    // Declining keeps the sheet as it is.
    setRow(5, {"8", "9", "10", "11", "12"});
    // Answering no leaves row 5 with its own numbers.
    platform.queueYesNo(false);
    dialog->findChild<QPushButton*>(QStringLiteral("SystemAufZettel"))->click();
    EXPECT_EQ(box(5, 0)->text(), QStringLiteral("8"));
}

TEST_F(SystemsWindowTest, PuttingASystemOnTheSheetSurvivesAnUnreadableDatabase) {
    // The sheet check after "Auf den Zettel" reads the database; a folder in its place ends that
    // check with one message, the rows stay on the sheet and the window lives on.
    WheelDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ask(dialog, QStringLiteral("3 7 11 20 31 44 60"), 2, 2);
    runSearch(dialog);
    // A folder at the database path makes the file unreadable for the sheet check that follows the
    // button.
    QFile::remove(databasePath());
    ASSERT_TRUE(QDir().mkpath(databasePath()));
    // Cleared so that only errors raised by the button are counted.
    platform.errors.clear();
    dialog->findChild<QPushButton*>(QStringLiteral("SystemAufZettel"))->click();
    EXPECT_EQ(platform.errors.size(), 1) << platform.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(box(0, 0)->text().isEmpty());
}

TEST_F(SystemsWindowTest, NoSystemGoesOnTheSheetWhileACalculationWritesIt) {
    WheelDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ask(dialog, QStringLiteral("3 7 11 20 31 44 60"), 2, 2);
    runSearch(dialog);
    // While a calculation runs the button must refuse; the state is set back to Idle before the
    // checks so the second click can succeed.
    window->state().calculation = CalculationRun::Running;
    dialog->findChild<QPushButton*>(QStringLiteral("SystemAufZettel"))->click();
    window->state().calculation = CalculationRun::Idle;
    EXPECT_TRUE(box(0, 0)->text().isEmpty());
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")), kk::text(msg::WaitForCalculationOrUpdate));
    // The dialog's status must not report the three rows as put on the sheet.
    EXPECT_NE(text(QStringLiteral("SystemStand")), kk::text(msg::WheelPutOnSheet).arg(3));

    dialog->findChild<QPushButton*>(QStringLiteral("SystemAufZettel"))->click();
    EXPECT_FALSE(box(0, 0)->text().isEmpty());
}

TEST_F(SystemsWindowTest, ASystemLargerThanTheSheetIsSavedAsTipFilesAndAList) {
    WheelDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ask(dialog, QStringLiteral("2 4 6 8 10 12 14 16 18 20 22 24"), 4, 4);
    runSearch(dialog);
    const WheelResult& result = dialog->result();
    // Twelve numbers with a four-of-four guarantee need more rows than the sheet holds, so the
    // button for the sheet is disabled.
    ASSERT_GT(result.rows.size(), static_cast<std::size_t>(kSheetRows));
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("SystemAufZettel"))->isEnabled());
    EXPECT_TRUE(text(QStringLiteral("SystemStand"))
                    .contains(kk::text(msg::WheelTooLargeForSheet).arg(result.rows.size()).arg(kSheetRows)));

    platform.queueSaveFileName(folder.filePath(QStringLiteral("mine.vlt")));
    dialog->findChild<QPushButton*>(QStringLiteral("SystemSpeichern"))->click();
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join(QLatin1Char('\n')).toStdString();
    // Ceiling division: with 12 rows a sheet, 30 rows give (30 + 11) / 12 = 3 files.
    const std::size_t files = (result.rows.size() + kSheetRows - 1) / kSheetRows;
    std::vector<WheelRow> readBack;
    for (std::size_t f = 1; f <= files; ++f) {
        // The files are named after the chosen name with a two-digit number, mine-01.vlt,
        // mine-02.vlt and so on, next to the list mine.txt.
        const Sheet sheet =
            sheetFromTipFile(readTipFile(folder.filePath(QStringLiteral("mine-%1.vlt").arg(f, 2, 10, QLatin1Char('0')))));
        for (const PlayedRow& row : playedRows(sheet)) {
            readBack.push_back(WheelRow{row.main, row.bonus});
        }
    }
    // Read back in file order, the rows must equal the system row for row, so the split neither
    // loses nor reorders any.
    EXPECT_EQ(readBack, result.rows);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("mine.txt"))));
    EXPECT_TRUE(text(QStringLiteral("SystemStand")).startsWith(QString::number(files)));
}

TEST_F(SystemsWindowTest, BadInputIsNamedAndSearchesNothing) {
    WheelDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Each case has one bad field and the exact message expected for it.
    const struct {
        const char* numbers;
        int hits;
        int drawn;
        const char* bonus;
        QString error;
    } cases[] = {
        {"1 2 3 3 4 5 6", 2, 2, "", kk::text(msg::WheelNumberRepeated).arg(3)},
        {"1 2 3 4 5 70", 2, 2, "", kk::text(msg::WheelNumberOutOfRange).arg(70)},
        {"1 2 3 4 5", 2, 2, "", kk::text(msg::WheelNumberCount).arg(6).arg(30).arg(5)},
        {"1 2 x 4 5 6", 2, 2, "", kk::text(msg::WheelNotANumber).arg(QStringLiteral("x"))},
        {"1 2 3 4 5 6", 4, 3, "", kk::text(msg::WheelGuaranteeInvalid).arg(4).arg(3)},
        {"1 2 3 4 5 6", 2, 2, "27", kk::text(msg::WheelBonusOutOfRange).arg(27)},
    };
    for (const auto& c : cases) {
        platform.errors.clear();
        ask(dialog, QString::fromUtf8(c.numbers), c.hits, c.drawn, QString::fromUtf8(c.bonus));
        dialog->findChild<QPushButton*>(QStringLiteral("SystemBerechnen"))->click();
        // No bad case may start a search; each reports one error, and the dialog's status shows
        // the same text.
        EXPECT_FALSE(dialog->isSearching()) << c.numbers;
        ASSERT_EQ(platform.errors.size(), 1) << c.numbers;
        EXPECT_EQ(platform.errors[0], c.error);
        EXPECT_EQ(text(QStringLiteral("SystemStand")), c.error);
    }
}

TEST_F(SystemsWindowTest, StoppingKeepsTheBestVerifiedSystem) {
    WheelDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const QString numbers = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
    // A budget of 600 seconds keeps the search of twenty numbers running until the stop below.
    ask(dialog, numbers, 4, 4, {}, 600);
    QSignalSpy finished(dialog, &WheelDialog::searchFinished);
    auto* start = dialog->findChild<QPushButton*>(QStringLiteral("SystemBerechnen"));
    start->click();
    // While a search runs, the start button doubles as the stop button.
    EXPECT_EQ(start->text(), kk::text(msg::WheelStop));
    // Once a first system stands, the stop ends the search with it.
    QTRY_VERIFY_WITH_TIMEOUT(text(QStringLiteral("SystemStand")).contains(QStringLiteral("bestes System")), 60000);
    start->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(dialog->result().stopped);
    ASSERT_FALSE(dialog->result().rows.empty());
    // A stopped search still yields a system that covers every four of the twenty numbers.
    EXPECT_EQ(firstUncoveredSet(numbersOf(numbers), 4, 4, dialog->result().rows), std::nullopt);
    EXPECT_EQ(start->text(), QStringLiteral("&Berechnen"));

    // Closing during a search ends it without waiting for the budget.
    start->click();
    ASSERT_TRUE(dialog->isSearching());
    dialog->close();
    EXPECT_FALSE(dialog->isSearching());
}

} // namespace
} // namespace kk::test
