// The chart page: the statistics handlers and their side effects, what the chart draws, reading
// a bar, saving the chart and what chance alone would give.
#include "WindowFixture.h"

#include "MakerService.h"

#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "draws/DrawUpdate.h"
#include "draws/SyntheticHistory.h"
#include "stats/Statistics.h"
#include "ui/ChartPage.h"
#include "ui/TipPage.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGraphicsView>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <functional>

using namespace kk;
using namespace kk::test;

namespace {

// The colours the chart is expected to give its bars: kRed for BarColour::Red, kGreen for
// BarColour::Green, and kSeriesGreen for every other colour, as the mapping in the drawing test
// shows.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kSeriesGreen(0x00, 0x80, 0x00);

/// One bar as the chart draws it: its height and its colour (invalid for a bar of height 0,
/// which shows no colour).
struct ShownBar {
    // Height of the one bar set that holds a nonzero value in this category, or 0 when every set
    // is zero there.
    double y = 0;
    // Left as a default, invalid QColor until a set with a nonzero value is found, so shownBars
    // can use isValid to catch a second set in the same category.
    QColor colour;
};

// Fixture over WindowTest that finds widgets by object name, sets the two period pickers and reads
// back the chart as it is drawn, so each test can compare the window's state with the visible
// chart.
class ChartPageTest : public WindowTest {
protected:
    /// The January draws, the period from the first to the last of them, the window shown.
    void openOnJanuary() {
        // The period is set last, so it replaces whatever dates opening and activating the window
        // left in the pickers.
        writeDatabase(databasePath(), januaryDraws());
        open();
        showActive();
        setPeriod(QDate(2017, 1, 7), QDate(2017, 1, 14));
    }

    void setPeriod(const QDate& start, const QDate& end) const {
        // The start goes into the DateTimePicker2 date edit and the end into the target date, the
        // two pickers that period() reads back.
        find<QDateEdit>(QStringLiteral("DateTimePicker2"))->setDate(start);
        setTargetDate(end);
    }
    StatsPeriod period() const {
        // Both dates are read back from the widgets and converted to day numbers, so expected
        // statistics use the same period the handlers see, including any change the window itself
        // made.
        return {dayNumberFromDate(find<QDateEdit>(QStringLiteral("DateTimePicker2"))->date()),
                dayNumberFromDate(targetDate())};
    }

    ChartPage* page() const { return window->chartPage(); }
    QChart* chart() const { return find<QChartView>(QStringLiteral("Chart1"))->chart(); }
    QWidget* currentPage() const { return find<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget(); }
    void showTipPage() const { find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0); }

    QValueAxis* leftAxis() const {
        // Records a failure unless there is exactly one vertical axis; with none it returns
        // nullptr, and qobject_cast also gives nullptr if the axis is not a QValueAxis.
        const QList<QAbstractAxis*> axes = chart()->axes(Qt::Vertical);
        EXPECT_EQ(axes.size(), 1);
        return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
    }
    /// The bottom axis's title as the chart shows it (it renders the title as rich text).
    QString shownTitle() const {
        const QList<QAbstractAxis*> axes = chart()->axes(Qt::Horizontal);
        EXPECT_EQ(axes.size(), 1);
        // The title is parsed as HTML and turned into plain text, so it can be compared with plain
        // strings such as BottomAxisTitle.
        QTextDocument document;
        document.setHtml(axes.first()->titleText());
        return document.toPlainText();
    }

    QStackedBarSeries* barSeries() const {
        // The first stacked bar series of the chart wins; line series added for the chance band
        // are skipped because the cast fails.
        for (QAbstractSeries* series : chart()->series()) {
            if (auto* bars = qobject_cast<QStackedBarSeries*>(series)) {
                return bars;
            }
        }
        ADD_FAILURE() << "no bar series";
        return nullptr;
    }
    /// The bars the chart draws, first category first.
    std::vector<ShownBar> shownBars() const {
        // For each category it scans every bar set; at most one set may hold a nonzero value, so a
        // category with a red 2 and zeros elsewhere gives {2, red}, and an all-zero category gives
        // {0, invalid}.
        std::vector<ShownBar> bars;
        QStackedBarSeries* series = barSeries();
        if (series == nullptr || series->barSets().isEmpty()) {
            return bars;
        }
        // The category count comes from the first set, so every set is taken to have the same
        // length.
        const qsizetype count = series->barSets().first()->count();
        for (qsizetype i = 0; i < count; ++i) {
            ShownBar bar;
            for (QBarSet* set : series->barSets()) {
                if (set->at(i) != 0) {
                    EXPECT_FALSE(bar.colour.isValid()) << "two bars in category " << i;
                    bar = {set->at(i), set->color()};
                }
            }
            bars.push_back(bar);
        }
        return bars;
    }
    QLineSeries* lineSeries(const QString& name) const {
        // Looks the series up by object name; returns nullptr if no series has that name or if it
        // is not a QLineSeries.
        for (QAbstractSeries* series : chart()->series()) {
            if (series->objectName() == name) {
                return qobject_cast<QLineSeries*>(series);
            }
        }
        return nullptr;
    }

    // The message table passed to the statistics functions when a test computes its expected
    // series.
    QStringList messages() const { return defaultMessageTable(); }
    // Reads the database file again, so the result includes draws the window has written since it
    // opened, for example after an update.
    std::vector<TZiehung> draws() const { return readAllDraws(databasePath()).draws; }
};

// ---- The handlers' side effects --------------------------------------------------------------

TEST_F(ChartPageTest, EachHandlerSetsItsPeriodFieldsAndBringsTheChartPageOnlyWhereItShould) {
    // The period is now 7 to 14 January 2017.
    openOnJanuary();
    const double start = dayNumberFromDate(QDate(2017, 1, 7));
    const double end = dayNumberFromDate(QDate(2017, 1, 14));
    // Sentinel written into aktDatum and dfb before each handler, so a handler that leaves a field
    // alone can be told from one that sets it.
    constexpr double kUntouched = -1;

    struct Case {
        const char* name;
        void (TForm1::*handler)();
        bool setsEnd;     // dfb becomes the end of the period
        bool switches;    // the chart page comes to the front
        // One bar per category: 69 for the numbers 1 to 69, 26 for the bonus numbers, and 140 - 31
        // + 1 = 110 for the sums 31 to 140.
        std::size_t bars; // tells which statistic ran
        int titleRow;     // the message row the title starts with
    };
    // The rows are not in handler order on purpose: the Label and SpeedButton26 entries reach the
    // same statistics as the buttons they sit beside but can differ in whether they switch page or
    // set dfb.
    const std::vector<Case> cases = {
        {"SpeedButton2Click", &TForm1::SpeedButton2Click, true, false, 69, 46},
        {"SpeedButton9Click", &TForm1::SpeedButton9Click, true, false, 140 - 31 + 1, 56},
        {"Button2Click", &TForm1::Button2Click, false, true, 68, 53},
        {"Button3Click", &TForm1::Button3Click, true, true, 67, 53},
        {"Button4Click", &TForm1::Button4Click, true, true, 69, 53},
        {"Button5Click", &TForm1::Button5Click, true, true, 69, 26},
        {"SpeedButton3Click", &TForm1::SpeedButton3Click, false, false, 26, 47},
        {"Button8Click", &TForm1::Button8Click, false, true, 26, 10},
        {"SuperseltenClick", &TForm1::SuperseltenClick, false, true, 26, 47},
        {"SuperAusClick", &TForm1::SuperAusClick, false, true, 26, 10},
        {"SpeedButton26Click", &TForm1::SpeedButton26Click, true, true, 69, 46},
        {"Label88Click", &TForm1::Label88Click, true, true, 140 - 31 + 1, 56},
        {"Label89Click", &TForm1::Label89Click, false, true, 68, 53},
        {"Label90Click", &TForm1::Label90Click, true, true, 69, 53},
        {"Label91Click", &TForm1::Label91Click, true, true, 67, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainState& s = window->state();
        // State is reset for every case, so the checks below see only what this handler wrote,
        // including the swap of Series1Active and Series2Active.
        s.aktDatum = kUntouched;
        s.dfb = kUntouched;
        s.Series2Active = false;
        s.Series1Active = true;
        // The tip page is shown first, so "switches" measures a move to the chart page and not a
        // page that was already in front.
        showTipPage();

        (window.get()->*c.handler)();

        // Every handler in the table sets aktDatum to the period start, whether or not it also
        // sets dfb.
        EXPECT_EQ(s.aktDatum, start);
        EXPECT_EQ(s.dfb, c.setsEnd ? end : kUntouched);
        EXPECT_EQ(currentPage() == page(), c.switches);
        EXPECT_TRUE(s.Series2Active);
        EXPECT_FALSE(s.Series1Active);
        EXPECT_EQ(s.Series2.bars.size(), c.bars);
        // Only the start of the title is compared with the message row; the rest of the title
        // holds figures that depend on the draws.
        EXPECT_TRUE(s.BottomAxisTitle.startsWith(window->message(c.titleRow)))
            << s.BottomAxisTitle.toStdString();
        // The drawn chart must have as many categories as Series2.
        EXPECT_EQ(shownBars().size(), c.bars);
    }
    // None of the handlers may raise a message or an error box on a readable database.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(ChartPageTest, ButtonsRunTheirStatistics) {
    openOnJanuary();
    const std::vector<std::pair<const char*, int>> buttons = {
        // Chart page: "3er" is the triples, "Kronkugel" the bonus-ball frequency.
        {"SpeedButton2", 46},
        {"SpeedButton9", 56},
        {"SpeedButton1", 54},
        {"SpeedButton3", 55},
        {"SpeedButton12", 57},
        {"SpeedButton19", 26},
        {"SpeedButton20", 47},
        {"SpeedButton21", 10},
        // Database page.
        {"Button2", 54},
        {"Button3", 55},
        {"Button4", 57},
        {"Button5", 26},
        {"Button8", 10},
        // Tip page.
        {"Button6", 25},
    };
    // BottomAxisTitle is cleared before each click, so the contains check proves that this click
    // set the title.
    for (const auto& [name, row] : buttons) {
        SCOPED_TRACE(name);
        window->state().BottomAxisTitle.clear();
        // The click goes through the widget, so this also checks that each button is wired to its
        // handler.
        click(QString::fromLatin1(name));
        EXPECT_TRUE(window->state().BottomAxisTitle.contains(window->message(row)))
            << window->state().BottomAxisTitle.toStdString();
    }
    const std::vector<std::pair<const char*, const char*>> hints = {
        {"Button2", "Erzeugen der Grafik für die Paarbildung der Zahlen"},
        {"Button3", "Erzeugen der Grafik für die Bildung von Dreiergruppen der Zahlen"},
        {"Button4", "Erzeugen der Grafik für die Bildung von Viergruppen der Zahlen"},
        {"Button5", "Erzeugt die Grafik für die Ausstehenden Zahlen"},
        {"Button8", "Welche Sternzahl ist am länsten überfällig"},
        {"Button6", "Hier sehen Sie im Diagramm welche Zahlen wie oft gezogen wurden"},
        {"SpeedButton2", "Verteilung der gezogenen Zahlen"},
        {"SpeedButton21", "wie lange sind die einzelnen Sternzahlen überfällig"},
    };
    for (const auto& [name, hint] : hints) {
        // The hint texts are compared exactly, typos included.
        EXPECT_EQ(find<QWidget>(QString::fromLatin1(name))->toolTip(), QString::fromUtf8(hint)) << name;
    }
}

TEST_F(ChartPageTest, GroupStatisticsLeaveTheLastCountedDrawInZahl) {
    openOnJanuary();
    // Zahl is saved, so each handler starts from the same value and has to write the result
    // itself.
    const std::array<int, 8> before = window->state().Zahl;
    // The expected value is the numbers of the last draw in the file, which falls inside the 7 to
    // 14 January period.
    const std::array<int, 8> last = drawNumbers(januaryDraws().back());
    for (void (TForm1::*handler)() : {&TForm1::Button2Click, &TForm1::Button3Click, &TForm1::Button4Click}) {
        // Reset before each handler, so a handler that did not touch Zahl cannot pass on the value
        // left by the one before.
        window->state().Zahl = before;
        (window.get()->*handler)();
        EXPECT_EQ(window->state().Zahl, last);
    }
    // The last counted draw, not the last of the file: the period ends before 14 January.
    setPeriod(QDate(2017, 1, 7), QDate(2017, 1, 13));
    window->Button2Click();
    // With the period ending on 13 January, the last counted draw is januaryDraws()[1].
    EXPECT_EQ(window->state().Zahl, drawNumbers(januaryDraws()[1]));
    // With no counted draw Zahl stays as it is.
    setPeriod(QDate(2017, 1, 14), QDate(2017, 1, 20));
    // Reset first, so equality afterwards shows that Button3Click wrote nothing when it counted no
    // draw.
    window->state().Zahl = before;
    window->Button3Click();
    EXPECT_EQ(window->state().Zahl, before);
}

TEST_F(ChartPageTest, OverdueBonusBallsStayOffTheChartPageWhileTheCalculationRuns) {
    openOnJanuary();
    struct Case {
        void (TForm1::*handler)();
        bool calculating;
        bool switches;
    };
    const std::vector<Case> cases = {
        {&TForm1::Button8Click, false, true},
        {&TForm1::Button8Click, true, false},
        {&TForm1::Button5Click, true, true}, // the overdue main numbers come to the front regardless
    };
    for (const Case& c : cases) {
        // Berechnunglaeuft is the flag this case varies; Button8Click switches to the chart page
        // only while it is false.
        window->state().Berechnunglaeuft = c.calculating;
        showTipPage();
        (window.get()->*c.handler)();
        EXPECT_EQ(currentPage() == page(), c.switches) << c.calculating;
        // The bars are filled even when the page does not switch: 26 for the overdue bonus
        // numbers, 69 for the overdue main numbers.
        EXPECT_EQ(window->state().Series2.bars.size(), c.handler == &TForm1::Button8Click ? 26u : 69u);
    }
}

TEST_F(ChartPageTest, ADatabaseErrorLeavesTheChartAsItWasButTheOverdueBonusBallsCountNothing) {
    openOnJanuary();
    // A sum distribution is drawn first, so the later handlers have a chart whose series and title
    // are known and must stay unchanged.
    window->SpeedButton9Click();
    const BarSeries sums = window->state().Series2;
    const QString title = shownTitle();
    ASSERT_FALSE(sums.bars.empty());
    // The database file is overwritten with 33 zero bytes, which every handler in the loop below
    // must fail to read.
    writeBytes(databasePath(), QByteArray(33, '\0')); // a torn record
    // Set to -1, so the loop can check that a failing handler does not move aktDatum.
    window->state().aktDatum = -1;

    // Each of these handlers must show exactly one error box and leave Series2, aktDatum, the
    // shown title and the bar count as they were, with the tip page still in front.
    for (void (TForm1::*handler)() :
         {&TForm1::SpeedButton2Click, &TForm1::SpeedButton9Click, &TForm1::Button2Click,
          &TForm1::Button4Click, &TForm1::Button5Click, &TForm1::SpeedButton3Click}) {
        platform.clearRecords();
        showTipPage();
        (window.get()->*handler)();
        EXPECT_EQ(platform.errors.size(), 1);
        EXPECT_EQ(window->state().Series2, sums);
        EXPECT_EQ(window->state().aktDatum, -1);
        EXPECT_EQ(shownTitle(), title);
        EXPECT_EQ(shownBars().size(), sums.bars.size());
        EXPECT_NE(currentPage(), page());
    }

    platform.clearRecords();
    showTipPage();
    // On the same broken file the overdue bonus statistic reports nothing, still switches to the
    // chart page and shows 26 bars of height 0.
    window->Button8Click();
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(currentPage(), page());
    ASSERT_EQ(window->state().Series2.bars.size(), 26u);
    for (const Bar& bar : window->state().Series2.bars) {
        EXPECT_EQ(bar.y, 0);
    }
    EXPECT_EQ(shownBars().size(), 26u);

    // A folder where the database should be: the same, no box.
    QFile::remove(databasePath());
    // A directory named Kronkugel.dat is created in the fixture folder; SuperAusClick must still
    // report no error and give 26 bars.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Kronkugel.dat")));
    platform.clearRecords();
    window->SuperAusClick();
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_EQ(window->state().Series2.bars.size(), 26u);
}

// ---- What the statistics put into Series2 and the chart ---------------------------------------

TEST_F(ChartPageTest, Series2HoldsTheStatisticOfThePeriodBetweenTheTwoPickers) {
    openOnJanuary();
    // The expected series are computed from the file contents, independently of the window.
    const std::vector<TZiehung> all = draws();
    struct Case {
        const char* name;
        void (TForm1::*handler)();
        // A function and not a value, because it has to run after the handler, with period() as
        // the handler saw it.
        std::function<BarSeries()> expected;
    };
    const std::vector<Case> cases = {
        {"frequency", &TForm1::SpeedButton2Click,
         [&] {
             return numberFrequency(all, period(), messages());
         }},
        {"sums", &TForm1::SpeedButton9Click,
         [&] {
             return sumDistribution(all, period(), messages());
         }},
        {"pairs", &TForm1::Button2Click,
         [&] {
             return groupStatistic(all, period(), 2, messages()).series;
         }},
        {"triples", &TForm1::Button3Click,
         [&] {
             return groupStatistic(all, period(), 3, messages()).series;
         }},
        {"quadruples", &TForm1::Button4Click,
         [&] {
             return groupStatistic(all, period(), 4, messages()).series;
         }},
        {"overdue", &TForm1::Button5Click,
         [&] {
             return overdueNumbers(all, period(), messages());
         }},
        {"bonus", &TForm1::SpeedButton3Click,
         [&] {
             return bonusFrequency(all, period(), messages());
         }},
        {"bonus overdue", &TForm1::Button8Click,
         [&] {
             return overdueBonus(all, period(), messages());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (window.get()->*c.handler)();
        // Computed after the handler has run, so it uses the same period and the same message
        // table.
        const BarSeries expected = c.expected();
        EXPECT_EQ(window->state().Series2, expected);
        // Every statistic here has to give a title, and both the stored and the shown bottom axis
        // title must equal it.
        ASSERT_TRUE(expected.title.has_value());
        EXPECT_EQ(window->state().BottomAxisTitle, *expected.title);
        EXPECT_EQ(shownTitle(), *expected.title);
    }

    // A few bars by hand: the draw on the start day counts for the frequency, not for the sums.
    window->SpeedButton2Click();
    const BarSeries& frequency = window->state().Series2;
    // Bars are indexed by number - 1, so bars[2] is number 3 with count 2, drawn red; 69 is
    // counted once because the start-day draw counts, and 10 is not drawn at all.
    EXPECT_EQ(frequency.bars[2], (Bar{3, 2, BarColour::Red}));     // 3 on 7 and 11 January
    EXPECT_EQ(frequency.bars[68], (Bar{69, 1, BarColour::Green})); // only on the start day
    EXPECT_EQ(frequency.bars[9], (Bar{10, 0, BarColour::Green}));
    // A fixed axis from the smallest count (0) to the largest (2).
    EXPECT_EQ(frequency.left, (AxisRange{false, 0, 2}));
    EXPECT_EQ(window->state().BottomAxisTitle,
              QStringLiteral("Zahlenverteilung     Ziehungen: 3    Quersumme: 114"));
    window->SpeedButton9Click();
    const BarSeries& sums = window->state().Series2;
    // The sums run from 31 to 140 in the series colour, and drawCount is 2, one less than the
    // frequency's 3, because the start-day draw is left out here.
    EXPECT_EQ(sums.bars.front(), (Bar{31, 1, BarColour::Series}));
    EXPECT_EQ(sums.bars.back(), (Bar{140, 1, BarColour::Series}));
    EXPECT_EQ(sums.drawCount, 2);
}

TEST_F(ChartPageTest, AnEmptyPeriodKeepsTheTitle) {
    openOnJanuary();
    window->SpeedButton2Click();
    const QString title = window->state().BottomAxisTitle;
    ASSERT_FALSE(title.isEmpty());
    // No January draw falls in 15 to 20 January, so the period is empty.
    setPeriod(QDate(2017, 1, 15), QDate(2017, 1, 20));

    window->SpeedButton2Click();
    EXPECT_EQ(window->state().BottomAxisTitle, title);
    EXPECT_EQ(shownTitle(), title);
    // The frequency still draws all 69 categories, every one at height 0.
    ASSERT_EQ(shownBars().size(), 69u);
    for (const ShownBar& bar : shownBars()) {
        EXPECT_EQ(bar.y, 0);
    }
    EXPECT_EQ(leftAxis()->min(), 0);
    // The axis keeps a height above 0 so the empty chart still has a scale.
    EXPECT_GT(leftAxis()->max(), 0) << "an axis of some height for the empty chart";

    window->SpeedButton9Click();
    EXPECT_EQ(window->state().BottomAxisTitle, title);
    // The sum distribution has no bars at all for an empty period, and its title stays the
    // previous one.
    EXPECT_TRUE(window->state().Series2.bars.empty());
    EXPECT_TRUE(shownBars().empty());
}

TEST_F(ChartPageTest, TheChartDrawsEveryBarInItsColourWithTheStatisticsAxis) {
    // A synthetic history is used, so every statistic has bars of many heights and colours.
    writeDatabase(databasePath(), syntheticHistory(5, platform.today()));
    open();
    showActive();
    setPeriod(QDate(1997, 11, 5), QDate(2017, 1, 18));

    struct Case {
        const char* name;
        void (TForm1::*handler)();
    };
    for (const Case& c :
         {Case{"frequency", &TForm1::SpeedButton2Click}, Case{"sums", &TForm1::SpeedButton9Click},
          Case{"pairs", &TForm1::Button2Click}, Case{"overdue", &TForm1::Button5Click},
          Case{"bonus", &TForm1::SpeedButton3Click}, Case{"bonus overdue", &TForm1::Button8Click},
          Case{"quadruples", &TForm1::Button4Click}}) {
        SCOPED_TRACE(c.name);
        (window.get()->*c.handler)();
        const BarSeries& series = window->state().Series2;
        const std::vector<ShownBar> shown = shownBars();
        ASSERT_EQ(shown.size(), series.bars.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Bar& bar = series.bars[i];
            EXPECT_EQ(shown[i].y, bar.y) << bar.x;
            // Bars of height 0 are skipped for colour, because shownBars reports no colour for
            // them.
            if (bar.y != 0) {
                const QColor colour = bar.colour == BarColour::Red     ? kRed
                                      : bar.colour == BarColour::Green ? kGreen
                                                                       : kSeriesGreen;
                EXPECT_EQ(shown[i].colour, colour) << bar.x;
            }
        }
        QValueAxis* left = leftAxis();
        // With an automatic range, the axis runs from 0 to between max(high, 1) and twice that:
        // high 7 allows a top of 7 to 14, and high 0 a top of 1 to 2.
        if (series.left.automatic) {
            int high = 0;
            for (const Bar& bar : series.bars) {
                high = std::max(high, bar.y);
            }
            EXPECT_EQ(left->min(), 0);
            EXPECT_GE(left->max(), std::max(high, 1));
            EXPECT_LE(left->max(), 2.0 * std::max(high, 1));
        } else {
            // The statistic's limits, the lower one drawn further down so the lowest bar shows.
            EXPECT_EQ(left->max(), series.left.max);
            EXPECT_GE(left->min(), 0);
            EXPECT_LT(left->min(), std::max(series.left.min, 1));
        }
        // The chart shows neither a legend nor a title of its own; the title is on the bottom
        // axis.
        EXPECT_FALSE(chart()->legend()->isVisible());
        EXPECT_TRUE(chart()->title().isEmpty());
    }
    // Every prime up to 69 red, every other number green.
    window->SpeedButton2Click();
    // Each prime up to 69 must be drawn red, checked on the bars as shown.
    for (const int number : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67}) {
        EXPECT_EQ(shownBars()[static_cast<std::size_t>(number - 1)].colour, kRed) << number;
    }
    // Sample non-primes, including squares and odd composites such as 49, 51 and 57, must be drawn
    // green.
    for (const int number : {1, 4, 9, 49, 51, 57, 63, 65, 69}) {
        EXPECT_EQ(shownBars()[static_cast<std::size_t>(number - 1)].colour, kGreen) << number;
    }
}

// A statistic with fixed limits runs its axis from its smallest to its largest count. The chart
// starts the axis below the smallest count, so the bar of the rarest number keeps a height; for
// counts never below 0, and equal counts still get an axis of some height.
TEST(ChartAxisTest, TheLowestBarKeepsAVisibleHeight) {
    struct Case {
        const char* name;
        std::vector<int> counts;
    };
    // 69 counts cycling from 60 to 79, with the 33rd (index 32) lowered to 31, so a single number
    // stands well below the rest.
    std::vector<int> rareNumber(69, 0);
    for (std::size_t i = 0; i < rareNumber.size(); ++i) {
        rareNumber[i] = 60 + static_cast<int>(i % 20);
    }
    rareNumber[32] = 31;
    const std::vector<Case> cases = {
        {"one number drawn clearly less often", rareNumber},
        {"small counts", {3, 1, 2, 3, 2}},
        {"a number never drawn", {0, 4, 5, 2}},
        {"equal counts", {7, 7, 7}},
        {"nothing counted", {0, 0, 0}},
        {"negative values", {-3, 2, 5}},
    };
    // One page is reused, so each showSeries call has to replace the axis left by the previous
    // case.
    ChartPage page;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarSeries series;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            series.bars.push_back({static_cast<int>(i) + 1, c.counts[i], BarColour::Series});
        }
        const auto [smallest, largest] = std::minmax_element(c.counts.begin(), c.counts.end());
        // Fixed limits from the smallest to the largest count, as the statistics with fixed limits
        // give them.
        series.left = AxisRange{false, *smallest, *largest};
        page.showSeries(series, QStringLiteral("Titel"), ChanceKind::None);

        const QValueAxis* axis = page.leftAxis();
        // The axis must never have zero height, even for the equal counts 7, 7, 7.
        ASSERT_LT(axis->min(), axis->max());
        EXPECT_GE(axis->max(), *largest);
        // The top may rise above the largest count only when needed to give height: for 7, 7, 7 it
        // may be 8, but not higher.
        EXPECT_LE(axis->max(), std::max(*largest, *smallest + 1));
        // For counts that are never negative the axis may not start below 0.
        if (*smallest >= 0) {
            EXPECT_GE(axis->min(), 0);
        }
        // For the rare-number case, with smallest 31 and top 79, an axis starting at 0 gives
        // 31/79, about 0.39, which passes, while one starting at 30 gives 1/49 and fails.
        if (*smallest != 0) {
            // A tenth of the chart's height at least.
            EXPECT_GE((*smallest - axis->min()) / (axis->max() - axis->min()), 0.1)
                << axis->min() << ".." << axis->max();
        }
    }
}

TEST_F(ChartPageTest, TheBottomAxisNamesCategoriesWithoutCrowding) {
    writeDatabase(databasePath(), syntheticHistory(5, platform.today()));
    open();
    showActive();
    setPeriod(QDate(1997, 11, 5), QDate(2017, 1, 18));
    // The horizontal axis must be a category axis so its labels can be read.
    auto* bottom = qobject_cast<QCategoryAxis*>(chart()->axes(Qt::Horizontal).first());
    ASSERT_NE(bottom, nullptr);

    window->SpeedButton2Click();
    // Labels stand at 1 and then at every multiple of 5 up to 65, not at every one of the 69
    // numbers.
    EXPECT_EQ(bottom->categoriesLabels(), QStringList({"1", "5", "10", "15", "20", "25", "30", "35", "40",
                                                       "45", "50", "55", "60", "65"}));
    // The label of number 5 stands on its bar (the fifth category, index 4).
    EXPECT_EQ(bottom->endValue(QStringLiteral("5")), 4);
    // Each bar is centred at its index with half a unit on each side, so 69 bars span -0.5 to
    // 68.5.
    EXPECT_EQ(bottom->min(), -0.5);
    EXPECT_EQ(bottom->max(), 68.5);

    window->SpeedButton3Click();
    // The 26 bonus numbers are labelled at every second number.
    EXPECT_EQ(bottom->categoriesLabels().size(), 13); // 2, 4, ... 26
    window->SpeedButton9Click();
    for (const QString& label : bottom->categoriesLabels()) {
        // For the sums, every label is a multiple of 20.
        EXPECT_EQ(label.toInt() % 20, 0) << label.toStdString();
    }
}

TEST_F(ChartPageTest, TheTipsDistributionCountsTheSheetUpToItsFirstEmptyBox) {
    writeDatabase(databasePath(), januaryDraws());
    open();
    showActive();
    ASSERT_TRUE(find<QWidget>(QStringLiteral("Button6"))->isEnabled());

    struct Case {
        const char* name;
        std::vector<QStringList> rows;
        std::vector<std::pair<int, int>> counts; // number, count
        // The axis limits expected for the case, lowest and highest.
        int low, high;
    };
    const std::vector<Case> cases = {
        // An empty chart under its title, its axis one count high.
        {"empty sheet", {}, {{1, 0}, {69, 0}}, 0, 1},
        {"five rows",
         {{"1", "2", "3", "4", "5"},
          {"1", "2", "3", "4", "6"},
          {"1", "2", "3", "7", "8"},
          {"10", "20", "30", "40", "50"},
          {"11", "21", "31", "41", "69"}},
         {{1, 3}, {3, 3}, {4, 2}, {6, 1}, {69, 1}, {68, 0}},
         0,
         3},
        {"row 2 empty, row 3 filled",
         {{"5", "6", "7", "8", "9"}, {}, {"5", "6", "7", "8", "9"}},
         {{5, 1}, {9, 1}},
         0,
         1},
        {"a gap inside row 1 ends the count there",
         {{"5", "6", "", "8", "9"}, {"5", "6", "7", "8", "9"}},
         {{5, 1}, {6, 1}, {8, 0}, {7, 0}},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared sheet, so rows from the previous case cannot leak in.
        window->tipPage()->SpeedButton11Click(); // clears every row
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            setRow(static_cast<int>(row), c.rows[row]);
        }
        showTipPage();
        click(QStringLiteral("Button6"));
        EXPECT_EQ(currentPage(), page());
        const BarSeries& series = window->state().Series2;
        ASSERT_EQ(series.bars.size(), 69u);
        for (const auto& [number, count] : c.counts) {
            EXPECT_EQ(series.bars[static_cast<std::size_t>(number - 1)].y, count) << number;
        }
        EXPECT_EQ(leftAxis()->min(), c.low);
        EXPECT_EQ(leftAxis()->max(), c.high);
        // The title is message row 25 whatever the sheet holds.
        EXPECT_EQ(shownTitle(), window->message(25));
    }
}

// ---- Start-up and activation ------------------------------------------------------------------

TEST_F(ChartPageTest, ActivationDrawsTheNumberFrequency) {
    writeDatabase(databasePath(), januaryDraws());
    open();
    showActive();
    // The period that showActive left in the pickers.
    const StatsPeriod shown = period();
    EXPECT_EQ(window->state().Series2, numberFrequency(draws(), shown, messages()));
    EXPECT_EQ(shownBars().size(), 69u);

    // The overdue statistic replaces Series2, so the following activation can only pass by drawing
    // the frequency again.
    window->Button5Click();
    QEvent activate(QEvent::WindowActivate);
    // The WindowActivate event must redraw the number frequency for the current period and set
    // aktDatum to its start, without any box.
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(window->state().Series2, numberFrequency(draws(), period(), messages()));
    EXPECT_EQ(window->state().aktDatum, period().start);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(ChartPageTest, AMissingDatabaseIsReportedOnceAndTheChartShowsTheEmptyOne) {
    // No database is written, so the file is missing.
    open();
    showActive();
    // Exactly one message is expected: the missing file is reported once, not once per statistic
    // that tries to read it.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein"));
    EXPECT_TRUE(platform.errors.isEmpty());
    // The empty frequency chart still has all 69 categories, with no counted draw.
    EXPECT_EQ(shownBars().size(), 69u);
    EXPECT_EQ(window->state().Series2.drawCount, 0);
}

TEST_F(ChartPageTest, TheEndOfTheDrawUpdateDrawsTheFrequencyOfTheNewDraws) {
    service::ServiceOptions options;
    // Port 0 lets the service pick a free port; a listen result of 0 is taken as failure.
    options.port = 0;
    options.seed = 3;
    options.today = platform.today();
    service::MakerService service(options);
    ASSERT_NE(service.listen(), 0);
    // The window is pointed at the local service through the settings before it opens.
    settings->setValue("ServiceAddress", service.baseAddress().toString());
    std::vector<TZiehung> start = syntheticHistory(3, platform.today());
    // The history is cut after 24 December 2016, so the update has draws to fetch.
    std::erase_if(start, [](const TZiehung& r) { return r.Datum > dayNumberFromDate(QDate(2016, 12, 24)); });
    writeDatabase(databasePath(), start);

    open();
    bool ended = false;
    // Connected before showActive, which starts the update, so the finished signal cannot be
    // missed.
    QObject::connect(window.get(), &TForm1::drawUpdateFinished,
                     [&ended](const UpdateSummary&) { ended = true; });
    showActive();
    // Waits up to 30 seconds for the update to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
    EXPECT_EQ(targetDate(), QDate(2017, 1, 18));
    // The chart must show the frequency of the file as rewritten by the update, over more draws
    // than before.
    EXPECT_EQ(window->state().Series2, numberFrequency(draws(), period(), messages()));
    EXPECT_GT(window->state().Series2.drawCount, numberFrequency(start, period(), messages()).drawCount);
}

// ---- Reading and saving the chart -------------------------------------------------------------

TEST_F(ChartPageTest, HoveringABarShowsItsNumberAndCount) {
    openOnJanuary();
    // The chart page is brought forward first, so the bars are laid out on screen before the mouse
    // is moved.
    window->SpeedButton26Click(); // the chart page, then the number frequency
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A short extra wait after exposure, so the chart has a final geometry before positions are
    // mapped.
    QTest::qWait(20);

    // Number 3 (two draws, the highest bar) in the middle of its bar.
    QChartView* view = find<QChartView>(QStringLiteral("Chart1"));
    QStackedBarSeries* series = barSeries();
    // Category 2 is number 3; y = 1 is half of its height 2, the middle of the bar.
    const QPointF inScene = chart()->mapToScene(chart()->mapToPosition(QPointF(2, 1), series));
    const QPoint inView = view->mapFromScene(inScene);
    // The mouse starts outside any bar, so the second move enters the bar and triggers the hover.
    QTest::mouseMove(view->viewport(), QPoint(1, 1)); // from outside any bar
    QTest::mouseMove(view->viewport(), inView);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("3: 2"));
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")), QStringLiteral("3: 2"));
    // The same "number: count" text is given by the tooltip, the status panel and barText for
    // index 2.
    EXPECT_EQ(page()->barText(2), QStringLiteral("3: 2"));
    // Index 69 lies past the last bar (indices 0 to 68) and gives an empty text.
    EXPECT_TRUE(page()->barText(69).isEmpty());
    QToolTip::hideText();
}

TEST_F(ChartPageTest, TheContextMenuSavesTheChartAsAPngPicture) {
    openOnJanuary();
    QAction* save = page()->saveAction();
    auto* view = find<QChartView>(QStringLiteral("Chart1"));
    EXPECT_EQ(save->text(), QStringLiteral("Als Bild speichern…"));
    // With ActionsContextMenu the view builds its menu from its own actions, which must include
    // the save action.
    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(view->actions().contains(save));
    // A right click on the chart opens the menu with it.
    window->SpeedButton26Click();
    QStringList offered;
    // Queued before the right click: if the menu opens in its own event loop, this zero timer runs
    // inside it, records the offered actions and closes the menu, so sendEvent returns.
    QTimer::singleShot(0, [&offered] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                offered << action->text();
            }
            menu->close();
        }
    });
    const QPoint centre = view->viewport()->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, centre, view->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(view->viewport(), &rightClick);
    // Beside it, the chart's print preview.
    EXPECT_EQ(offered, QStringList({save->text(), QStringLiteral("Drucken…")}));

    const QString path = folder.filePath(QStringLiteral("chart.png"));
    // The platform double answers the next save dialog with this path.
    platform.queueSaveFileName(path);
    save->trigger();
    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].defaultExtension, QStringLiteral("png"));
    QImage picture;
    ASSERT_TRUE(picture.load(path, "PNG"));
    // The picture must have the size of a grab of the chart view.
    EXPECT_EQ(picture.size(), view->grab().size());
    EXPECT_TRUE(platform.errors.isEmpty());

    // Cancelled: nothing written, nothing said.
    platform.queueSaveFileName(QString());
    save->trigger();
    // Still only the one picture written earlier.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.png")}).size(), 1);
    EXPECT_TRUE(platform.errors.isEmpty());

    // A folder that does not exist: one error box.
    platform.queueSaveFileName(folder.filePath(QStringLiteral("missing/chart.png")));
    save->trigger();
    // Saving into a directory that does not exist must show exactly one error box.
    EXPECT_EQ(platform.errors.size(), 1);
}

// ---- What chance alone would give -------------------------------------------------------------

TEST_F(ChartPageTest, ZufallZeigenDrawsTheExpectedCountsAndTheirBandOverTheFrequencyCharts) {
    writeDatabase(databasePath(), syntheticHistory(5, platform.today()));
    open();
    showActive();
    // A period of several years, so the expected counts and their band have enough draws behind
    // them.
    setPeriod(QDate(2010, 1, 1), QDate(2017, 1, 18));
    auto* box = find<QCheckBox>(QStringLiteral("ZufallZeigen"));
    EXPECT_EQ(box->text(), QStringLiteral("Zufall zeigen"));
    EXPECT_FALSE(box->isChecked());

    struct Case {
        const char* name;
        void (TForm1::*handler)();
        // An empty function marks a statistic for which the box adds nothing.
        std::function<ChanceBand(const BarSeries&, int)> chance; // none: nothing is added
    };
    const std::vector<Case> cases = {
        {"frequency", &TForm1::SpeedButton2Click, frequencyChance},
        {"sums", &TForm1::SpeedButton9Click, sumChance},
        {"bonus", &TForm1::SpeedButton3Click, bonusChance},
        {"overdue", &TForm1::Button5Click, {}},
        {"pairs", &TForm1::Button2Click, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unchecked first, so the plain chart with one series, its title and its top can be
        // recorded.
        box->setChecked(false);
        (window.get()->*c.handler)();
        const BarSeries series = window->state().Series2;
        const QString title = window->state().BottomAxisTitle;
        EXPECT_EQ(chart()->series().size(), 1);
        EXPECT_EQ(shownTitle(), title);
        const double plainMax = leftAxis()->max();

        // Checking the box must change only the drawing, never Series2.
        box->setChecked(true);
        EXPECT_EQ(window->state().Series2, series) << "the statistic stays as it is";
        // Without a chance function the chart keeps its single series and its title.
        if (!c.chance) {
            EXPECT_EQ(chart()->series().size(), 1);
            EXPECT_EQ(shownTitle(), title);
            continue;
        }
        // The band is computed from the statistic and its drawCount, as the window is expected to
        // compute it.
        const ChanceBand band = c.chance(series, series.drawCount);
        QLineSeries* expected = lineSeries(QStringLiteral("ChanceExpected"));
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(expected->count(), static_cast<qsizetype>(series.bars.size()));
        // The expected-count line has one point per bar, at x equal to the bar index.
        for (qsizetype i = 0; i < expected->count(); ++i) {
            EXPECT_EQ(expected->at(i),
                      QPointF(static_cast<double>(i), band.expected[static_cast<std::size_t>(i)]));
        }
        QLineSeries* high = lineSeries(QStringLiteral("ChanceHigh"));
        QLineSeries* low = lineSeries(QStringLiteral("ChanceLow"));
        ASSERT_NE(high, nullptr);
        ASSERT_NE(low, nullptr);
        // Only the first point of the upper line and the last point of the lower line are
        // compared.
        EXPECT_EQ(high->at(0).y(), band.high[0]);
        EXPECT_EQ(low->at(low->count() - 1).y(), band.low.back());
        EXPECT_NE(chart()->series().size(), 1);
        // The bottom title gains a line with how many bars lie outside the 95 % band and how many
        // chance would put there, the latter in German number format with one decimal.
        EXPECT_EQ(shownTitle(),
                  title + QStringLiteral("\nZufall: %1 von %2 außerhalb des 95-%-Bands, erwartet %3")
                              .arg(band.outside)
                              .arg(series.bars.size())
                              .arg(QLocale(QLocale::German).toString(band.expectedOutside, 'f', 1)));
        // The bars keep their colours and values; an automatic axis makes room for the band.
        EXPECT_EQ(shownBars().size(), series.bars.size());
        // An automatic axis must reach the top of the band; a fixed axis keeps the top it had
        // without the band.
        if (series.left.automatic) {
            EXPECT_GE(leftAxis()->max(), *std::max_element(band.high.begin(), band.high.end()));
        } else {
            EXPECT_EQ(leftAxis()->max(), plainMax);
        }
    }
    // Unchecking must remove the added lines again, leaving the bar series alone.
    box->setChecked(false);
    EXPECT_EQ(chart()->series().size(), 1);
}

} // namespace
