// "Tipps in DB suchen" (SpeedButton4) in the window: the threshold asked for, the draws of the
// statistics period shown one by one with every row's hits, the questions, what stopping and a full
// run leave in the window and the chart, and how failures are reported.
#include "WindowFixture.h"

#include "base/MessageTable.h"
#include "draws/DrawNavigation.h"
#include "stats/Statistics.h"
#include "ui/ChartPage.h"
#include "ui/TipPage.h"

#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QStackedBarSeries>
#include <QTabWidget>

#include <limits>

namespace kk::test {
namespace {

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);

class SearchWindowTest : public WindowTest {
protected:
    // The January draws (7, 11 and 14 January 2017). The window shows the last of them (Position 2)
    // and has checked the sheet against it; the statistics period runs from 7 to 11 January.
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
        open();
        window->state().sortieren = true;
        find<QDateEdit>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2017, 1, 7));
    }

    // Fills the rows, goes to 14 January (checking the sheet), then sets the end of the period.
    void prepare(const std::vector<QStringList>& rows, const QDate& end = QDate(2017, 1, 11)) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            setRow(static_cast<int>(r), rows[r]);
        }
        setTargetDate(QDate(2017, 1, 14));
        click(QStringLiteral("SpeedButton5"));
        ASSERT_EQ(window->state().Position, 2);
        setTargetDate(end);
        click(QStringLiteral("SpeedButton2")); // a chart to replace: the number frequency
        ASSERT_EQ(window->state().Series2.bars.size(), 69u);
        platform.clearRecords();
    }

    void search(const std::optional<QString>& threshold) {
        platform.queueInput(threshold);
        click(QStringLiteral("SpeedButton4"));
    }

    const ShownDraw& shown() const { return window->state(); }

    void setBonusCounts(bool on) const { find<QCheckBox>(QStringLiteral("CheckBox31"))->setChecked(on); }

    QStringList hitTexts() const {
        QStringList texts;
        for (int r = 0; r < kSheetRows; ++r) {
            texts << hitLabel(r)->text();
        }
        return texts;
    }
    /// 'R' for a red hit label, 'b' for one in the theme's colour.
    QString hitColours() const {
        QString text;
        for (int r = 0; r < kSheetRows; ++r) {
            text += hitLabel(r)->palette().color(QPalette::WindowText) == kRed ? QLatin1Char('R')
                                                                               : QLatin1Char('b');
        }
        return text;
    }

    static QString searchLine(const TZiehung& record) {
        return drawLine(record.Datum, drawNumbers(record), DrawLineStyle::Search, QLocale());
    }

    /// The bars the chart holds: (height, colour) per category; no series means none.
    std::vector<std::pair<double, QColor>> chartBars() const {
        std::vector<std::pair<double, QColor>> bars;
        for (QAbstractSeries* series : window->chartPage()->chart()->series()) {
            auto* stacked = qobject_cast<QStackedBarSeries*>(series);
            if (stacked == nullptr || stacked->barSets().isEmpty()) {
                continue;
            }
            for (qsizetype i = 0; i < stacked->barSets().first()->count(); ++i) {
                double height = 0;
                QColor colour;
                for (QBarSet* set : stacked->barSets()) {
                    height += set->at(i);
                    colour = set->color();
                }
                bars.emplace_back(height, colour);
            }
        }
        return bars;
    }

    QString date(int day) const { return QLocale().toString(QDate(2017, 1, day), QLocale::ShortFormat); }
};

TEST_F(SearchWindowTest, TheButtonIsEnabledAndExplainsItself) {
    auto* button = find<QAbstractButton>(QStringLiteral("SpeedButton4"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Tipps in DB suchen"));
    EXPECT_EQ(button->toolTip(),
              QStringLiteral("Hier können Sie suchen ob dieser Tipp schon einmal gezogen wurde"));
}

TEST_F(SearchWindowTest, AFullRunShowsTheLastDrawOfThePeriodWithItsHitsAndLeavesTwelveZeroBars) {
    // 11 January: 3 9 17 50 61, KK 7.
    prepare({{"3", "9", "17", "50", "1", "7"},
             {"3", "9", "17", "2", "1", "7"},
             {"3", "9", "4", "2", "1", "7"},
             {"3", "9", "4", "2", "1", "8"},
             {"", "9", "17", "50", "61", "7"},
             {"9", "9", "9", "9", "9", "1"}});
    const MainState before = window->state();
    const QStringList boxesBefore = rowTexts(0);
    const QColor firstBoxBefore = box(0, 0)->palette().color(QPalette::Base);
    window->state().BottomAxisTitle = QStringLiteral("kept");

    // Cancel cancels: nothing is searched, nothing changes.
    search(std::nullopt);
    ASSERT_EQ(platform.inputs.size(), 1u);
    EXPECT_EQ(window->state().Series2.bars.size(), 69u);
    EXPECT_EQ(window->state().BottomAxisTitle, QStringLiteral("kept"));
    platform.clearRecords();

    search(QStringLiteral("7")); // the proposal, which nothing reaches
    ASSERT_EQ(platform.inputs.size(), 1u);
    // The question in the body, where it can be read; the short name in the title.
    EXPECT_EQ(platform.inputs[0].prompt, window->message(msg::SearchThresholdTitle));
    EXPECT_EQ(platform.inputs[0].prompt, QStringLiteral("Bei wievielen Zahlen Übereinstellung stoppen?"));
    EXPECT_EQ(platform.inputs[0].title, QStringLiteral("Tipp-Test"));
    EXPECT_EQ(platform.inputs[0].value, QStringLiteral("7"));
    // The end is told: how many draws were searched and how often the hits asked for came.
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")),
              QStringLiteral(
                  "Die Suche ist beendet: 2 Ziehungen durchsucht, 0 Mal die gesuchte Trefferzahl gefunden."));
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(platform.messages.empty());

    // The last draw of the period is shown, in the search's wording.
    const TZiehung last = januaryDraws()[1];
    EXPECT_EQ(text(QStringLiteral("Label35")), searchLine(last));
    EXPECT_EQ(text(QStringLiteral("Label35")),
              QStringLiteral("Mi 11.01.17    3  9  17  50  61  KK: 7     KF: 3"));
    EXPECT_EQ(text(QStringLiteral("Label29")), searchLine(last));
    EXPECT_EQ(text(QStringLiteral("Label13")), QStringLiteral("Quersumme: 140"));
    const MainState& after = window->state();
    EXPECT_EQ(after.Datum1, last.Datum);
    EXPECT_EQ(after.Zahl, drawNumbers(last));
    EXPECT_EQ(after.drawLine, searchLine(last));
    // Position and DateTimePicker1 stay: the next step starts from the draw shown before.
    EXPECT_EQ(after.Position, before.Position);
    EXPECT_EQ(after.aktDatum, before.aktDatum);
    EXPECT_EQ(targetDate(), QDate(2017, 1, 11));

    EXPECT_EQ(hitTexts(),
              (QStringList{"4 + KK", "3 + KK", "2 + Z", "2", "0", "1", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(hitColours(), QStringLiteral("RRRbbbbbbbbb"));
    // The boxes are neither sorted nor coloured by the search.
    EXPECT_EQ(rowTexts(0), boxesBefore);
    EXPECT_EQ(box(0, 0)->palette().color(QPalette::Base), firstBoxBefore);

    // Twelve bars of height 0 in the series colour; the bottom axis keeps its title.
    EXPECT_TRUE(after.Series2Active);
    EXPECT_FALSE(after.Series1Active);
    ASSERT_EQ(after.Series2.bars.size(), 12u);
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(after.Series2.bars[static_cast<std::size_t>(x)], (Bar{x, 0, BarColour::Series}));
    }
    EXPECT_EQ(chartBars().size(), 12u);
    for (const auto& [height, colour] : chartBars()) {
        EXPECT_EQ(height, 0);
    }
    EXPECT_EQ(after.BottomAxisTitle, QStringLiteral("kept"));
    // The search does not change pages.
    EXPECT_EQ(find<QTabWidget>(QStringLiteral("PageControl1"))->currentIndex(), 0);

    // One step back goes from 14 January (Position 2) to 11 January, not from 11 to 7 January.
    click(QStringLiteral("SpeedButton6"));
    EXPECT_EQ(window->state().Datum1, last.Datum);
    EXPECT_EQ(window->state().Position, 1);
}

TEST_F(SearchWindowTest, RowOneWithThreeHitsAndTheBonusBallAsksFromFourWithTheOption) {
    // 7 January: 3 11 37 52 69, KK 5.
    prepare({{"3", "11", "37", "1", "2", "5"}});
    const QStringList labelsBefore = hitTexts();
    const BarSeries chartBefore = window->state().Series2;
    QString shownWhileAsked;
    QStringList labelsWhileAsked;
    platform.whileDialogOpen([&](const QString& kind, const QString&) {
        if (kind == QLatin1String("question")) {
            shownWhileAsked = text(QStringLiteral("Label35"));
            labelsWhileAsked = hitTexts();
        }
    });
    platform.queueYesNo(false);
    search(QStringLiteral("4"));
    platform.whileDialogOpen({});

    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].text,
              QStringLiteral("Ein Treffer gefunden am:  ") + date(7) + QStringLiteral(" . Weiter?"));
    EXPECT_EQ(platform.questions[0].text, QStringLiteral("Ein Treffer gefunden am:  07.01.17 . Weiter?"));
    EXPECT_EQ(platform.questions[0].title, QStringLiteral("Ziehung gefunden"));
    EXPECT_TRUE(platform.allAnswersUsed());

    // Asked with the draw of 7 January shown and row 1's label written; the other rows keep what
    // the check against 14 January wrote, as the search stopped before it reached them.
    const TZiehung first = januaryDraws()[0];
    EXPECT_EQ(shownWhileAsked, searchLine(first));
    EXPECT_EQ(labelsWhileAsked.first(), QStringLiteral("3 + KK"));
    EXPECT_EQ(hitTexts().first(), QStringLiteral("3 + KK"));
    EXPECT_EQ(hitColours().front(), QLatin1Char('R'));
    EXPECT_EQ(hitTexts().mid(1), labelsBefore.mid(1));

    // Stopping leaves that draw shown, the chart empty and nothing else changed.
    EXPECT_EQ(text(QStringLiteral("Label35")), searchLine(first));
    EXPECT_EQ(text(QStringLiteral("Label29")), searchLine(first));
    EXPECT_EQ(text(QStringLiteral("Label13")), QStringLiteral("Quersumme: 172"));
    EXPECT_EQ(window->state().Datum1, first.Datum);
    EXPECT_EQ(window->state().Position, 2);
    EXPECT_EQ(targetDate(), QDate(2017, 1, 11));
    EXPECT_TRUE(window->state().Series2.bars.empty());
    EXPECT_NE(window->state().Series2, chartBefore);
    EXPECT_TRUE(chartBars().empty());

    // Without the option the bonus ball adds nothing: three hits stay below four.
    setBonusCounts(false);
    platform.clearRecords();
    search(QStringLiteral("4"));
    ASSERT_EQ(platform.inputs.size(), 1u);
    EXPECT_EQ(platform.inputs[0].value, QStringLiteral("5"));
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_EQ(hitTexts().first(), QStringLiteral("1")); // against 11 January, the end of the run
    EXPECT_EQ(window->state().Series2.bars.size(), 12u);
}

TEST_F(SearchWindowTest, YesGoesOnAndEachRowAsksInItsOwnWords) {
    // Row 1 meets 7 January (3 hits + KK), row 2 meets 11 January (3 hits).
    prepare({{"3", "11", "37", "1", "2", "5"}, {"3", "9", "17", "40", "41", "1"}});
    std::vector<QString> shown;
    platform.whileDialogOpen([&](const QString& kind, const QString&) {
        if (kind == QLatin1String("question")) {
            shown.push_back(text(QStringLiteral("Label35")));
        }
    });
    platform.queueYesNo(true);
    platform.queueYesNo(true);
    search(QStringLiteral("3"));
    platform.whileDialogOpen({});

    ASSERT_EQ(platform.questions.size(), 2u);
    EXPECT_EQ(platform.questions[0],
              (FakePlatform::Message{QStringLiteral("Ein Treffer gefunden am:  07.01.17 . Weiter?"),
                                     QStringLiteral("Ziehung gefunden")}));
    EXPECT_EQ(platform.questions[1],
              (FakePlatform::Message{QStringLiteral("Ein Treffer am  11.01.17 gefunden. Weiter?"),
                                     QStringLiteral("Ziehung gefunden")}));
    EXPECT_EQ(shown, (std::vector<QString>{searchLine(januaryDraws()[0]), searchLine(januaryDraws()[1])}));
    EXPECT_EQ(hitTexts().mid(0, 3), (QStringList{"1", "3", "0"}));
    EXPECT_EQ(hitColours().left(3), QStringLiteral("bRb"));
    EXPECT_EQ(window->state().Series2.bars.size(), 12u);
}

TEST_F(SearchWindowTest, ThresholdZeroAsksForEveryRowOfEveryDrawSearchedEmptyRowsToo) {
    prepare({{"3", "11", "37", "1", "2", "5"}}, QDate(2017, 1, 7)); // the period holds 7 January only
    for (int i = 0; i < 12; ++i) {
        platform.queueYesNo(true);
    }
    search(QStringLiteral("0"));
    ASSERT_EQ(platform.questions.size(), 12u);
    EXPECT_EQ(platform.questions[0].text, QStringLiteral("Ein Treffer gefunden am:  07.01.17 . Weiter?"));
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_EQ(platform.questions[i].text, QStringLiteral("Ein Treffer am  07.01.17 gefunden. Weiter?"))
            << i;
    }
    EXPECT_EQ(hitTexts(), (QStringList{"3 + KK", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(SearchWindowTest, AnAnswerThatIsNoNumberIsReportedBeforeTheDatabaseIsRead) {
    prepare({{"3", "11", "37", "1", "2", "5"}});
    const MainState before = window->state();
    const QStringList labels = hitTexts();
    const QString line = text(QStringLiteral("Label35"));
    QFile::remove(databasePath());

    search(QStringLiteral("abc"));
    EXPECT_EQ(platform.errors, QStringList{QStringLiteral("\"abc\" ist keine ganze Zahl.")});
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_EQ(shown(), static_cast<const ShownDraw&>(before));
    EXPECT_EQ(window->state().Series2, before.Series2);
    EXPECT_EQ(hitTexts(), labels);
    EXPECT_EQ(text(QStringLiteral("Label35")), line);
    EXPECT_FALSE(QFile::exists(databasePath()));
}

TEST_F(SearchWindowTest, AMissingOrBrokenDatabaseIsReportedAndChangesNothing) {
    prepare({{"3", "11", "37", "1", "2", "5"}});
    const MainState before = window->state();
    const QStringList labels = hitTexts();

    QFile::remove(databasePath());
    search(QStringLiteral("3"));
    EXPECT_EQ(platform.errors.size(), 1);
    EXPECT_EQ(shown(), static_cast<const ShownDraw&>(before));
    EXPECT_EQ(window->state().Series2, before.Series2);
    EXPECT_EQ(hitTexts(), labels);

    writeBytes(databasePath(), QByteArray(31, '\x01'));
    platform.clearRecords();
    search(QStringLiteral("3"));
    EXPECT_EQ(platform.errors.size(), 1);
    EXPECT_EQ(shown(), static_cast<const ShownDraw&>(before));
    EXPECT_EQ(window->state().Series2, before.Series2);
    EXPECT_TRUE(platform.questions.empty());
}

TEST_F(SearchWindowTest, ADamagedRecordIsSteppedOverAndNotToldAgain) {
    std::vector<TZiehung> draws = januaryDraws();
    TZiehung damaged = draw(QDate(2017, 1, 9), {3, 11, 37, 1, 2}, 5);
    damaged.Datum = std::numeric_limits<double>::quiet_NaN();
    draws.insert(draws.begin() + 1, damaged);
    writeDatabase(databasePath(), draws);
    prepare({{"3", "11", "37", "1", "2", "5"}});

    platform.queueYesNo(true);
    search(QStringLiteral("4"));
    ASSERT_EQ(platform.questions.size(), 1u); // 7 January only
    // Told by the first action that met it, the preparation's; the search does not repeat it.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(text(QStringLiteral("Label35")), searchLine(januaryDraws()[1]));
}

// A closed question box activates the window, whose activation goes to the date of DateTimePicker1
// and checks the sheet; the search goes on from where it was and still ends as a search ends.
TEST_F(SearchWindowTest, AnActivationWhileAQuestionIsOpenDoesNotDisturbTheSearch) {
    prepare({{"3", "11", "37", "1", "2", "5"}, {"3", "9", "17", "40", "41", "1"}});
    platform.whileDialogOpen([this](const QString& kind, const QString&) {
        if (kind == QLatin1String("question")) {
            QEvent activation(QEvent::WindowActivate);
            QApplication::sendEvent(window.get(), &activation);
        }
    });
    platform.queueYesNo(true);
    platform.queueYesNo(true);
    search(QStringLiteral("3"));
    platform.whileDialogOpen({});

    ASSERT_EQ(platform.questions.size(), 2u);
    EXPECT_EQ(platform.questions[1].text, QStringLiteral("Ein Treffer am  11.01.17 gefunden. Weiter?"));
    const TZiehung last = januaryDraws()[1];
    EXPECT_EQ(text(QStringLiteral("Label35")), searchLine(last));
    EXPECT_EQ(window->state().Datum1, last.Datum);
    EXPECT_EQ(hitTexts().mid(0, 2), (QStringList{"1", "3"}));
    EXPECT_EQ(window->state().Series2.bars.size(), 12u);
}

// In a desktop the closing box (the input box, or the question answered last) activates the window
// once the search has ended. That activation keeps the draw and the hits the search left shown;
// the next one goes to date again, as every activation does.
TEST_F(SearchWindowTest, TheActivationThatFollowsTheSearchKeepsItsView) {
    prepare({{"3", "11", "37", "1", "2", "5"}});
    const auto activate = [this] {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activation);
    };
    platform.queueYesNo(false);
    search(QStringLiteral("4"));
    const TZiehung first = januaryDraws()[0];
    ASSERT_EQ(text(QStringLiteral("Label35")), searchLine(first));

    activate();
    EXPECT_EQ(text(QStringLiteral("Label35")), searchLine(first));
    EXPECT_EQ(window->state().Datum1, first.Datum);
    EXPECT_EQ(hitTexts().first(), QStringLiteral("3 + KK"));
    EXPECT_TRUE(window->state().Series2.bars.empty());

    activate();
    EXPECT_EQ(window->state().Datum1, januaryDraws()[1].Datum) << "the date of DateTimePicker1";
    EXPECT_EQ(hitTexts().first(), QStringLiteral("1"));
    EXPECT_EQ(window->state().Series2.bars.size(), 69u);
}

// A window that is still active after the search (no box took the focus) has no activation to come.
TEST_F(SearchWindowTest, AnActiveWindowKeepsNothingForALaterActivation) {
    prepare({{"3", "11", "37", "1", "2", "5"}});
    showActive();
    ASSERT_TRUE(window->isActiveWindow());
    search(QStringLiteral("7"));
    ASSERT_EQ(window->state().Series2.bars.size(), 12u);
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activation);
    EXPECT_EQ(window->state().Series2.bars.size(), 69u);
}

} // namespace
} // namespace kk::test
