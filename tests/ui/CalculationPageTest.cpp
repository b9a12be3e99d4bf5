// The calculation page and the stored settings: every option with its caption, hint, range and
// design default; the options value following the controls; the coupled spinners and the run
// limit; the chart links; reading the settings at creation and writing them at close.
#include "WindowFixture.h"

#include "draws/DrawFile.h"
#include "generate/CalcOptions.h"
#include "ui/CalculationPage.h"
#include "ui/ChartPage.h"
#include "ui/TipPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>
#include <map>

using namespace kk;
using namespace kk::test;

namespace {

class CalculationPageTest : public WindowTest {
protected:
    CalculationPage* page() const { return window->calculationPage(); }
    QSpinBox* spinner(const char* name) const { return find<QSpinBox>(QLatin1String(name)); }
    QAbstractButton* option(const char* name) const { return find<QAbstractButton>(QLatin1String(name)); }
    QString iniPath() const { return folder.filePath(QStringLiteral("settings.ini")); }
    /// Writes values straight into the settings file, as an earlier run or another program left them.
    void store(std::initializer_list<std::pair<const char*, QVariant>> values) const {
        QSettings raw(iniPath(), QSettings::IniFormat);
        for (const auto& [name, value] : values) {
            raw.setValue(QLatin1String(name), value);
        }
    }
    QVariant stored(const char* name) const {
        return QSettings(iniPath(), QSettings::IniFormat).value(QLatin1String(name));
    }
    void reopen() {
        window->close();
        window.reset();
        open();
    }
    // A press and release on a spinner's frame (not on its arrows, so it does not step).
    static void pressAndRelease(QSpinBox* box) {
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(1, 1));
    }
};

TEST_F(CalculationPageTest, FirstStartComesUpWithEveryDesignDefault) {
    TForm1& w = open();
    const CalcOptions design;
    EXPECT_EQ(page()->options(), design);
    for (const OptionSwitch& s : optionSwitches()) {
        EXPECT_EQ(option(s.name)->isChecked(), design.*s.field) << s.name;
    }
    // The coupled spinners' inner bounds are each other's values; the rest are the design's.
    const std::map<QString, std::pair<int, int>> coupled = {
        {QStringLiteral("UpDown1"), {21, design.UpDown2}},
        {QStringLiteral("UpDown2"), {design.UpDown1, 239}},
        {QStringLiteral("UpDown15"), {0, 5 - design.UpDown16}},
        {QStringLiteral("UpDown16"), {0, 5 - design.UpDown15}},
    };
    for (const OptionSpinner& s : optionSpinners()) {
        QSpinBox* box = spinner(s.name);
        const auto bounds = coupled.find(QLatin1String(s.name));
        const std::pair<int, int> range = bounds != coupled.end() ? bounds->second : std::pair{s.min, s.max};
        EXPECT_EQ(box->value(), design.*s.field) << s.name;
        EXPECT_EQ(box->minimum(), range.first) << s.name;
        EXPECT_EQ(box->maximum(), range.second) << s.name;
    }
    EXPECT_EQ(w.state().LaufMax, 50000);
    EXPECT_EQ(w.state().sprache, 2);
    EXPECT_TRUE(w.state().LosNr.isEmpty());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ProxyPortEdit"))->text(), QStringLiteral("80"));
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DateTimePicker2"))->date(), QDate(2015, 10, 10));
    EXPECT_EQ(w.height(), 540);
    // The five pages in their order, each under its own name.
    auto* pages = find<QTabWidget>(QStringLiteral("PageControl2"));
    const char* names[] = {"TabSheet8", "TabSheet9", "TabSheet7", "TabSheet11", "TabSheet10"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), QLatin1String(names[i]));
    }
    EXPECT_EQ(find<QWidget>(QStringLiteral("TabSheet6")), page());
}

TEST_F(CalculationPageTest, CaptionsAndHints) {
    open();
    struct Case {
        const char* name;
        QString caption;
        QString hint;
    };
    const QString percent =
        QStringLiteral("Die erste X Prozent werden mit einer Höheren Wahrscheinlichkeit versehen");
    const QString past = QStringLiteral("Tipp vor noch keinen Xer aus der Datenbank entsprechen, beginnen "
                                        "mit dem Datum  aus deer Diagrammübersicht");
    const QString earlier = QStringLiteral("Übereinstimmung mit Zahlen aus vorhergehender Ziehung");
    const Case cases[] = {
        {"CheckBox2", QStringLiteral("Zahlen die besonders oft gezogen wurden bevorzugen"),
         QStringLiteral("Die ersten X% der am häufigsten gezogenen Zahlen bevorzugen")},
        {"CheckBox14", QStringLiteral("Zahlen die besonders selten gezogen wurden bevorzugen"),
         QStringLiteral("die ersten X% der am seltensten gezogenen Zahlen bevorzugen")},
        {"CheckBox11", QStringLiteral("seltensten"), {}},
        {"CheckBox9", QStringLiteral("Tipp darf noch keinen              er aus der Datenbank entsprechen"),
         past},
        {"CheckBox28",
         QStringLiteral("Tipp darf keinen              er aus den letzten              Ziehungen sein"),
         past},
        {"CheckBox5", QStringLiteral("maximale Übereinstimmung mit Zahlen der vorletzten Ziehung:"), earlier},
        {"CheckBox29",
         QStringLiteral("vermeiden der Zahlen 1-12 (Monat oft getippt durch Datums-Tipper) "),
         {}},
        {"CheckBox30",
         QStringLiteral("Wertigkeit der Zahlen von 1-31 verringern (Datum)  -  selterner im Tipp enthalten"),
         {}},
        {"CheckBox26", QStringLiteral("mindestAnzahl der ungerade Zahlen in jedem Tipp"), {}},
        {"CheckBox18", QStringLiteral("keine Dreier, Vierer... Gruppen"), {}},
        {"RadioButton2", QStringLiteral("die am seltensten gezogen Kronkugel Zahl verwenden"), {}},
        {"CheckBox16", QStringLiteral("keine Kronkugel Zahl aus den letzten Ziehungen"), {}},
        {"CheckBox15", QStringLiteral("für den Tipp nur bevorzugte Zahlen verwenden!"), {}},
        {"CheckBox20", QStringLiteral("Liste für Zahlenreihengenerierung anzeigen / bearbeiten"), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(option(c.name)->text(), c.caption) << c.name;
        EXPECT_EQ(option(c.name)->toolTip(), c.hint) << c.name;
    }
    const Case labels[] = {
        {"Label84", QStringLiteral("Optimierung der einzelnen Tipps miteinander im Schein "), {}},
        {"Label96",
         QStringLiteral("Für höherer Quoten können verschiedene Zahlen  \"benachteiligt\" werden"),
         {}},
        {"Label42",
         QStringLiteral("Quersummen von                  bis                     im Tipp zulassen"),
         {}},
        {"Label92", QStringLiteral("Berechnungsoptionen für  den Kronkugel"), {}},
        {"Label57", QStringLiteral("Maximale Berechnungsläufe"), {}},
        {"Label58", QStringLiteral("Tausend"), {}},
    };
    for (const Case& c : labels) {
        EXPECT_EQ(text(QLatin1String(c.name)), c.caption) << c.name;
    }
    EXPECT_EQ(find<QGroupBox>(QStringLiteral("RadioGroup1"))->title(), QStringLiteral("Kronkugel Option"));
    // A spinner stands for its box: the box's name is on its text field, its hint on the spinner.
    const std::pair<const char*, const char*> boxes[] = {{"UpDown12", "Edit85"}, {"UpDown6", "Edit42"},
                                                         {"UpDown18", "Edit92"}, {"UpDown1", "Edit37"},
                                                         {"UpDown7", "Edit55"},  {"UpDown19", "Edit105"}};
    for (const auto& [updown, edit] : boxes) {
        EXPECT_EQ(find<QLineEdit>(QLatin1String(edit))->parent(), spinner(updown)) << edit;
    }
    EXPECT_EQ(spinner("UpDown13")->toolTip(), percent);
    EXPECT_EQ(spinner("UpDown6")->toolTip(),
              QStringLiteral("Setzen Sie den Wert auf 5 oder 6 falls Sie die komplette Datenbank verwenden"));
    EXPECT_EQ(spinner("UpDown17")->toolTip(),
              QStringLiteral("Setzen Sie den Wert auf 4 oder 5 falls Sie die Ziehungszahl sehr groß wählen"));
}

TEST_F(CalculationPageTest, OptionsFollowTheControlsAndSetOptionsShowsInThem) {
    open();
    CalcOptions expected;
    for (const OptionSwitch& s : optionSwitches()) {
        if (QLatin1String(s.name).startsWith(QLatin1String("Radio"))) {
            continue;
        }
        option(s.name)->click();
        expected.*s.field = !(expected.*s.field);
        EXPECT_EQ(page()->options(), expected) << s.name;
    }
    for (const OptionSpinner& s : optionSpinners()) {
        const int value = expected.*s.field == s.min ? s.min + 1 : s.min;
        spinner(s.name)->setValue(value);
        expected.*s.field = value;
        EXPECT_EQ(page()->options(), expected) << s.name;
    }
    // The radio buttons: the clicked one checked, the other two not.
    option("RadioButton3")->click();
    expected.RadioButton1 = false;
    expected.RadioButton3 = true;
    EXPECT_EQ(page()->options(), expected);
    option("RadioButton2")->click();
    EXPECT_FALSE(option("RadioButton3")->isChecked());
    EXPECT_TRUE(page()->options().RadioButton2 && !page()->options().RadioButton3);

    // Back to the design, as a calculation puts its changes back.
    const CalcOptions design;
    page()->setOptions(design);
    EXPECT_EQ(page()->options(), design);
    for (const OptionSpinner& s : optionSpinners()) {
        EXPECT_EQ(spinner(s.name)->value(), design.*s.field) << s.name;
    }
    EXPECT_TRUE(option("RadioButton1")->isChecked());
    // A stored state with no radio button checked stays so; clicking one makes it exclusive again.
    CalcOptions none;
    none.RadioButton1 = false;
    page()->setOptions(none);
    EXPECT_FALSE(option("RadioButton1")->isChecked() || option("RadioButton2")->isChecked() ||
                 option("RadioButton3")->isChecked());
    option("RadioButton2")->click();
    option("RadioButton3")->click();
    EXPECT_FALSE(option("RadioButton2")->isChecked());
    // The row count of the tip page is an option too.
    window->tipPage()->rowCountSpinner()->setValue(11);
    EXPECT_EQ(page()->options().UpDown8, 11);
}

TEST_F(CalculationPageTest, CoupledSpinnersBoundEachOther) {
    open();
    // Even and odd minima keep each other to five numbers, however the value arrives.
    spinner("UpDown15")->setValue(3);
    spinner("UpDown16")->setValue(3);
    EXPECT_EQ(page()->options().UpDown16, 2);
    EXPECT_EQ(spinner("UpDown16")->maximum(), 2);
    spinner("UpDown16")->setValue(0);
    QTest::keyClick(spinner("UpDown15"), Qt::Key_Up);
    QTest::keyClick(spinner("UpDown15"), Qt::Key_Up);
    QTest::keyClick(spinner("UpDown15"), Qt::Key_Up);
    EXPECT_EQ(page()->options().UpDown15, 5);
    spinner("UpDown15")->setValue(1);
    EXPECT_EQ(spinner("UpDown16")->maximum(), 4);

    // "von" never passes "bis", in either direction.
    spinner("UpDown2")->setValue(100);
    spinner("UpDown1")->setValue(150);
    EXPECT_EQ(page()->options().UpDown1, 100);
    spinner("UpDown1")->setValue(80);
    spinner("UpDown2")->setValue(30);
    EXPECT_EQ(page()->options().UpDown2, 80);
    // A stored impossible pair is made possible on load; possible values load whatever the order.
    CalcOptions stored;
    stored.UpDown1 = 220;
    stored.UpDown2 = 230;
    stored.UpDown15 = 4;
    stored.UpDown16 = 3;
    page()->setOptions(stored);
    EXPECT_EQ(page()->options().UpDown1, 220);
    EXPECT_EQ(page()->options().UpDown2, 230);
    EXPECT_EQ(page()->options().UpDown15, 4);
    EXPECT_EQ(page()->options().UpDown16, 1);
    stored.UpDown1 = 150;
    stored.UpDown2 = 60;
    page()->setOptions(stored);
    EXPECT_EQ(page()->options().UpDown1, 60);
    EXPECT_EQ(page()->options().UpDown2, 60);

    // The overlap: the minimum may not pass the maximum and the other way round.
    spinner("UpDown3")->setValue(3);
    spinner("UpDown9")->setValue(2);
    QTest::mousePress(spinner("UpDown3"), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(spinner("UpDown9")->maximum(), 3);
    EXPECT_EQ(spinner("UpDown3")->minimum(), 2);
    QTest::mouseRelease(spinner("UpDown3"), Qt::LeftButton, {}, QPoint(1, 1));
    spinner("UpDown9")->setValue(1);
    QTest::mousePress(spinner("UpDown9"), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(spinner("UpDown3")->minimum(), 2) << "only the release of UpDown9 moves the bound";
    QTest::mouseRelease(spinner("UpDown9"), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(spinner("UpDown3")->minimum(), 1);
}

TEST_F(CalculationPageTest, RunLimitStaysOneStepBehind) {
    TForm1& w = open();
    QSpinBox* limit = spinner("UpDown7");
    w.state().LaufMax = 0;
    limit->stepUp();
    EXPECT_EQ(limit->value(), 51);
    EXPECT_EQ(w.state().LaufMax, 50000);
    limit->stepUp();
    EXPECT_EQ(w.state().LaufMax, 51000);
    // Typing a number is no step.
    limit->setValue(70);
    EXPECT_EQ(w.state().LaufMax, 51000);
    EXPECT_EQ(page()->options().UpDown7, 70);
}

TEST_F(CalculationPageTest, ChartButtonsAndLinksShowTheirCharts) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    showActive();
    find<QDateEdit>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2017, 1, 7));
    setTargetDate(QDate(2017, 1, 14));
    setRow(0, {"1", "2", "3", "4", "5", "6"});
    auto* pages = find<QTabWidget>(QStringLiteral("PageControl1"));
    const std::pair<const char*, std::function<void()>> links[] = {
        {"SpeedButton26",
         [&w] {
             w.SpeedButton26Click();
         }},
        {"SpeedButton22",
         [&w] {
             w.Button5Click();
         }},
        {"SpeedButton23",
         [&w] {
             w.Label89Click();
         }},
        {"SpeedButton24",
         [&w] {
             w.Label91Click();
         }},
        {"SpeedButton25",
         [&w] {
             w.Label90Click();
         }},
        {"Superselten",
         [&w] {
             w.SuperseltenClick();
         }},
        {"SuperAus",
         [&w] {
             w.SuperAusClick();
         }},
    };
    auto shown = [&w] {
        return std::make_pair(w.state().Series2, w.state().BottomAxisTitle);
    };
    for (const auto& [name, handler] : links) {
        w.Button6Click(); // something else first
        pages->setCurrentIndex(0);
        click(QLatin1String(name));
        EXPECT_EQ(pages->currentWidget(), w.chartPage()) << name;
        const auto clicked = shown();
        w.Button6Click();
        handler();
        EXPECT_EQ(shown(), clicked) << name;
    }
    const std::pair<const char*, std::function<void()>> labels[] = {
        {"Label88",
         [&w] {
             w.Label88Click();
         }},
        {"Label89",
         [&w] {
             w.Label89Click();
         }},
        {"Label90",
         [&w] {
             w.Label90Click();
         }},
        {"Label91",
         [&w] {
             w.Label91Click();
         }},
    };
    for (const auto& [name, handler] : labels) {
        w.Button6Click();
        pages->setCurrentIndex(0);
        QLabel* link = label(QLatin1String(name));
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        EXPECT_EQ(pages->currentWidget(), w.chartPage()) << name;
        const auto clicked = shown();
        w.Button6Click();
        handler();
        EXPECT_EQ(shown(), clicked) << name;
    }
}

// --- The stored settings ---

TEST_F(CalculationPageTest, EveryValueComesBackAfterARestart) {
    open();
    CalcOptions changed;
    for (const OptionSwitch& s : optionSwitches()) {
        changed.*s.field = !(changed.*s.field);
    }
    changed.RadioButton1 = false;
    changed.RadioButton2 = false;
    changed.RadioButton3 = true;
    changed.CheckBox31 = true; // UpDown6 may then go up to 7
    for (const OptionSpinner& s : optionSpinners()) {
        changed.*s.field = s.max;
    }
    changed.UpDown3 = 4;
    changed.UpDown9 = 3;
    changed.UpDown1 = 230; // "von" at most "bis"
    changed.UpDown15 = 1;
    changed.UpDown16 = 4;
    page()->setOptions(changed);
    ASSERT_EQ(page()->options(), changed);
    for (int row = 0; row < kSheetRows; ++row) {
        setRow(row, {QString::number(row + 1), QString::number(row + 20), "", "45", "69",
                     QString::number(row + 3), row % 2 == 0 ? "7" : ""});
    }
    window->tipPage()->setRowLocked(3, true);
    find<QLineEdit>(QStringLiteral("ProxyHostEdit"))->setText(QStringLiteral("proxy.example"));
    find<QLineEdit>(QStringLiteral("ProxyPortEdit"))->setText(QStringLiteral("3128"));
    find<QDateEdit>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2016, 3, 5));
    window->state().sprache = 5;
    window->resize(760, 600);
    std::vector<QStringList> rows;
    for (int row = 0; row < kSheetRows; ++row) {
        rows.push_back(rowTexts(row));
    }
    store({{"Losnummer", QStringLiteral("0815")}});

    reopen();
    EXPECT_EQ(page()->options(), changed);
    EXPECT_EQ(spinner("UpDown6")->value(), 7);
    for (int row = 0; row < kSheetRows; ++row) {
        EXPECT_EQ(rowTexts(row), rows[static_cast<std::size_t>(row)]) << row;
    }
    EXPECT_FALSE(window->isRowLocked(3));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ProxyHostEdit"))->text(), QStringLiteral("proxy.example"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ProxyPortEdit"))->text(), QStringLiteral("3128"));
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DateTimePicker2"))->date(), QDate(2016, 3, 5));
    EXPECT_EQ(window->state().aktDatum, dayNumberFromDate(QDate(2016, 3, 5)));
    EXPECT_EQ(window->state().sprache, 5);
    EXPECT_EQ(window->state().LaufMax, changed.UpDown7 * 1000);
    EXPECT_EQ(window->size(), QSize(760, 600));
    EXPECT_TRUE(window->state().sortieren);
    // The ticket number is shown and never written back.
    EXPECT_EQ(window->state().LosNr, QStringLiteral("0815"));
    EXPECT_EQ(text(QStringLiteral("Losnummer")), QStringLiteral("0815"));
    // Booleans are kept as 1 and 0, under their old names.
    EXPECT_EQ(stored("Chekcbox3").toString(), QStringLiteral("0"));
    EXPECT_EQ(stored("Chekcbox2").toString(), QStringLiteral("1"));
    EXPECT_FALSE(stored("Chekcbox21").isValid());
}

TEST_F(CalculationPageTest, AValueOfTheWrongKindEndsOnlyItsGroup) {
    store({{"Chekcbox2", 1},
           {"Chekcbox3", QStringLiteral("abc")},
           {"Chekcbox4", 0},
           {"Sprache", 5},
           {"UpDown1", 70},
           {"Edit1", QStringLiteral("7")},
           {"ProxyHostEdit", QStringLiteral("proxy.example")},
           {"ProxyPortEdit", QStringLiteral("8080")},
           {"DateTimePicker2", QStringLiteral("yesterday")}});
    TForm1& w = open();
    EXPECT_TRUE(page()->options().CheckBox2);
    EXPECT_TRUE(page()->options().CheckBox4) << "read after the bad value";
    EXPECT_EQ(w.state().sprache, 0) << "no language applied";
    EXPECT_EQ(page()->options().UpDown1, 70);
    EXPECT_EQ(box(0, 0)->text(), QStringLiteral("7"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ProxyPortEdit"))->text(), QStringLiteral("8080"));
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DateTimePicker2"))->date(), QDate(1997, 11, 5));
}

TEST_F(CalculationPageTest, ARecentChartDateComesBackAsTheFirstDrawDay) {
    // Within the last seven days, or after today, the statistics would count next to nothing.
    for (const QDate& date : {platform.today().addDays(-3), platform.today().addDays(30)}) {
        settings->setValue("DateTimePicker2", dayNumberFromDate(date));
        open();
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("DateTimePicker2"))->date(), QDate(1997, 11, 5))
            << date.toString().toStdString();
        window.reset();
    }
    settings->setValue("DateTimePicker2", dayNumberFromDate(platform.today().addDays(-8)));
    open();
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DateTimePicker2"))->date(), platform.today().addDays(-8));
}

TEST_F(CalculationPageTest, UpDown6FollowsWhetherTheBonusBallCounts) {
    store({{"Chekcbox31", 0}, {"UpDown6", 7}});
    open();
    EXPECT_EQ(spinner("UpDown6")->value(), 5);
    EXPECT_EQ(spinner("UpDown6")->maximum(), 5);
    EXPECT_EQ(page()->options().UpDown6, 5);
    store({{"Chekcbox31", 1}, {"UpDown6", 7}});
    window.reset();
    open();
    EXPECT_EQ(spinner("UpDown6")->value(), 7);
}

TEST_F(CalculationPageTest, AMaximisedWindowKeepsTheStoredSize) {
    store({{"height", 510}, {"width", 760}});
    open();
    EXPECT_EQ(window->size(), QSize(760, 510));
    window->setWindowState(Qt::WindowMaximized);
    option("CheckBox2")->click();
    window->close();
    EXPECT_EQ(stored("height").toInt(), 510);
    EXPECT_EQ(stored("width").toInt(), 760);
    EXPECT_EQ(stored("Chekcbox2").toInt(), 1) << "everything else is written";
}

} // namespace
